// Stored placements that would put the window out of the user's reach, on a real window manager: the window
// comes up where the first run puts it (or shrunk to the screen), and that corrected placement is stored.
#include "DesktopFixture.h"
#include "PrivateDisplay.h"

namespace desktoptest {
namespace {

// 4400 x 2140 twips with the top-left corner at the screen's centre.
const QRect kFirstRun(PrivateDisplay::width() / 2, PrivateDisplay::height() / 2, 293, 143);

struct ReachCase {
    const char* name;
    const char* left;
    const char* top;
    const char* width;
    const char* height;
    QRect expected;
};

void PrintTo(const ReachCase& row, std::ostream* out) {
    *out << row.name;
}

class ReachPlacement : public DesktopTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ReachPlacement, ComesUpWithinReachAndStoresWhereItCameUp) {
    const ReachCase& row = GetParam();
    store({{"Left", QLatin1String(row.left)},
           {"Top", QLatin1String(row.top)},
           {"Height", QLatin1String(row.height)},
           {"Width", QLatin1String(row.width)}});
    const std::unique_ptr<app::frmEditor> editor = makeEditor();
    const Window window = framed(editor.get());
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(settlesAt(probe, window, row.expected));
    probe.requestClose(window);
    ASSERT_TRUE(waitFor([&] { return programEnds == 1; }));
    EXPECT_EQ(storedFrame(), row.expected);
}

// clang-format off
const ReachCase kCases[] = {
    {"FarLeftOfTheScreen",     "-1000000000", "1500", "6000", "3000", kFirstRun},
    {"FarBelowTheScreen",      "1500", "1000000000", "6000", "3000", kFirstRun},
    {"TitleBarAboveTheScreen", "1500", "-3000", "6000", "4500", kFirstRun},
    {"NoWidth",                "1500", "1500", "0", "3000", kFirstRun},
    {"NoHeight",               "1500", "1500", "6000", "0", kFirstRun},
    {"NegativeSize",           "1500", "1500", "-6000", "-3000", kFirstRun},
    // Shrunk to the screen's free area (the whole screen: this desktop has no panels).
    {"WiderAndTallerThanTheScreen", "750", "600", "1000000000", "1000000000", QRect(50, 40, 1280, 1024)},
    // Partly off the screen, with part of the title bar on it: exactly as stored.
    {"PartlyOffTheLeftEdge",   "-3000", "1500", "6000", "3000", QRect(-200, 100, 400, 200)},
    {"PartlyOffTheBottomEdge", "1500", "15000", "6000", "3000", QRect(100, 1000, 400, 200)},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Stored, ReachPlacement, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReachCase>& info) { return info.param.name; });

} // namespace
} // namespace desktoptest
