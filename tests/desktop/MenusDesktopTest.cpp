// The menus on a real window manager, used with the real mouse and keyboard: the system-menu stand-in and its
// About box above the on-top editor, the Ctrl+B pop-up at the mouse, Exit at the right end of the bar.
#include "DesktopFixture.h"
#include "PrivateDisplay.h"
#include "app/WindowHook.h"
#include "platform/runtime/SystemMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextEdit>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace desktoptest {
namespace {

// Holds the editor and its X window for one test. A test calls open() first: until then editor is
// null, window is 0 and systemMenu() has no editor to work on.
class MenusDesktop : public DesktopTest {
protected:
    // An editor window shown where a test wants it, active, with its X window.
    void open(const QRect& frame, bool realBoxes = false) {
        // An invalid rectangle such as QRect() stores nothing and waits for no place, so the
        // editor comes up at its default one.
        if (frame.isValid())
            storeFrame(frame);
        editor = makeEditor(realBoxes);
        window = framed(editor.get());
        // A failed ASSERT leaves open() only, not the test that called it, so the tests wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(window, 0u);
        if (frame.isValid()) {
            ASSERT_TRUE(settlesAt(probe, window, frame));
        }
        probe.requestActivate(window);
        // The window manager and Qt must both take the editor for active before a test sends keys,
        // or the keys could go elsewhere.
        ASSERT_TRUE(waitFor([&] { return probe.activeWindow() == window && editor->isActiveWindow(); }))
            << "the editor does not become the active window";
    }
    QMenu* systemMenu() { return platform::GetSystemMenu(editor.get(), false)->menu(); }
    // A pop-up of this process that the X server shows, topmost.
    std::optional<QRect> shownPopup() {
        const std::vector<Window> popups = probe.popups(getpid());
        if (popups.empty())
            return std::nullopt;
        return probe.interior(popups.back());
    }

    std::unique_ptr<app::frmEditor> editor;
    Window window = 0;
};

TEST_F(MenusDesktop, RightClickOnTheBarOpensTheSystemMenuAndItsAboutBoxIsAnsweredByAClick) {
    // With real boxes the About box is a window of its own that can be found through the X server
    // and clicked.
    ASSERT_NO_FATAL_FAILURE(open(QRect(100, 100, 600, 300), /*realBoxes=*/true));
    QMenuBar* bar = editor->menuBar();
    const QRect save = bar->actionGeometry(editor->menuItem(QStringLiteral("mnuSaveZ")));
    const QRect exit = bar->actionGeometry(editor->menuItem(QStringLiteral("mnuExitZ")));
    ASSERT_LT(save.right() + 10, exit.left()) << "no empty part on the bar";
    // Button 3 is the right one. The click goes midway between the two items, where the bar has
    // none: with Save ending at x 120 and Exit starting at 560, it lands at x 340.
    ASSERT_TRUE(
        clickAt(onScreen(probe, bar, QPoint((save.right() + exit.left()) / 2, save.center().y())), 3));
    // Qt's record of the active pop-up does not prove that the X server shows it, so both are
    // awaited.
    ASSERT_TRUE(waitFor([&] { return QApplication::activePopupWidget() == systemMenu() && shownPopup(); }))
        << "the system menu does not open";

    // The About box: seen from outside above the on-top editor, then answered by a click on OK.
    bool boxShown = false, boxAboveEditor = false, clicked = false;
    QString text, title;
    // Set up before the click that opens the box, because a modal box runs its own event loop and
    // has to be answered from within it. Returning false means the box is not ready yet; true
    // means it has been dealt with.
    WhileModal answer([&] {
        const Window box = probe.findClient(getpid(), QStringLiteral("About"));
        // The box must be viewable, framed and active first; a stacking order read earlier might
        // not be the final one.
        if (!box || !probe.viewable(box) || !probe.frameExtents(box) || probe.activeWindow() != box)
            return false;
        boxShown = true;
        const std::vector<Window> stacking = probe.clientsInStackingOrder();
        // The list runs from the bottom window to the top one, so the later position is the higher
        // window.
        boxAboveEditor = std::find(stacking.begin(), stacking.end(), box) >
                         std::find(stacking.begin(), stacking.end(), window);
        auto* dialog = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->button(QMessageBox::Ok))
            return false;
        // Text and title are copied before the click, since the box may be gone after it.
        text = dialog->text();
        title = dialog->windowTitle();
        QAbstractButton* ok = dialog->button(QMessageBox::Ok);
        clicked = clickAt(centreOnScreen(probe, ok, ok->rect()));
        return true;
    });
    QAction* about = platform::GetSystemMenu(editor.get(), false)->commandItem(app::ABOUT_COMMAND_ID);
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(clickAt(centreOnScreen(probe, systemMenu(), systemMenu()->actionGeometry(about))));
    ASSERT_TRUE(waitFor([&] { return answer.done(); }));
    // Being done does not tell an answered box from one that was given up on, so the timeout is
    // checked apart.
    EXPECT_FALSE(answer.timedOut()) << "no About box that could be answered";
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(boxAboveEditor) << "the About box is behind the on-top editor";
    EXPECT_TRUE(clicked);
    EXPECT_EQ(text, QStringLiteral("About1 . . ."));
    EXPECT_EQ(title, QStringLiteral("About"));
    EXPECT_TRUE(waitFor([&] { return probe.findClient(getpid(), QStringLiteral("About")) == 0; }))
        << "the box stays after the click";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MenusDesktop, AltSpaceOpensTheSystemMenuWhereTheWindowManagerLeavesTheKey) {
    QString error;
    // A window manager that takes Alt+Space would keep the key from the editor. The restart comes
    // before open(), so the editor's window is managed by the new one from the start.
    ASSERT_TRUE(PrivateDisplay::restartWindowManager({/*windowManagerTakesAltSpace=*/false}, &error))
        << error.toStdString();
    ASSERT_NO_FATAL_FAILURE(open(QRect(100, 100, 600, 300)));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("alt+space")}));
    ASSERT_TRUE(waitFor([&] { return QApplication::activePopupWidget() == systemMenu() && shownPopup(); }))
        << "the system menu does not open";
    // At the window's top-left corner, as a system menu opens from the keyboard.
    EXPECT_EQ(shownPopup()->topLeft(), probe.interior(window)->topLeft());
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(waitFor([&] { return !shownPopup() && !QApplication::activePopupWidget(); }));
    EXPECT_EQ(editor->txtEdit().Text(), QString()) << "the key types nothing";
}

TEST_F(MenusDesktop, CtrlBPopsUpTheEditMenuAtTheMouse) {
    ASSERT_NO_FATAL_FAILURE(open(QRect(100, 100, 600, 300)));
    QWidget* text = editor->txtEdit().widget();
    // The middle of the text control lies away from the window's corner, so a menu that opened at
    // the corner would fail the position check.
    const QPoint mouse = onScreen(probe, text, QPoint(text->width() / 2, text->height() / 2));
    // With --sync, xdotool returns only after the pointer has moved, so the key below is not sent
    // too early.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(mouse.x()),
                         QString::number(mouse.y())}));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == text; }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+b")}));
    ASSERT_TRUE(waitFor([&] {
        return QApplication::activePopupWidget() == editor->menu("mnuEdit") && shownPopup();
    })) << "the Edit menu does not pop up";
    // Two checks: the menu opens where the pointer is, and the pointer is still where the test put
    // it.
    EXPECT_EQ(shownPopup()->topLeft(), probe.pointer());
    EXPECT_EQ(probe.pointer(), mouse);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(waitFor([&] { return !shownPopup(); }));
}

// Exit is the last item on the bar's first row and ends flush with the bar's right end.
::testing::AssertionResult exitAtTheRightEnd(app::frmEditor& editor) {
    QMenuBar* bar = editor.menuBar();
    const QRect file = bar->actionGeometry(editor.menuItem(QStringLiteral("mnuFile")));
    const QRect exit = bar->actionGeometry(editor.menuItem(QStringLiteral("mnuExitZ")));
    // The bar's margin beyond it is the one before File.
    const int after = bar->width() - 1 - exit.right();
    // The same top means that Exit has not wrapped to a second row. QRect::right() is the last
    // column inside the item, hence the - 1 above: on a bar 600 wide with Exit's right() at 595,
    // after is 600 - 1 - 595 = 4, which fits a File item starting at 4. One pixel of difference is
    // allowed.
    if (exit.top() == file.top() && std::abs(after - file.left()) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "Exit at " << ::testing::PrintToString(exit) << " on a bar " << bar->width()
           << " wide, File at " << ::testing::PrintToString(file);
}

TEST_F(MenusDesktop, ExitStandsAtTheRightEndOfTheBarAtTheFirstRunWidthAndAfterResizes) {
    ASSERT_NO_FATAL_FAILURE(open(QRect()));
    // The corner is at half the display's size, so a display of 1024 x 768 would put it at 512,
    // 384.
    const QRect firstRun(PrivateDisplay::width() / 2, PrivateDisplay::height() / 2, 293, 143);
    ASSERT_TRUE(settlesAt(probe, window, firstRun));
    EXPECT_TRUE(exitAtTheRightEnd(*editor)) << "at the first-run width";

    // The bar gets wider, then narrower, then returns to the first-run size. That frame comes
    // last, so it is the one expected in the store at the end.
    const QRect sizes[] = {QRect(100, 100, 700, 300), QRect(300, 200, 400, 250), firstRun};
    for (const QRect& frame : sizes) {
        SCOPED_TRACE(::testing::PrintToString(frame));
        probe.requestFrame(window, frame);
        ASSERT_TRUE(settlesAt(probe, window, frame));
        // The frame can settle before Qt has resized the menu bar, and item positions read too
        // early would belong to the old width.
        ASSERT_TRUE(waitFor([&] { return editor->menuBar()->width() == probe.interior(window)->width(); }));
        EXPECT_TRUE(exitAtTheRightEnd(*editor));
    }

    // The real pointer on it finds Exit there.
    QMenuBar* bar = editor->menuBar();
    const QRect exit = bar->actionGeometry(editor->menuItem(QStringLiteral("mnuExitZ")));
    ASSERT_TRUE(clickAt(centreOnScreen(probe, bar, exit)));
    EXPECT_TRUE(waitFor([&] { return programEnds == 1; })) << "the click does not reach Exit";
    EXPECT_EQ(storedFrame(), firstRun);
}

} // namespace
} // namespace desktoptest
