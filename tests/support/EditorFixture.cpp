#include "support/EditorFixture.h"

namespace testsupport {

void EditorTest::SetUp() {
    FreshSettings::SetUp();
    editor_ = makeEditor();
}

void EditorTest::TearDown() {
    editor_.reset();
}

std::unique_ptr<app::frmEditor> EditorTest::makeEditor(bool load) {
    app::EditorServices services;
    services.messageBoxes = boxes;
    services.dialogs = dialogs;
    services.endProgram = [this] { ++programEnds; };
    // Never the developer's real printer: a test that prints names its own PDF file.
    services.printer.printerName = QStringLiteral("zendry-test-no-such-printer");
    auto editor = std::make_unique<app::frmEditor>(std::move(services));
    if (load)
        editor->Load();
    return editor;
}

void EditorTest::restart() {
    if (editor_)
        editor_->close();
    editor_ = makeEditor();
}

} // namespace testsupport
