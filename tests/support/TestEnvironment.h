#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

// Points HOME and XDG_CONFIG_HOME at a folder of the test's own.
void usePrivateHome(const QString& home);

// Puts the tests' own small English dictionary (support/dictionaries) ahead of the machine's, so that
// spelling results do not depend on which dictionaries are installed. Call before anything reads
// XDG_DATA_DIRS: GLib, and so Enchant, reads it once per process.
void useTestDictionaries();

// The path of an external program a test runs. Where it is missing the caller skips, except in CI (CI set),
// which installs every such program: there the test fails.
QString externalTool(const char* name);

// A fresh, empty config folder for one test: the settings file starts as on a first run.
class FreshSettings : public ::testing::Test {
protected:
    void SetUp() override;
    QString configDir() const { return config_.path(); }
    QString settingsFile() const;

private:
    QTemporaryDir config_;
};

} // namespace testsupport
