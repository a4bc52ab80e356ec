// Two editor processes over one settings file, each starting and closing over and over at the same time.
#include "settings/RegistryStore.h"
#include "support/EditorFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Both processes run this same program, so the number of rounds written and the number counted at
// the end can't drift apart.
constexpr int kRounds = 25;
// Set by the parent test for its children. In an ordinary run it is unset, and the child test
// skips itself.
const char* const kNameVariable = "ZENDRY_EDITOR_PROCESS";
const char* const kConfigVariable = "ZENDRY_SHARED_CONFIG";

// Gives each process a group of its own, "Editor A" or "Editor B", so that neither overwrites the
// other's values by design and a missing one means a lost write.
QString roundKey(const QString& name) {
    return settings::kZendryKey + QStringLiteral("\\Editor ") + name;
}

// One of the two processes: started by the test below, with the shared config folder and its name.
class EditorProcess : public testsupport::EditorTest {};

TEST_F(EditorProcess, StartsAndClosesOverAndOver) {
    const QString name = qEnvironmentVariable(kNameVariable);
    if (name.isEmpty())
        GTEST_SKIP() << "runs only as one of the processes of TwoEditorProcesses";
    // The fixture's editor has to be gone before the config folder changes, so that the editors of
    // the loop are the ones that work on the shared file.
    editor_.reset();
    qputenv("XDG_CONFIG_HOME", qgetenv(kConfigVariable));
    for (int round = 0; round < kRounds; ++round) {
        editor_ = makeEditor();
        // The left edge moves by 15 a round, from 1500 to 1860 in the last one, so that the
        // position to be saved keeps changing.
        editor().form().setLeft(1500 + round * 15);
        // Belongs to the editor just made, so it has to be fetched anew each round.
        settings::RegistryStore& store = editor().settingsStore();
        store.RegCreateKeyPath(roundKey(name));
        // A value of its own each round: a write lost to the other process would leave a gap.
        store.RegSetString(roundKey(name), QStringLiteral("Round%1").arg(round), QStringLiteral("done"));
        editor().close();
    }
}

TEST(TwoEditorProcesses, ClosingAtTheSameTimeLeaveAWholeFileWithTheValuesOfBoth) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QStringList names = {QStringLiteral("A"), QStringLiteral("B")};
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString& name : names) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kNameVariable), name);
        environment.insert(QLatin1String(kConfigVariable), config.path());
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same executable, narrowed to the child test. Both processes are started before
        // either is waited for; waiting inside this loop would run them one after the other and
        // lose the contention.
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=EditorProcess.StartsAndClosesOverAndOver")});
        processes.push_back(std::move(process));
    }
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess& process = *processes[i];
        // The limit is two minutes for each process.
        ASSERT_TRUE(process.waitForFinished(120000)) << qPrintable(names[int(i)]);
        const QByteArray output = process.readAll();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
        // The exit code alone would not do: a skipped test also ends with 0, but then googletest
        // reports 0 tests passed, not 1.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }

    const QString file = config.path() + QStringLiteral("/Tamrel/Zendry.conf");
    QSettings parsed(file, QSettings::IniFormat);
    EXPECT_EQ(parsed.status(), QSettings::NoError);
    EXPECT_EQ(parsed.childGroups(), (QStringList{"Editor A", "Editor B", "Window Position"}));
    for (const QString& name : names) {
        parsed.beginGroup(QStringLiteral("Editor ") + name);
        // Each round stored a differently named value, so fewer than 25 names means that one
        // process wrote back an older state of the file over the other's.
        EXPECT_EQ(parsed.childKeys().size(), kRounds)
            << qPrintable(name + ": " + parsed.childKeys().join(' '));
        parsed.endGroup();
    }
    // Both processes write these same four values, and which one comes last is not fixed. So the
    // check is that each is a whole number, not what it is.
    for (const char* value : {"Left", "Top", "Height", "Width"}) {
        bool numeric = false;
        parsed.value(QStringLiteral("Window Position/") + QLatin1String(value)).toString().toInt(&numeric);
        EXPECT_TRUE(numeric) << value;
    }
}

} // namespace
