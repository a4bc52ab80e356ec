/*
 * Checks the window menu that GetSystemMenu gives for a window: its items, the contact line the
 * application adds, the commands behind them and the ways to open it. The editor tests pick an
 * item by its command number and then read the window state or the recorded message boxes, because
 * a command ends either in the About box or in the window's normal handling. The parameterised
 * suite at the end uses a plain QWidget instead and checks that a revert takes appended items out
 * again.
 */
#include "platform/runtime/SystemMenu.h"
#include "MenuTestHelpers.h"
#include "app/WindowHook.h"
#include "support/EditorFixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>

using menutest::closePopups;

namespace {

class SystemMenu : public testsupport::EditorTest {
protected:
    void TearDown() override {
        closePopups();
        EditorTest::TearDown();
    }

    // Passing false asks for the menu as it stands. Passing true reverts it and returns null, so
    // it can't be used to reach the items.
    QMenu* systemMenu() { return platform::GetSystemMenu(&editor(), false)->menu(); }
    // The assertion returns from this helper alone. After an unknown command the calling test is
    // marked as failed but still runs its next lines.
    void choose(platform::WPARAM command) {
        QAction* item = platform::GetSystemMenu(&editor(), false)->commandItem(command);
        ASSERT_NE(item, nullptr);
        item->trigger();
    }
    // The event carries the point twice, in the bar's own coordinates and on the screen. sendEvent
    // delivers it before returning, so the caller can look for the pop-up at once.
    void rightClickBar(const QPoint& pos) {
        QMenuBar* bar = editor().menuBar();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, bar->mapToGlobal(pos));
        QApplication::sendEvent(bar, &event);
    }
};

TEST_F(SystemMenu, HoldsTheWindowCommandsThenTheContactLine) {
    ASSERT_NE(systemMenu(), nullptr);
    QStringList items;
    for (QAction* item : systemMenu()->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(items, (QStringList{"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "-",
                                  "&Close\tAlt+F4", "-", QString::fromUtf8(app::kContactLine)}));
    EXPECT_TRUE(items.last().contains(QLatin1String("@example.org")));
    EXPECT_EQ(systemMenu()->actions().last()->data().toULongLong(), app::ABOUT_COMMAND_ID);
}

TEST_F(SystemMenu, ContactLineShowsTheAboutBox) {
    choose(app::ABOUT_COMMAND_ID);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].prompt, QStringLiteral("About1 . . ."));
    // 64 is the value of vbInformation: the information icon with just an OK button.
    EXPECT_EQ(boxes->shown[0].style, 64);
    EXPECT_EQ(boxes->shown[0].title, QStringLiteral("About"));
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(editor().form().WindowState(), platform::vbNormal);
}

TEST_F(SystemMenu, OtherCommandsReachTheWindowsNormalHandling) {
    // Not the About command, though close to it: nothing happens and no box appears.
    EXPECT_EQ(platform::SendMessageA(&editor(), platform::WM_SYSCOMMAND, app::ABOUT_COMMAND_ID + 1, 0), 0);
    EXPECT_TRUE(boxes->shown.empty());

    struct Step {
        platform::WPARAM command;
        int state;
    };
    // Each step starts from the state the one before it left, so the order matters. The same
    // restore command gives three results: from minimized back to maximized, from maximized to
    // normal, and from minimized to normal when the window was normal before.
    const Step steps[] = {
        {platform::SC_MAXIMIZE, platform::vbMaximized}, {platform::SC_MINIMIZE, platform::vbMinimized},
        {platform::SC_RESTORE, platform::vbMaximized}, // back to where it was
        {platform::SC_RESTORE, platform::vbNormal},     {platform::SC_MINIMIZE, platform::vbMinimized},
        {platform::SC_RESTORE, platform::vbNormal}};
    for (const Step& step : steps) {
        choose(step.command);
        EXPECT_EQ(editor().form().WindowState(), step.state) << "after command " << step.command;
    }
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(SystemMenu, CloseEndsTheProgramThroughTheEndingSequence) {
    choose(platform::SC_CLOSE);
    EXPECT_FALSE(editor().isVisible());
    // Hiding the window is not enough: the program's end must be counted exactly once, and the
    // saved position must be readable afterwards.
    EXPECT_EQ(programEnds, 1);
    EXPECT_NE(editor().settingsStore().readText(settings::kWindowPositionKey, QStringLiteral("Top")),
              settings::kReadFailed)
        << "the placement is saved";
}

TEST_F(SystemMenu, OffersOnlyTheChangesTheWindowCanMake) {
    struct Row {
        const char* name;
        platform::WPARAM reach; // 0: as started
        bool restore, moveAndSize, minimize, maximize;
    };
    // The rows build on each other, with no restore in between: the window is minimized from the
    // maximized state. A disabled QAction ignores trigger(), so each reach has to be a command
    // that the row before leaves enabled, as maximize is in the normal row and minimize in the
    // maximized one.
    const Row rows[] = {{"normal", 0, false, true, true, true},
                        {"maximized", platform::SC_MAXIMIZE, true, false, true, false},
                        {"minimized", platform::SC_MINIMIZE, true, false, false, true}};
    platform::HMENU menu = platform::GetSystemMenu(&editor(), false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.reach)
            choose(row.reach);
        // The items are read with the menu popped up in the new state, and the menu is closed
        // again before the next row changes the window.
        menu->popup(QPoint(0, 0));
        EXPECT_EQ(menu->commandItem(platform::SC_RESTORE)->isEnabled(), row.restore);
        EXPECT_EQ(menu->commandItem(platform::SC_MOVE)->isEnabled(), row.moveAndSize);
        EXPECT_EQ(menu->commandItem(platform::SC_SIZE)->isEnabled(), row.moveAndSize);
        EXPECT_EQ(menu->commandItem(platform::SC_MINIMIZE)->isEnabled(), row.minimize);
        EXPECT_EQ(menu->commandItem(platform::SC_MAXIMIZE)->isEnabled(), row.maximize);
        EXPECT_TRUE(menu->commandItem(platform::SC_CLOSE)->isEnabled());
        EXPECT_TRUE(menu->commandItem(app::ABOUT_COMMAND_ID)->isEnabled());
        closePopups();
    }
}

TEST_F(SystemMenu, OpensWithAltSpace) {
    editor().activateWindow();
    // Activation comes from the window system some time after the request, so the test waits for
    // it before it sends the key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor()));
    QTest::keyClick(txt().widget(), Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), systemMenu());
    EXPECT_EQ(txt().Text(), QString()) << "the key opens the menu and types nothing";
}

TEST_F(SystemMenu, OpensOnARightClickOnTheEmptyPartOfTheMenuBarOnly) {
    QMenuBar* bar = editor().menuBar();
    const QRect save = bar->actionGeometry(editor().menuItem("mnuSaveZ"));
    const QRect exit = bar->actionGeometry(editor().menuItem("mnuExitZ"));
    // The right click below needs a stretch of bar that belongs to no item. This makes sure there
    // is a gap between the two items before its middle is used; with save ending at 200 and exit
    // starting at 300, the click lands at 250.
    ASSERT_LT(save.right() + 2, exit.left());

    rightClickBar(bar->actionGeometry(editor().menuItem("mnuFile")).center());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "not on an item";

    rightClickBar(QPoint((save.right() + exit.left()) / 2, save.center().y()));
    EXPECT_EQ(QApplication::activePopupWidget(), systemMenu());
}

TEST_F(SystemMenu, EachEditorWindowKeepsItsOwnHook) {
    const std::unique_ptr<app::frmEditor> second = makeEditor();
    // Each window remembers the procedure that was in place before its hook. The default procedure
    // here means that the window was hooked once, and the second window has its own entry beside
    // the first.
    EXPECT_EQ(app::PrevWndProc(second.get()), &platform::DefWindowProcA);
    EXPECT_EQ(app::PrevWndProc(&editor()), &platform::DefWindowProcA);

    platform::GetSystemMenu(second.get(), false)->commandItem(platform::SC_MINIMIZE)->trigger();
    EXPECT_EQ(second->form().WindowState(), platform::vbMinimized);
    EXPECT_EQ(editor().form().WindowState(), platform::vbNormal);

    // Hooking again would chain the hook to itself.
    app::HookSystemMenu(editor());
    EXPECT_EQ(app::PrevWndProc(&editor()), &platform::DefWindowProcA);
    choose(app::ABOUT_COMMAND_ID);
    EXPECT_EQ(boxes->shown.size(), 1u);
    // Nine is the seven standard entries, counting the separator before Close, plus the added
    // separator and the contact line.
    EXPECT_EQ(systemMenu()->actions().size(), 9) << "the contact line is added once";
}

// The items appended before the pop-up is first made and after it.
class SystemMenuRevert : public ::testing::TestWithParam<bool> {};

TEST_P(SystemMenuRevert, LeavesTheStandardItemsAlone) {
    QWidget window;
    platform::HMENU menu = platform::GetSystemMenu(&window, false);
    const bool madeFirst = GetParam();
    // Asking for menu() is what makes the pop-up. In the other run the two items are appended
    // first, and menu() is not called until after the revert.
    if (madeFirst) {
        ASSERT_EQ(menu->menu()->actions().size(), 7);
    }
    platform::AppendMenuA(menu, platform::MF_SEPARATOR, 0, QString());
    platform::AppendMenuA(menu, platform::MF_STRING, 1010, QStringLiteral("Extra"));
    ASSERT_NE(menu->commandItem(1010), nullptr);

    // The revert returns null, but the handle taken earlier stays good: the checks below read the
    // items through it, and the next plain request returns the same one.
    EXPECT_EQ(platform::GetSystemMenu(&window, true), nullptr);

    QStringList items;
    for (QAction* item : menu->menu()->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(items,
              (QStringList{"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "-", "&Close\tAlt+F4"}));
    EXPECT_EQ(menu->commandItem(1010), nullptr);
    EXPECT_EQ(platform::GetSystemMenu(&window, false), menu);
}

// The generator turns the parameter into the end of the test's name, where GoogleTest accepts
// letters and digits but no spaces.
INSTANTIATE_TEST_SUITE_P(PopUp, SystemMenuRevert, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MadeFirst" : "NotYetMade"; });

} // namespace
