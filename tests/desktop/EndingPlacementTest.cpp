// Ending the program from a maximized or minimized window on a real window manager: the normal placement is
// what stays stored, whenever the window manager gets round to restoring the window.
#include "DesktopFixture.h"

#include <QAction>

namespace desktoptest {
namespace {

struct EndingCase {
    const char* name;
    bool maximize;        // else minimize
    const char* exitItem; // null: the close box
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its
// bytes.
void PrintTo(const EndingCase& row, std::ostream* out) {
    *out << row.name;
}

class EndingPlacement : public DesktopTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingPlacement, StoresTheNormalBounds) {
    const EndingCase& row = GetParam();
    const QRect normal(200, 150, 500, 300);
    // Stored before the editor is made, so that the window comes up at this placement.
    storeFrame(normal);
    const std::unique_ptr<app::frmEditor> editor = makeEditor();
    const Window window = framed(editor.get());
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(settlesAt(probe, window, normal));

    if (row.maximize) {
        probe.requestMaximized(window, true);
        ASSERT_TRUE(waitFor([&] {
            // The X state, the frame and Qt's own state need not change at the same moment, so all
            // three are awaited before the program is ended.
            return probe.netWmState(window).contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT")) &&
                   probe.frame(window) != normal && editor->isMaximized();
        })) << "the window manager does not maximize the window";
    } else {
        probe.requestMinimized(window);
        // WM_STATE 3 is the iconic state; Qt must have heard of it as well.
        ASSERT_TRUE(waitFor([&] { return probe.wmState(window) == 3 && editor->isMinimized(); }))
            << "the window manager does not minimize the window";
    }

    if (row.exitItem) {
        // The menu command runs inside this call, so the count can be checked right after it. A
        // close request goes through the window manager and has to be waited for.
        editor->menuItem(QLatin1String(row.exitItem))->trigger();
    } else {
        probe.requestClose(window);
        ASSERT_TRUE(waitFor([&] { return programEnds == 1; })) << "the close box does not end the program";
    }
    // Exactly one end, whichever way was taken: a second one would fail here too.
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(storedFrame(), normal);
}

const EndingCase kEndings[] = {
    {"CloseBoxWhileMaximized", true, nullptr},
    {"ExitWhileMaximized", true, "mnuExitZ"},
    {"CloseBoxWhileMinimized", false, nullptr},
    {"ExitWhileMinimized", false, "mnuFileExit"},
};

INSTANTIATE_TEST_SUITE_P(Endings, EndingPlacement, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

} // namespace
} // namespace desktoptest
