#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

// Points HOME and XDG_CONFIG_HOME at a folder of the test's own.
void usePrivateHome(const QString& home);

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
