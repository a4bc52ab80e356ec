// Start-up placement, fitting and the ending sequence, through the real settings file.
#include "app/EditorSettings.h"
#include "platform/runtime/FormWindow.h"
#include "support/EditorFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextEdit>

using testsupport::EditorTest;

namespace {

// One pixel at the test screen's DPI is 15 twips; a coordinate may land that far off.
constexpr int kTolerance = 16;

class PlacementTest : public EditorTest {
protected:
    QString stored(const char* name) {
        return editor().settingsStore().readText(settings::kWindowPositionKey, QLatin1String(name));
    }
    void store(const std::vector<std::pair<const char*, const char*>>& values) {
        auto& s = editor().settingsStore();
        s.RegCreateKeyPath(settings::kWindowPositionKey);
        for (const auto& [name, value] : values)
            s.RegSetString(settings::kWindowPositionKey, QLatin1String(name), QLatin1String(value));
    }
    void expectPlacement(int left, int top, int width, int height) {
        platform::FormWindow& f = editor().form();
        EXPECT_NEAR(f.Left(), left, kTolerance);
        EXPECT_NEAR(f.Top(), top, kTolerance);
        EXPECT_NEAR(f.Width(), width, kTolerance);
        EXPECT_NEAR(f.Height(), height, kTolerance);
    }
};

TEST_F(PlacementTest, FirstRunCentresTheDefaultSizeAndStaysOnTop) {
    expectPlacement(platform::ScreenWidthTwips() / 2, platform::ScreenHeightTwips() / 2, 4400, 2140);
    EXPECT_TRUE(editor().form().IsTopmost());
    EXPECT_TRUE(editor().isVisible());
}

TEST_F(PlacementTest, ClosingStoresThePlacementAndTheNextStartRestoresIt) {
    editor().form().setLeft(1200);
    editor().form().setTop(900);
    editor().form().setWidth(6000);
    editor().form().setHeight(3000);
    editor().close();
    EXPECT_EQ(programEnds, 1);
    for (const char* name : {"Left", "Top", "Height", "Width"}) {
        bool numeric = false;
        stored(name).toInt(&numeric);
        EXPECT_TRUE(numeric) << name << " = " << qPrintable(stored(name));
    }
    EXPECT_NEAR(stored("Left").toInt(), 1200, kTolerance);
    EXPECT_NEAR(stored("Width").toInt(), 6000, kTolerance);
    restart();
    expectPlacement(1200, 900, 6000, 3000);
}

TEST_F(PlacementTest, StoredTopOfZeroGivesTheDefaults) {
    store({{"Left", "1500"}, {"Top", "0"}, {"Height", "5000"}, {"Width", "7000"}});
    editor_ = makeEditor();
    expectPlacement(platform::ScreenWidthTwips() / 2, platform::ScreenHeightTwips() / 2, 4400, 2140);
}

// A stored placement out of the user's reach comes up as the first run's (or shrunk to the screen), and
// that is what the end stores; within the limits a placement is kept exactly.
TEST_F(PlacementTest, StoredPlacementsOutOfReachAreCorrectedAndTheCorrectionStored) {
    const int screenWidth = platform::ScreenWidthTwips(), screenHeight = platform::ScreenHeightTwips();
    const QRect firstRun(screenWidth / 2, screenHeight / 2, 4400, 2140);
    const QByteArray nearBottom = QByteArray::number(screenHeight - 150);
    struct Row {
        const char* name;
        const char *left, *top, *width, *height;
        QRect expected; // twips
    };
    const Row rows[] = {
        {"far left of the screen", "-1000000000", "1500", "6000", "3000", firstRun},
        {"far right of the screen", "1000000000", "1500", "6000", "3000", firstRun},
        {"far above the screen", "1500", "-1000000000", "6000", "3000", firstRun},
        {"far below the screen", "1500", "1000000000", "6000", "3000", firstRun},
        {"title bar above the screen", "1500", "-3000", "6000", "4500", firstRun},
        {"no width", "1500", "1500", "0", "3000", firstRun},
        {"no height", "1500", "1500", "6000", "0", firstRun},
        {"negative size", "1500", "1500", "-6000", "-3000", firstRun},
        {"below the window's minimum", "1500", "1500", "1500", "3000", firstRun},
        {"larger than the screen", "750", "600", "1000000000", "1000000000",
         QRect(750, 600, screenWidth, screenHeight)},
        {"at the window's minimum", "1500", "1500", "1800", "600", QRect(1500, 1500, 1800, 600)},
        {"partly off the left edge", "-3000", "1500", "6000", "3000", QRect(-3000, 1500, 6000, 3000)},
        {"partly off the bottom edge", "1500", nearBottom.constData(), "6000", "3000",
         QRect(1500, screenHeight - 150, 6000, 3000)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store({{"Left", row.left}, {"Top", row.top}, {"Height", row.height}, {"Width", row.width}});
        editor_ = makeEditor();
        expectPlacement(row.expected.x(), row.expected.y(), row.expected.width(), row.expected.height());
        editor().close();
        EXPECT_NEAR(stored("Left").toInt(), row.expected.x(), kTolerance);
        EXPECT_NEAR(stored("Top").toInt(), row.expected.y(), kTolerance);
        EXPECT_NEAR(stored("Width").toInt(), row.expected.width(), kTolerance);
        EXPECT_NEAR(stored("Height").toInt(), row.expected.height(), kTolerance);
    }
}

TEST_F(PlacementTest, MissingValuesTakeTheLastOneRead) {
    store({{"Left", "1800"}});
    editor_ = makeEditor();
    // Top, Height and Width fail to read, so each gets the number Left left behind.
    EXPECT_NEAR(editor().form().Top(), 1800, kTolerance);
    EXPECT_NEAR(editor().form().Left(), 1800, kTolerance);
    EXPECT_NEAR(editor().form().Width(), 1800, kTolerance);
}

TEST_F(PlacementTest, ValuesThatAreNotNumbersArePassedOver) {
    store({{"Left", "1350"}, {"Top", "lots"}, {"Height", "2500"}, {"Width", "4000"}});
    editor_ = makeEditor();
    expectPlacement(1350, 1350, 4000, 2500);
}

TEST_F(PlacementTest, ClosingMaximizedStoresTheNormalBounds) {
    editor().form().setLeft(1500);
    editor().form().setTop(1200);
    editor().form().setWidth(5000);
    editor().form().setHeight(3000);
    editor().showMaximized();
    editor().close();
    EXPECT_NEAR(stored("Left").toInt(), 1500, kTolerance);
    EXPECT_NEAR(stored("Top").toInt(), 1200, kTolerance);
    EXPECT_NEAR(stored("Width").toInt(), 5000, kTolerance);
    EXPECT_NEAR(stored("Height").toInt(), 3000, kTolerance);
}

// Exit stores the maximized or minimized bounds first; the ending sequence then stores the normal ones.
TEST_F(PlacementTest, EndingFromAnyStateLeavesTheNormalBoundsStored) {
    struct Row {
        const char* name;
        Qt::WindowState state;
        const char* exitItem; // null: the window is closed
    };
    const Row rows[] = {{"closed minimized", Qt::WindowMinimized, nullptr},
                        {"Exit while maximized", Qt::WindowMaximized, "mnuExitZ"},
                        {"Exit while minimized", Qt::WindowMinimized, "mnuEditExit"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        restart();
        programEnds = 0;
        editor().form().setLeft(1500);
        editor().form().setTop(1200);
        editor().form().setWidth(5000);
        editor().form().setHeight(3000);
        editor().setWindowState(row.state);
        ASSERT_NE(editor().form().WindowState(), platform::vbNormal);
        if (row.exitItem)
            editor().menuItem(QLatin1String(row.exitItem))->trigger();
        else
            editor().close();
        EXPECT_EQ(programEnds, 1);
        EXPECT_NEAR(stored("Left").toInt(), 1500, kTolerance);
        EXPECT_NEAR(stored("Top").toInt(), 1200, kTolerance);
        EXPECT_NEAR(stored("Width").toInt(), 5000, kTolerance);
        EXPECT_NEAR(stored("Height").toInt(), 3000, kTolerance);
    }
}

TEST_F(PlacementTest, ExitSavesAndEndsTheProgramOnce) {
    editor().form().setLeft(2000);
    editor().form().setTop(1000);
    editor().menuItem(QStringLiteral("mnuFileExit"))->trigger();
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(editor().isVisible());
    EXPECT_NEAR(stored("Left").toInt(), 2000, kTolerance);
}

TEST_F(PlacementTest, EditorFillsTheInteriorAndWrapsShortOfItsEdgeAfterAnyResize) {
    for (const auto& [width, height] :
         {std::pair{4400, 2140}, std::pair{9000, 6000}, std::pair{3000, 1500}}) {
        editor().form().setWidth(width);
        editor().form().setHeight(height);
        platform::RichTextBox& txt = editor().txtEdit();
        EXPECT_EQ(txt.Width(), editor().form().ScaleWidth());
        EXPECT_EQ(txt.Height(), editor().form().ScaleHeight());
        EXPECT_EQ(txt.RightMargin(), txt.Width() - 465);
        EXPECT_EQ(txt.Left(), 0);
        EXPECT_EQ(txt.Top(), 0);
    }
}

TEST_F(PlacementTest, UnwritableSettingsFolderStartsAndEndsSilently) {
    editor_.reset();
    QFile blocker(configDir() + QStringLiteral("/Tamrel"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    editor_ = makeEditor();
    EXPECT_TRUE(editor().isVisible());
    editor().close();
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(PlacementTest, CorruptSettingsFileStartsAsAFirstRun) {
    editor_.reset();
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x00\x01[Window%20Position\nleft=\xff\xfe", 24));
    file.close();
    editor_ = makeEditor();
    expectPlacement(platform::ScreenWidthTwips() / 2, platform::ScreenHeightTwips() / 2, 4400, 2140);
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(PlacementTest, TwoEditorsClosingInEitherOrderLeaveAWholeFile) {
    auto second = makeEditor();
    second->form().setLeft(3000);
    editor().form().setLeft(1600);
    editor().close();
    second->close();
    EXPECT_NEAR(stored("Left").toInt(), 3000, kTolerance);
    for (const char* name : {"Top", "Height", "Width"})
        EXPECT_NE(stored(name), QStringLiteral("Error")) << name;
}

} // namespace
