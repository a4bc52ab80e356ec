/*
 * Steers settings and dictionary lookups through environment variables, with each fixture
 * replacing the config folder that the private home set.
 */
#include "support/TestEnvironment.h"

#include "platform/runtime/Registry.h"

#include <QDir>
#include <QStandardPaths>

namespace testsupport {

void usePrivateHome(const QString& home) {
    QDir().mkpath(home + QStringLiteral("/.config"));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
}

void useTestDictionaries() {
    QByteArray dirs = qgetenv("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = "/usr/local/share:/usr/share"; // the default that an unset variable stands for
    qputenv("XDG_DATA_DIRS", ZENDRY_TEST_DATA "/support/dictionaries:" + dirs);
}

QString externalTool(const char* name) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    const QByteArray ci = qgetenv("CI");
    // CI set to "false" or "0" counts as a local run. ADD_FAILURE does not return, so callers get
    // an empty path even in CI.
    if (path.isEmpty() && !ci.isEmpty() && ci != "false" && ci != "0")
        ADD_FAILURE() << name << " is not installed; CI must have it (scripts/deps.sh installs it)";
    return path;
}

void FreshSettings::SetUp() {
    ASSERT_TRUE(config_.isValid());
    // Stays set after the test, naming a folder deleted with the fixture, until the next SetUp
    // replaces it.
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
}

QString FreshSettings::settingsFile() const {
    return platform::RegistryFilePath();
}

} // namespace testsupport
