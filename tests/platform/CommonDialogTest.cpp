#include "platform/runtime/CommonDialog.h"
#include "platform/runtime/Failure.h"

#include "support/ScriptedPresenters.h"

#include <QDir>

#include <gtest/gtest.h>

using platform::CommonDialog;

namespace {

class CommonDialogTest : public ::testing::Test {
protected:
    // Declared before dialog because members are initialised in this order and dialog is built
    // from it. Both hold the same object, so answers queued here reach the dialog.
    std::shared_ptr<testsupport::ScriptedDialogs> dialogs = std::make_shared<testsupport::ScriptedDialogs>();
    CommonDialog dialog{dialogs};
};

TEST_F(CommonDialogTest, StartValues) {
    EXPECT_EQ(dialog.InitDir, QStringLiteral("c:\\"));
    EXPECT_EQ(dialog.DialogTitle, QStringLiteral("Where do you want to go today?"));
    EXPECT_EQ(dialog.Flags, 0);
    EXPECT_FALSE(dialog.CancelError);
    EXPECT_EQ(dialog.Color, 0u);
    EXPECT_TRUE(dialog.FileName.isEmpty());
}

TEST_F(CommonDialogTest, CancelReturnsNormallyWhileCancelErrorIsOff) {
    dialog.FileName = QStringLiteral("/tmp/kept.txt");
    dialog.Color = 0x00FF00;
    // One cancel for each of the two dialogs below. File name and colour were set to values other
    // than the starting ones, so a cancel that reset them would show.
    dialogs->cancel();
    dialogs->cancel();
    EXPECT_NO_THROW(dialog.ShowOpen());
    EXPECT_NO_THROW(dialog.ShowColor());
    EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/kept.txt"));
    EXPECT_EQ(dialog.Color, 0x00FF00u);
}

TEST_F(CommonDialogTest, CancelRaises32755WhileCancelErrorIsOnForEveryKind) {
    dialog.CancelError = true;
    for (auto show : {&CommonDialog::ShowOpen, &CommonDialog::ShowSave, &CommonDialog::ShowFont,
                      &CommonDialog::ShowColor}) {
        dialogs->cancel();
        try {
            (dialog.*show)();
            // FAIL returns from the whole test, so the first kind that raises nothing also ends
            // the loop.
            FAIL() << "no failure";
        } catch (const platform::Failure& failure) {
            EXPECT_EQ(failure.Number, platform::kCancelError);
        }
    }
    // CancelError is still on here: a choice that is made raises nothing.
    dialogs->chooseFile(QStringLiteral("/tmp/chosen.txt"));
    EXPECT_NO_THROW(dialog.ShowSave());
    EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/chosen.txt"));
}

TEST_F(CommonDialogTest, StateKeepsFromOneUseToTheNext) {
    dialog.Filter = QStringLiteral("All Files (*.*)|*.*");
    dialog.FilterIndex = 1;
    dialogs->chooseFile(QStringLiteral("/tmp/a.txt"));
    dialog.ShowOpen();
    dialogs->chooseColor(255);
    dialog.ShowColor();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].kind, platform::DialogKind::Color);
    // The colour request still carries the file name chosen in the dialog before, as one set of
    // properties serves every kind.
    EXPECT_EQ(dialogs->shown[1].fileName, QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(dialog.Color, 255u);
}

TEST_F(CommonDialogTest, FilterInQtForm) {
    dialog.Filter = QStringLiteral(
        "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|HTML (*.htm*)|*.htm*|Batch Files (*.bat)|*.bat");
    // The filter alternates descriptions and patterns. The pattern takes the place of the one in
    // brackets and *.* becomes *, so "All Files (*.*)|*.*" gives "All Files (*)". A bar at the end
    // adds no empty entry, and semicolons become spaces.
    EXPECT_EQ(dialog.qtFilters(),
              (QStringList{"All Files (*)", "Text Files (*.txt)", "HTML (*.htm*)", "Batch Files (*.bat)"}));
    dialog.Filter = QStringLiteral("All Files (*.*)|*.*|Rich Text Format (*.rtf)|*.rtf|");
    EXPECT_EQ(dialog.qtFilters(), (QStringList{"All Files (*)", "Rich Text Format (*.rtf)"}));
    dialog.Filter = QStringLiteral("Pictures|*.png;*.jpg");
    EXPECT_EQ(dialog.qtFilters(), (QStringList{"Pictures (*.png *.jpg)"}));
}

TEST_F(CommonDialogTest, AFolderThatDoesNotExistOpensTheHomeFolder) {
    EXPECT_EQ(dialog.startFolder(), QDir::homePath());
    dialog.InitDir = QStringLiteral("Error");
    EXPECT_EQ(dialog.startFolder(), QDir::homePath());
    dialog.InitDir = QDir::tempPath();
    EXPECT_EQ(dialog.startFolder(), QDir(QDir::tempPath()).absolutePath());
}

TEST(MessageBoxesTest, ABoxWithoutATitleCarriesTheApplicationTitle) {
    auto boxes = std::make_shared<testsupport::RecordingMessageBoxes>();
    platform::MessageBoxes messageBoxes(boxes);
    // The single queued answer goes to the first box. The second finds none left and returns vbOK.
    boxes->answers.push_back(platform::vbCancel);
    EXPECT_EQ(messageBoxes.MsgBox(QStringLiteral("hello"), platform::vbOKCancel), platform::vbCancel);
    EXPECT_EQ(messageBoxes.MsgBox(QStringLiteral("about"), platform::vbInformation, QStringLiteral("About")),
              platform::vbOK);
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(boxes->shown[0].title, QStringLiteral("Zendry"));
    EXPECT_EQ(boxes->shown[1].title, QStringLiteral("About"));
    EXPECT_EQ(boxes->shown[1].style, 64);
}

} // namespace
