#include "support/TestEnvironment.h"

#include "platform/runtime/Registry.h"

#include <QDir>

namespace testsupport {

void usePrivateHome(const QString& home) {
    QDir().mkpath(home + QStringLiteral("/.config"));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
}

void FreshSettings::SetUp() {
    ASSERT_TRUE(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
}

QString FreshSettings::settingsFile() const {
    return platform::RegistryFilePath();
}

} // namespace testsupport
