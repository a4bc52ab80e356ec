/*
 * Triggers menu items and presses Ctrl+B in a running editor, then checks which menus show, what
 * the settings store holds and whether the window is topmost. The fixture adds small readers for
 * these to the shared editor test. A call to restart() between two checks separates what is stored
 * from what lasts only as long as the window: hidden menus come back hidden, while the topmost
 * state starts afresh. With the menus hidden, the way back is the edit menu that Ctrl+B pops up.
 */
#include "MenuTestHelpers.h"
#include "support/EditorFixture.h"

#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTextEdit>

using menutest::barItems;
using menutest::closePopups;

namespace {

class MenuVisibility : public testsupport::EditorTest {
protected:
    void TearDown() override {
        closePopups();
        EditorTest::TearDown();
    }

    bool visible(const char* name) { return editor().menuItem(QLatin1String(name))->isVisible(); }
    QString storedVisible() {
        return editor().settingsStore().readText(settings::kZendryKey + QStringLiteral("\\Menus"),
                                                 QStringLiteral("Visible"));
    }
    // A file that can't be opened reads as "(none)", so two readings without a file compare equal,
    // while a file created in between shows as a difference even if it is empty.
    QByteArray settingsBytes() {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    void pressCtrlB() { QTest::keyClick(txt().widget(), Qt::Key_B, Qt::ControlModifier); }
};

const QStringList kAllBarItems = {"mnuFile", "mnuEdit", "mnuOpenZ", "mnuSaveZ", "mnuExitZ"};

TEST_F(MenuVisibility, FirstRunShowsEveryMenuAndStaysOnTop) {
    EXPECT_EQ(barItems(editor()), kAllBarItems);
    EXPECT_TRUE(visible("mnuMenuHide"));
    EXPECT_FALSE(visible("mnuMenuShow"));
    EXPECT_TRUE(visible("mnuOnTopNot"));
    EXPECT_FALSE(visible("mnuOnTop"));
    EXPECT_TRUE(editor().form().IsTopmost());
}

TEST_F(MenuVisibility, HiddenMenusSurviveARestartAndCtrlBReachesShowMenus) {
    editor().menuItem("mnuMenuHide")->trigger();
    EXPECT_EQ(barItems(editor()), QStringList{"mnuFile"});
    EXPECT_EQ(storedVisible(), QStringLiteral("notvisible"));

    restart();
    EXPECT_EQ(barItems(editor()), QStringList{"mnuFile"});
    EXPECT_TRUE(visible("mnuMenuShow"));
    EXPECT_FALSE(visible("mnuMenuHide"));

    // The key goes on to the editor: the handler leaves the character as it came.
    const auto keyPress = txt().KeyPress;
    int passedOn = -1;
    // The wrapper runs the editor's own handler first and reads keyAscii afterwards. The key comes
    // by reference, so a handler that changed it would show here, and passedOn stays -1 if no key
    // press arrives.
    txt().KeyPress = [&](int& keyAscii) {
        keyPress(keyAscii);
        passedOn = keyAscii;
    };
    pressCtrlB();
    QMenu* edit = editor().menu("mnuEdit");
    // Ctrl with a letter gives the letter's place in the alphabet as its character, so B arrives
    // as 2.
    EXPECT_EQ(passedOn, 2);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), edit);
    EXPECT_TRUE(editor().menuItem("mnuMenuShow")->isVisible());
    EXPECT_EQ(barItems(editor()), QStringList{"mnuFile"}) << "the pop-up leaves the bar as it was";

    editor().menuItem("mnuMenuShow")->trigger();
    // Triggering the action from code does not close the pop-up as a click on it would.
    closePopups();
    EXPECT_EQ(barItems(editor()), kAllBarItems);
    EXPECT_TRUE(visible("mnuMenuHide"));
    EXPECT_FALSE(visible("mnuMenuShow"));
    EXPECT_EQ(storedVisible(), QStringLiteral("isvisible"));

    restart();
    EXPECT_EQ(barItems(editor()), kAllBarItems);
}

TEST_F(MenuVisibility, OnlyCtrlBPopsUpTheEditMenu) {
    QTest::keyClick(txt().widget(), Qt::Key_B);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(txt().Text(), QStringLiteral("b"));

    pressCtrlB();
    EXPECT_EQ(QApplication::activePopupWidget(), editor().menu("mnuEdit"));
    EXPECT_EQ(txt().Text(), QStringLiteral("b")) << "Ctrl+B types nothing";
}

TEST_F(MenuVisibility, OnTopAndNotOnTopSwitchTheTopmostStateAndStoreNothing) {
    const QByteArray before = settingsBytes();

    editor().menuItem("mnuOnTopNot")->trigger();
    EXPECT_FALSE(editor().form().IsTopmost());
    EXPECT_TRUE(visible("mnuOnTop"));
    EXPECT_FALSE(visible("mnuOnTopNot"));
    EXPECT_TRUE(editor().isVisible());

    editor().menuItem("mnuOnTop")->trigger();
    EXPECT_TRUE(editor().form().IsTopmost());
    EXPECT_TRUE(visible("mnuOnTopNot"));
    EXPECT_FALSE(visible("mnuOnTop"));
    EXPECT_TRUE(editor().isVisible());

    // The third switch leaves the window not on top, unlike its starting state, so a stored choice
    // would show in the settings bytes or after the restart.
    editor().menuItem("mnuOnTopNot")->trigger();
    EXPECT_EQ(settingsBytes(), before);

    restart();
    EXPECT_TRUE(editor().form().IsTopmost()) << "every start is topmost again";
    EXPECT_TRUE(visible("mnuOnTopNot"));
    EXPECT_FALSE(visible("mnuOnTop"));
}

} // namespace
