// The find dialog on a real window manager: a fixed dialog border (no resizing, no minimize or maximize), its
// client area at its design place, a normal window of its own that the on-top editor stays above.
#include "DesktopFixture.h"
#include "find/FindDialogOwner.h"
#include "find/frmFind.h"

#include <QAction>
#include <QEvent>

#include <algorithm>

namespace desktoptest {
namespace {

// 3765, 3615 twips; 4485 x 2130 twips.
const QRect kClientArea(251, 241, 299, 142);

// Counts the times the dialog has been minimized.
class MinimizeCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && static_cast<QWidget*>(watched)->isMinimized())
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

class FindDialogDesktop : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        editor = makeEditor();
        editorWindow = framed(editor.get());
        ASSERT_NE(editorWindow, 0u);
        editor->menuItem(QStringLiteral("mnuFind"))->trigger();
        dialog = find::LoadedFindDialog(*editor);
        ASSERT_NE(dialog, nullptr);
        window = framed(dialog);
        ASSERT_NE(window, 0u) << "the find dialog is not mapped and framed";
        // The Find command activates the dialog; done once the window manager has made it the active window.
        ASSERT_TRUE(waitFor([&] { return probe.activeWindow() == window && dialog->isActiveWindow(); }));
    }

    std::unique_ptr<app::frmEditor> editor;
    Window editorWindow = 0;
    find::frmFind* dialog = nullptr;
    Window window = 0;
};

TEST_F(FindDialogDesktop, ClientAreaStandsAtItsDesignPlace) {
    EXPECT_TRUE(waitFor([&] { return probe.interior(window) == kClientArea; }))
        << ::testing::PrintToString(probe.interior(window).value_or(QRect()));
}

TEST_F(FindDialogDesktop, HasAFixedBorderWithoutMinimizeOrMaximize) {
    const SizeHints hints = probe.normalHints(window);
    EXPECT_EQ(hints.minimum, kClientArea.size());
    EXPECT_EQ(hints.maximum, kClientArea.size());
    const MotifHints motif = probe.motifHints(window);
    ASSERT_TRUE(motif.present);
    EXPECT_FALSE(motif.minimizeButton);
    EXPECT_FALSE(motif.maximizeButton);
    EXPECT_FALSE(motif.minimizeFunction);
    EXPECT_FALSE(motif.maximizeFunction);
    // What the window manager itself offers for the window.
    const QStringList actions = probe.allowedActions(window);
    EXPECT_TRUE(actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE"))) << actions.join(' ').toStdString();
    EXPECT_TRUE(actions.contains(QLatin1String("_NET_WM_ACTION_MOVE")));
    EXPECT_FALSE(actions.contains(QLatin1String("_NET_WM_ACTION_RESIZE")));
    EXPECT_FALSE(actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_HORZ")));
    EXPECT_FALSE(actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_VERT")));
}

// Some window managers (openbox among them) keep a minimize button whatever the hints say; the dialog then
// comes straight back, as a dialog without a minimize box would stay.
TEST_F(FindDialogDesktop, ComesBackWhenTheWindowManagerMinimizesIt) {
    MinimizeCounter minimized;
    dialog->installEventFilter(&minimized);
    const std::optional<QRect> before = probe.frame(window);
    ASSERT_TRUE(before);
    probe.requestMinimized(window);
    ASSERT_TRUE(waitFor([&] { return minimized.count > 0; }))
        << "the window manager does not minimize it: WM_STATE " << probe.wmState(window) << ", "
        << probe.netWmState(window).join(' ').toStdString();
    EXPECT_TRUE(waitFor([&] { return probe.wmState(window) == 1 && probe.viewable(window); }))
        << "still minimized";
    EXPECT_TRUE(frameBecomes(probe, window, *before));
    EXPECT_FALSE(dialog->isMinimized());
}

TEST_F(FindDialogDesktop, IsANormalWindowOfItsOwnBelowTheOnTopEditor) {
    EXPECT_EQ(probe.transientFor(window), 0u) << "a transient window is kept above its owner";
    const QStringList types = probe.windowType(window);
    EXPECT_TRUE(types.isEmpty() || types == QStringList{QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")})
        << types.join(' ').toStdString();
    EXPECT_TRUE(probe.netWmState(editorWindow).contains(QLatin1String("_NET_WM_STATE_ABOVE")));
    EXPECT_FALSE(probe.netWmState(window).contains(QLatin1String("_NET_WM_STATE_ABOVE")));
    // Even when the dialog is activated and raised, the editor stays above it.
    probe.requestActivate(window);
    ASSERT_TRUE(waitFor([&] { return probe.activeWindow() == window; }));
    const std::vector<Window> stacking = probe.clientsInStackingOrder();
    const auto dialogAt = std::find(stacking.begin(), stacking.end(), window);
    const auto editorAt = std::find(stacking.begin(), stacking.end(), editorWindow);
    ASSERT_NE(dialogAt, stacking.end());
    ASSERT_NE(editorAt, stacking.end());
    EXPECT_GT(editorAt, dialogAt);
}

} // namespace
} // namespace desktoptest
