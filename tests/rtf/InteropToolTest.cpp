// The interop tests need pandoc and unrtf: missing, they skip on a developer's machine and fail in CI.
#include "support/TestEnvironment.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// The tests change CI for the whole process, so its state is saved when the fixture is constructed
// and put back after each test.
class InteropTool : public ::testing::Test {
protected:
    void TearDown() override {
        // An unset variable also reads as empty, so a separate flag decides between restoring the
        // value and removing the variable.
        if (hadCi_)
            qputenv("CI", ci_);
        else
            qunsetenv("CI");
    }

private:
    bool hadCi_ = qEnvironmentVariableIsSet("CI");
    QByteArray ci_ = qgetenv("CI");
};

TEST_F(InteropTool, AMissingToolFailsTheTestInCi) {
    for (const char* value : {"true", "1", "yes"}) {
        SCOPED_TRACE(value);
        qputenv("CI", value);
        EXPECT_NONFATAL_FAILURE(testsupport::externalTool("zendry-no-such-tool"), "is not installed");
    }
}

TEST_F(InteropTool, AMissingToolIsOnlyEmptyOutsideCi) {
    qunsetenv("CI");
    EXPECT_TRUE(testsupport::externalTool("zendry-no-such-tool").isEmpty());
    // CI set to one of these values counts as not being in CI.
    for (const char* value : {"", "false", "0"}) {
        qputenv("CI", value);
        EXPECT_TRUE(testsupport::externalTool("zendry-no-such-tool").isEmpty()) << value;
    }
}

TEST_F(InteropTool, AnInstalledToolIsFoundOnThePath) {
    // With CI on, a failed lookup would be reported as a failure too.
    qputenv("CI", "true");
    EXPECT_FALSE(testsupport::externalTool("sh").isEmpty());
}

} // namespace
