#pragma once

// A real editor window, offscreen, over a fresh settings file, answering dialogs through scripted presenters.

#include "app/frmEditor.h"
#include "support/ScriptedPresenters.h"
#include "support/TestEnvironment.h"

#include <memory>

namespace testsupport {

class EditorTest : public FreshSettings {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new editor window over the current settings file, loaded as at program start (unless load is false).
    std::unique_ptr<app::frmEditor> makeEditor(bool load = true);
    // Closes the current editor (running its ending sequence) and starts a new one over the same settings.
    void restart();

    app::frmEditor& editor() { return *editor_; }
    platform::RichTextBox& txt() { return editor_->txtEdit(); }

    std::shared_ptr<RecordingMessageBoxes> boxes = std::make_shared<RecordingMessageBoxes>();
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    int programEnds = 0;
    std::unique_ptr<app::frmEditor> editor_;
};

} // namespace testsupport
