#pragma once

#include "settings/RegistryStore.h"
#include "support/ScriptedPresenters.h"
#include "support/TestEnvironment.h"

#include <memory>

namespace settingstest {

// The settings store over a fresh settings file, the message boxes it shows recorded.
class StoreTest : public testsupport::FreshSettings {
protected:
    std::shared_ptr<testsupport::RecordingMessageBoxes> boxes =
        std::make_shared<testsupport::RecordingMessageBoxes>();
    platform::MessageBoxes messageBoxes{boxes};
    settings::RegistryStore store{messageBoxes};
};

} // namespace settingstest
