// Which symbolic links a save follows: those the system's protected_symlinks rule lets the saver follow.
#include "SharedFolder.h"

#include "documents/SafeFileWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>

namespace {

using documentstest::kOtherUser;

// One who saves without root's rights; no account is needed for it either.
constexpr uid_t kSaver = 4242;

// The marker keeps a file that cannot be read apart from an empty one in a failed comparison.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Runs the save as user in a child process: the exit status tells whether it went through (0), failed with
// "Permission denied" (1) or failed otherwise (2); 3 when the child could not become user or reach the
// folder it saves into.
int saveAs(uid_t user, const QString& path, const QString& reachable) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The groups go first, because a process that has given up root may no longer change them.
        // Setting the real, effective and saved ids together leaves no way back to root. access()
        // judges by the real ids, so it answers for the new user.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 ||
            ::setresuid(user, user, user) != 0 ||
            ::access(QFile::encodeName(reachable).constData(), W_OK | X_OK) != 0)
            ::_exit(3);
        QString reason;
        // The child leaves through _exit, which skips the exit handlers and the stdio buffers it
        // copied from the test process.
        if (documents::writeFileSafely(path, QByteArrayLiteral("new\n"), &reason))
            ::_exit(0);
        ::_exit(reason == QString::fromLocal8Bit(std::strerror(EACCES)) ? 1 : 2);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 3;
    return WEXITSTATUS(status);
}

// One row of the rule. Linux refuses a link only when its folder is both sticky and writable by
// everyone, and the link's owner is neither the one who follows it nor the folder's owner.
struct Case {
    const char* name;
    mode_t folderMode;
    bool folderOfTheLinksOwner; // else the folder is root's
    bool linkOfTheSaver;        // else another user's
    bool follows;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The parameter pairs a Case with whether root does the saving, so the five cases give ten tests.
class SharedFolderLinks : public ::testing::TestWithParam<std::tuple<Case, bool>> {
protected:
    void SetUp() override {
        if (const char* why = documentstest::whyNoOtherUser())
            GTEST_SKIP() << why;
        ASSERT_TRUE(dir.isValid());
        // The unprivileged saver must reach into the temporary folder.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    }
    QTemporaryDir dir;
};

TEST_P(SharedFolderLinks, AreFollowedOnlyWhereTheSystemWouldFollowThem) {
    const auto& [c, asRoot] = GetParam();
    const uid_t saver = asRoot ? 0 : kSaver;
    const uid_t linkOwner = c.linkOfTheSaver ? saver : kOtherUser;
    const QString folder = dir.filePath("shared");
    const QString target = dir.filePath("own/target.txt");
    const QString link = folder + "/link.txt";
    // The saver owns this folder and so can create files beside the target. The child checks that
    // it can reach this one, not the shared folder.
    ASSERT_TRUE(documentstest::makeFolder(dir.filePath("own"), 0755, saver));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old\n");
    }
    // Root made the file, so it is handed to the saver: a refusal must come from the link and not
    // from the target's permissions.
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), saver, saver), 0);
    ASSERT_TRUE(documentstest::makeFolder(folder, c.folderMode, c.folderOfTheLinksOwner ? linkOwner : 0));
    ASSERT_TRUE(documentstest::plantLink(target, link, linkOwner));

    int result = 0;
    // Root can save in this process. The other saver needs a child, since giving up root here
    // would spoil the tests that follow. Both ways give the same codes: 0 saved, 1 permission
    // denied, 2 another failure.
    if (asRoot) {
        QString reason;
        result = documents::writeFileSafely(link, QByteArrayLiteral("new\n"), &reason) ? 0 : 2;
        if (result != 0 && reason == QString::fromLocal8Bit(std::strerror(EACCES)))
            result = 1;
    } else {
        result = saveAs(saver, link, dir.filePath("own"));
        if (result == 3)
            GTEST_SKIP() << "cannot switch to another user, or it cannot reach the temporary folder";
    }

    // A refused link must give exactly 1; a save that failed for another reason gives 2 and does
    // not pass.
    EXPECT_EQ(result, c.follows ? 0 : 1);
    EXPECT_EQ(readAll(target), c.follows ? QByteArray("new\n") : QByteArray("old\n"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"link.txt"});
}

// The last two rows each lack one half of the rule: 0777 has no sticky bit, and 01775 gives others
// no write permission. Another user's link is therefore followed in both.
INSTANTIATE_TEST_SUITE_P(
    Links, SharedFolderLinks,
    ::testing::Combine(::testing::Values(Case{"OwnLinkInASharedFolder", 01777, false, true, true},
                                         Case{"AnotherUsersLinkInASharedFolder", 01777, false, false, false},
                                         Case{"LinkOfTheSharedFoldersOwner", 01777, true, false, true},
                                         Case{"AnotherUsersLinkInAFolderNotSticky", 0777, false, false, true},
                                         Case{"AnotherUsersLinkInAStickyFolderOthersCannotWrite", 01775,
                                              false, false, true}),
                       ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Root" : "_User");
    });

// A chain is followed link by link: one planted link anywhere in it stops the save.
TEST(SharedFolderLinkChain, StopsAtAnotherUsersLink) {
    if (const char* why = documentstest::whyNoOtherUser())
        GTEST_SKIP() << why;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("target.txt");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old\n");
    }
    ASSERT_TRUE(documentstest::makeFolder(dir.filePath("shared"), 01777, 0));
    ASSERT_TRUE(documentstest::plantLink(target, dir.filePath("shared/planted"), kOtherUser));
    // This first link belongs to the saver and lies outside the shared folder, so it would be
    // followed by itself. Only the second link can cause the EACCES.
    ASSERT_TRUE(QFile::link(dir.filePath("shared/planted"), dir.filePath("mine")));

    QString reason;
    EXPECT_FALSE(documents::writeFileSafely(dir.filePath("mine"), QByteArrayLiteral("new\n"), &reason));
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_EQ(readAll(target), QByteArray("old\n"));
}

} // namespace
