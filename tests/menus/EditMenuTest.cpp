#include "MenuTestHelpers.h"
#include "support/EditorFixture.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

struct Selection {
    const char* name;
    int selStart;
    int selLength;
    bool cutAndCopy;
};

// Run in order on one editor, so each row also shows the change from the row before.
const Selection kSelections[] = {
    {"caret at the start", 0, 0, false}, {"one character", 0, 1, true},   {"caret in the text", 3, 0, false},
    {"across a line end", 3, 4, true},   {"the whole text", 0, 11, true}, {"caret at the end", 11, 0, false},
};

class EditMenu : public testsupport::EditorTest {};

TEST_F(EditMenu, CutAndCopyAreEnabledExactlyWhileThereIsASelectionPasteAlways) {
    QMenu* edit = editor().menu("mnuEdit");
    txt().setText(QStringLiteral("abcd\r\nefghi"));
    for (const Selection& row : kSelections) {
        SCOPED_TRACE(row.name);
        txt().setSelStart(row.selStart);
        txt().setSelLength(row.selLength);
        edit->popup(QPoint(0, 0));
        EXPECT_EQ(editor().menuItem("mnuEditItem0")->isEnabled(), row.cutAndCopy);
        EXPECT_EQ(editor().menuItem("mnuEditItem1")->isEnabled(), row.cutAndCopy);
        EXPECT_TRUE(editor().menuItem("mnuEditItem2")->isEnabled());
        menutest::closePopups();
    }
}

TEST_F(EditMenu, TheCtrlBPopUpIsEnabledTheSameWay) {
    txt().setText(QStringLiteral("abc"));
    txt().setSelStart(0);
    txt().setSelLength(2);
    int ctrlB = 2;
    txt().KeyPress(ctrlB);
    EXPECT_TRUE(editor().menu("mnuEdit")->isVisible());
    EXPECT_TRUE(editor().menuItem("mnuEditItem0")->isEnabled());
    EXPECT_TRUE(editor().menuItem("mnuEditItem1")->isEnabled());
    menutest::closePopups();
}

// The menus are the whole command surface: a right click or the menu key in the editor opens no menu of the
// control's own, and moves neither the caret nor the selection.
TEST_F(EditMenu, TheEditorHasNoContextMenuOfItsOwn) {
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    txt().setText(QStringLiteral("abcd\r\nefghi"));
    txt().setSelStart(1);
    txt().setSelLength(2);
    QWidget* viewport = txt().widget()->viewport();
    const QPoint far(viewport->width() - 5, viewport->height() - 5);

    bool menuShown = false; // a menu that opens runs its own loop, where this closes it again
    const auto closeAnyMenu = [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    };
    QTimer::singleShot(0, viewport, closeAnyMenu);
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, far);
    QTimer::singleShot(0, viewport, closeAnyMenu);
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &byKey);
    QCoreApplication::processEvents();

    EXPECT_FALSE(menuShown);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(txt().SelStart(), 1);
    EXPECT_EQ(txt().SelLength(), 2);
    EXPECT_EQ(txt().Text(), QStringLiteral("abcd\r\nefghi"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("clip"));
}

} // namespace
