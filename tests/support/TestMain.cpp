// Every test binary starts here: offscreen, with a private HOME and config folder, never the user's, the
// tests' own dictionary, and no print system but a test's own.
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    testsupport::usePrivateHome(home.path());
    testsupport::useTestDictionaries();
    // No test reaches the machine's print system: this socket has no scheduler behind it unless a test starts
    // its own.
    qputenv("CUPS_SERVER", (home.path() + QStringLiteral("/no-scheduler.sock")).toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
