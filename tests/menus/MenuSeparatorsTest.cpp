// The menus as they are drawn: every separator of the tree is shown, also two in a row where the items
// between them are hidden.

#include "MenuTestHelpers.h"
#include "support/EditorFixture.h"

#include <QMenu>
#include <QTest>
#include <QTextEdit>

namespace {

// What the open menu shows, top to bottom: an item's name, or "-" for a separator line.
QStringList shown(QMenu* menu) {
    QStringList entries;
    // A popup gives a rectangle only to the actions it lays out, so hidden items come back empty
    // and drop out here. The menu must already be popped up when this runs.
    for (QAction* item : menu->actions())
        if (!menu->actionGeometry(item).isEmpty())
            entries << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
    return entries;
}

// The two separators in a row stand where the recent-file items, hidden on a first run, would be.
const QStringList kFirstRunFile = {
    "mnuFileItem", "mnuFileItemOpen", "mnuRTFopen", "mnuFileItemSave", "mnuRTFsave", "-", "mnuPrint", "-",
    "-",           "mnuFileExit"};

// mnuMenuHide and mnuMenuShow share one place in the menu and only one of them shows at a time;
// the caller passes the one it expects.
QStringList editMenu(const char* menuSwitch) {
    return {"mnuEditItem0",  "mnuEditItem1",
            "mnuEditItem2",  "mnuSelectAll",
            "mnuUndo",       "-",
            "mnuFind",       "-",
            "mnuFontMain",   "-",
            "mnuHTMLcolor",  "-",
            "mnuSpellCheck", "-",
            "mnuTimeDate",   "-",
            menuSwitch,      "-",
            "mnuOnTopMain",  "-",
            "mnuEditExit"};
}

class MenuSeparators : public testsupport::EditorTest {
protected:
    // Closes what a test left open, as the Ctrl+B test does, before the base class tears down.
    void TearDown() override {
        menutest::closePopups();
        EditorTest::TearDown();
    }
    QStringList popUp(const char* name) {
        QMenu* menu = editor().menu(QLatin1String(name));
        menu->popup(QPoint(0, 0));
        // popup() returns at once, so the entries can be read while the menu is still open.
        const QStringList entries = shown(menu);
        menutest::closePopups();
        return entries;
    }
};

TEST_F(MenuSeparators, FirstRunFileMenuShowsTwoInARowBetweenPrintAndExit) {
    EXPECT_EQ(popUp("mnuFile"), kFirstRunFile);
}

TEST_F(MenuSeparators, OneRecentFileStandsBetweenThem) {
    editor().menuItem("mnuMRU1")->setText(QStringLiteral("a.txt"));
    editor().menuItem("mnuMRU1")->setVisible(true);
    QStringList expected = kFirstRunFile;
    // Index 8 lies between the separators at 7 and 8, so the second one moves to 9.
    expected.insert(8, QStringLiteral("mnuMRU1"));
    EXPECT_EQ(popUp("mnuFile"), expected);
}

TEST_F(MenuSeparators, EditMenuAndFontSubmenuAreUnchanged) {
    EXPECT_EQ(popUp("mnuEdit"), editMenu("mnuMenuHide"));
    EXPECT_EQ(popUp("mnuFontMain"),
              (QStringList{"mnuFont", "-", "mnuFontColor", "-", "mnuAlignMain", "-", "mnuStyleMain"}));
}

TEST_F(MenuSeparators, CtrlBPopUpWithTheMenusHiddenShowsEveryOne) {
    editor().menuItem("mnuMenuHide")->trigger();
    QTest::keyClick(txt().widget(), Qt::Key_B, Qt::ControlModifier);
    QMenu* edit = editor().menu("mnuEdit");
    // Stops here if another popup or none is open, since shown() needs this menu laid out.
    ASSERT_EQ(QApplication::activePopupWidget(), edit);
    EXPECT_EQ(shown(edit), editMenu("mnuMenuShow"));
}

} // namespace
