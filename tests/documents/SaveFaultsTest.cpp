/*
 * Runs the editor's save commands against targets that are hard or impossible to write, and checks
 * what the user is told and what is left on disk. Each SaveFaults row holds a function that sets
 * up one fault and returns a Prepared; the test body then edits, saves, and compares the document
 * and the files with how they were just before. A fault that needs holding lives as long as the
 * shared pointer in Prepared, so resetting it lifts the fault and a later save must work. The
 * SafeSave tests cover permission bits, links, pipes and replaced files.
 */
#include "DocumentTest.h"
#include "SharedFolder.h"

#include <QDirIterator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using documentstest::DocumentTest;
using documentstest::readBytes;
using documentstest::writeBytes;

namespace {

QString kUntitledCaption() {
    return QStringLiteral("Zendry: Untitled");
}

QString systemReason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Makes a file unwritable for this process while it lives. Root ignores permission bits, so for root the
// file is made immutable instead; where that is not allowed either, valid() is false.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path) : path_(QFile::encodeName(path)) {
        if (::geteuid() != 0) {
            valid_ = ::chmod(path_.constData(), 0444) == 0;
            return;
        }
        const int fd = ::open(path_.constData(), O_RDONLY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // The set call replaces the whole set of flags, so the one bit is added to those just
            // read.
            flags |= FS_IMMUTABLE_FL;
            immutable_ = valid_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
    }
    // Only the immutable flag is taken back, because an immutable file cannot be deleted even by
    // root. The 0444 mode can stay: deleting a file needs write permission on its folder, not on
    // the file.
    ~ReadOnlyFile() {
        if (!immutable_)
            return;
        const int fd = ::open(path_.constData(), O_RDONLY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    bool valid() const { return valid_; }
    // What the system says to a writer of the file.
    QString reason() const {
        // Linux answers EACCES for missing permission bits and EPERM for an immutable file, so the
        // expected text is asked for here rather than fixed. Without O_TRUNC the probe leaves the
        // bytes alone.
        const int fd = ::open(path_.constData(), O_WRONLY);
        if (fd >= 0) {
            ::close(fd);
            return QStringLiteral("<writable>");
        }
        return systemReason(errno);
    }

private:
    QByteArray path_;
    bool valid_ = false;
    bool immutable_ = false;
};

// Limits the size of any file this process writes, so that a long write fails part-way with EFBIG instead of
// raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // The default action of SIGXFSZ ends the process, so the signal is ignored before the
        // limit drops.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        // Only the soft limit drops: a process without root's rights may raise it again up to the
        // hard limit, but could not undo a lowered hard limit.
        limited.rlim_cur = bytes;
        valid_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    bool valid() const { return valid_; }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
    bool valid_ = false;
};

// Every file under root with its bytes: an intact old file and no temporary file left behind.
std::map<QString, QByteArray> filesUnder(const QString& root) {
    std::map<QString, QByteArray> files;
    // Hidden takes in temporary files whose names start with a dot, System takes in broken links.
    // The map sorts by path, so the order in which the folder is walked does not matter.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = readBytes(path);
    }
    return files;
}

class SaveFaults;

// A fault made ready: the path the command writes to, through Save (the path is the open document) or
// Save As..., the reason the message must give, and what keeps the fault in place.
struct Prepared {
    QString target;
    bool bySave = false;
    QString reason;
    // A shared pointer to void remembers how to destroy what it was made from, so reset() runs the
    // destructor that lifts the fault. Null when the fault lies in the file tree itself.
    std::shared_ptr<void> fault;
    const char* skip = nullptr;
};

struct Fault {
    const char* name;
    std::function<Prepared(SaveFaults&)> prepare;
};

void PrintTo(const Fault& row, std::ostream* os) {
    *os << row.name;
}

class SaveFaults : public DocumentTest, public ::testing::WithParamInterface<Fault> {
public:
    using DocumentTest::file;
    using DocumentTest::open;

    Prepared readOnly(bool bySave) {
        const QString target = file("read-only.txt");
        writeBytes(target, "old text\n");
        if (bySave)
            open(target);
        auto fault = std::make_shared<ReadOnlyFile>(target);
        if (!fault->valid())
            return {target, bySave, {}, {}, "cannot make a file unwritable here"};
        return {target, bySave, fault->reason(), fault};
    }

    // Another user put a link in a shared sticky folder, pointing to a file of the saver's outside it;
    // bySave: over the file the saver has open there.
    Prepared plantedLink(bool bySave) {
        if (const char* why = documentstest::whyNoOtherUser())
            return {{}, bySave, {}, {}, why};
        const QString shared = file("shared");
        const QString link = file("shared/notes.txt");
        const QString target = file("outside/target.txt");
        writeBytes(target, "old text\n");
        if (!documentstest::makeFolder(shared, 01777, ::geteuid()))
            return {{}, bySave, {}, {}, "cannot make a shared folder here"};
        // The editor must have the path open as a plain file first. That file is then removed,
        // because symlink fails where the name is already taken.
        if (bySave) {
            writeBytes(link, "notes\n");
            open(link);
            QFile::remove(link);
        }
        if (!documentstest::plantLink(target, link, documentstest::kOtherUser))
            return {{}, bySave, {}, {}, "cannot give a link to another user here"};
        // EACCES is what Linux gives when its protected_symlinks rule refuses a link. Nothing has
        // to be lifted afterwards, since the later save goes to another path.
        return {link, bySave, systemReason(EACCES), {}};
    }

    // The old file is written and opened before the limit applies, so that the save is what runs
    // into it.
    Prepared sizeLimited(rlim_t bytes) {
        const QString target = file("long.txt");
        writeBytes(target, "old text\n");
        open(target);
        auto limit = std::make_shared<FileSizeLimit>(bytes);
        if (!limit->valid())
            return {target, true, {}, {}, "cannot limit file sizes here"};
        return {target, true, systemReason(EFBIG), limit};
    }
};

// Long enough to be written in several pieces.
constexpr int kEditedLines = 100000;
// Each line has 19 characters of text plus CR and LF, so the whole is 21 * 100000 = 2100000
// characters.
const QString kEdited = QString(QStringLiteral("edited line of text\r\n")).repeated(kEditedLines);

TEST_P(SaveFaults, ShowWhyLeaveTheOldFileAndChangeNothing) {
    writeBytes(file("current.txt"), "current\n");
    open(file("current.txt"));
    Prepared prepared = GetParam().prepare(*this);
    if (prepared.skip)
        GTEST_SKIP() << prepared.skip;
    // The edit follows prepare, because a row that opens its target replaces the document. Both
    // records are taken after that, so they already include the files the fault needed.
    txt().setText(kEdited);
    const Snapshot before = snapshot();
    const auto filesBefore = filesUnder(dir.path());

    if (prepared.bySave)
        save();
    else
        saveAs(prepared.target);

    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].prompt,
              QStringLiteral("Could not save %1: %2").arg(prepared.target, prepared.reason));
    EXPECT_EQ(boxes->shown[0].style, platform::vbOKOnly | platform::vbExclamation);
    EXPECT_EQ(boxes->shown[0].title, QStringLiteral("Zendry"));
    expectUnchanged(before);
    EXPECT_EQ(filesUnder(dir.path()), filesBefore);

    // The program goes on: once the fault is gone, saving works.
    prepared.fault.reset();
    saveAs(file("elsewhere.txt"));
    EXPECT_EQ(editor().Caption(), file("elsewhere.txt"));
    // Each CR LF is written as one line feed, which takes off one byte a line: 2100000 - 100000 =
    // 2000000. The full size shows that the edited text outlived the failed save.
    EXPECT_EQ(readBytes(file("elsewhere.txt")).size(), kEdited.size() - kEditedLines);
    EXPECT_EQ(boxes->shown.size(), 1u);
}

// Both size limits lie below the 2000000 bytes the edited text takes on disk: 4096 stops the write
// near its start, 1500000 three quarters of the way through. The names become parts of test names,
// so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFaults,
    ::testing::Values(
        Fault{"ReadOnlyFileBySave", [](SaveFaults& t) { return t.readOnly(true); }},
        Fault{"ReadOnlyFileBySaveAs", [](SaveFaults& t) { return t.readOnly(false); }},
        Fault{"FolderThatDoesNotExist",
              [](SaveFaults& t) {
                  return Prepared{t.file("no/such/folder/a.txt"), false, systemReason(ENOENT), {}};
              }},
        Fault{"TargetIsAFolder",
              [](SaveFaults& t) {
                  QDir().mkpath(t.file("a folder"));
                  return Prepared{t.file("a folder"), false, systemReason(EISDIR), {}};
              }},
        Fault{"AnotherUsersLinkInASharedFolderBySave", [](SaveFaults& t) { return t.plantedLink(true); }},
        Fault{"AnotherUsersLinkInASharedFolderBySaveAs", [](SaveFaults& t) { return t.plantedLink(false); }},
        Fault{"WriteFailsPartWay", [](SaveFaults& t) { return t.sizeLimited(4096); }},
        Fault{"WriteFailsAfterSomePieces", [](SaveFaults& t) { return t.sizeLimited(1500000); }}),
    [](const auto& info) { return std::string(info.param.name); });

using SafeSave = DocumentTest;

TEST_F(SafeSave, KeepsTheFilesPermissions) {
    const QString path = file("private.txt");
    writeBytes(path, "old\n");
    // 0640 is neither the 0644 a new file gets under the common umask of 022 nor the 0600 usual
    // for temporary files, so a replacement that lost the old mode would show.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    open(path);
    txt().setText("new");

    save();

    struct stat after = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(readBytes(path), QByteArray("new\n"));
}

TEST_F(SafeSave, WritesThroughASymbolicLinkToItsTarget) {
    const QString target = file("real/target.txt");
    const QString link = file("link.txt");
    writeBytes(target, "old\n");
    ASSERT_TRUE(QFile::link(target, link));
    open(link);
    txt().setText("through the link");

    save();

    // Renaming a new file over the link's own path would leave a plain file here and the old text
    // in the target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(readBytes(target), QByteArray("through the link\n"));
    EXPECT_EQ(editor().Caption(), QStringLiteral("Zendry: ") + link);
    EXPECT_EQ(QDir(file("real")).entryList(QDir::Files), QStringList{"target.txt"});
}

TEST_F(SafeSave, SaveAsOntoALinkWhoseTargetDoesNotExistYetCreatesTheTarget) {
    const QString target = file("later.txt");
    const QString link = file("dangling.txt");
    ASSERT_TRUE(QFile::link(target, link));
    txt().setText("first");

    saveAs(link);

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(target), QByteArray("first\n"));
}

// A rename would put a plain file where the pipe was (or, for root, where /dev/null was).
TEST_F(SafeSave, WritesIntoAPipeWhereItIsAndFailsAtOnceWithoutAReader) {
    const QString pipe = file("pipe");
    const QByteArray native = QFile::encodeName(pipe);
    ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
    txt().setText("into the pipe");

    // Nobody reads the pipe yet. A blocking open for writing would wait forever, while a
    // non-blocking one fails with ENXIO, the reason expected below.
    saveAs(pipe);

    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].prompt, QStringLiteral("Could not save %1: %2").arg(pipe, systemReason(ENXIO)));
    EXPECT_EQ(editor().Caption(), kUntitledCaption());

    // O_NONBLOCK lets the reading end open without a writer. It stays open during the save, and
    // the 14 bytes wait in the pipe's buffer until the read, so one thread can do both.
    const int reader = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    saveAs(pipe);
    char buffer[64] = {};
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);

    EXPECT_EQ(QByteArray(buffer, static_cast<int>(got)), QByteArray("into the pipe\n"));
    EXPECT_EQ(editor().Caption(), pipe);
    struct stat after = {};
    ASSERT_EQ(::stat(native.constData(), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode));
}

TEST_F(SafeSave, ReplacesAFileOfTheSameNameAndLeavesNoTemporaryFile) {
    // The old text is the longer one, so writing over it without cutting the file would leave its
    // tail behind.
    writeBytes(file("a.txt"), "a much longer old text than the new one\n");
    txt().setText("short");

    saveAs(file("a.txt"));

    EXPECT_EQ(readBytes(file("a.txt")), QByteArray("short\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
}

} // namespace
