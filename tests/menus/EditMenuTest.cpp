#include "MenuTestHelpers.h"
#include "support/EditorFixture.h"

#include <QMenu>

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

} // namespace
