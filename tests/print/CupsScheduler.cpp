/*
 * Runs a cupsd of its own in a temporary folder and points this process at it through CUPS_SERVER,
 * so that tests can print through real CUPS without touching the system's queues. A successful
 * start has to come first: the command line tools inherit the variable, and the library calls read
 * their server from it. Queues are added with a generated PPD and a file device, so what a job
 * prints ends up as a PDF whose path output gives. Since jobs run in the scheduler's own time,
 * waitForJobs comes before reading results. stop ends the process and restores CUPS_SERVER, and
 * log gathers what went wrong on the way.
 */
#include "CupsScheduler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>
#include <functional>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#ifdef __linux__
#include <csignal>
#include <sys/prctl.h>
#endif

namespace printtest {

namespace {
// cupsd and lpadmin live in sbin, which a normal user's PATH may leave out.
QString program(const QString& name) {
    // PATH is searched first, then the two sbin folders. If neither has the program the bare name
    // is returned, so starting it fails and the caller reports that.
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
        return found;
    const QString inSbin =
        QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return inSbin.isEmpty() ? name : inSbin;
}

bool writeText(const QString& path, const QString& text) {
    QFile file(path);
    // Writing an empty text gives 0 and still counts as success; only a negative result is an
    // error. The flush makes a write that fails late, as on a full disk, show in the result.
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.flush();
}

bool waitUntil(const std::function<bool()>& done, int milliseconds) {
    // The condition is tried before the time is looked at, so it runs at least once. A condition
    // that is slow itself can stretch the wait past the limit.
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The scheduler itself prints nothing: its queues run pdftopdf, as a PDF printer's would, and their file
// device keeps what that filter made. %1: the default size; %2, %3: the printable areas of Letter and A4.
const char* const kPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ZTEST.PPD"
*Manufacturer: "Test"
*Product: "(Test PDF Queue)"
*ModelName: "Test PDF Queue"
*ShortNickName: "Test PDF Queue"
*NickName: "Test PDF Queue"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: %1
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: %1
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: %1
*ImageableArea Letter/US Letter: "%2"
*ImageableArea A4/A4: "%3"
*DefaultPaperDimension: %1
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
)ppd";

QString imageableArea(int margin, int width, int height) {
    // A PPD gives the area as left, bottom, right and top, measured from the lower left corner: a
    // margin of 18 on Letter gives "18 18 594 774".
    return QStringLiteral("%1 %1 %2 %3").arg(margin).arg(width - margin).arg(height - margin);
}
} // namespace

PrivateScheduler::PrivateScheduler() : folder_(QDir::tempPath() + QStringLiteral("/zendry-cups-XXXXXX")) {}

PrivateScheduler::~PrivateScheduler() {
    // Has to happen here, before the members go: the folder is deleted with folder_, and cupsd
    // still works in it until it is stopped.
    stop();
}

bool PrivateScheduler::start() {
    if (!folder_.isValid())
        return false;
    const QString root = folder_.path();
    socket_ = root + QStringLiteral("/cupsd.sock");
    // The system keeps a local socket's path in a fixed field of little more than 100 bytes. The
    // limit is in bytes, so the encoded path is measured and not the count of characters.
    if (socket_.toLocal8Bit().size() >= 100) {
        commandLog_ += QStringLiteral("socket path too long for a local socket: %1\n").arg(socket_);
        return false;
    }
    // As root, the filters run as CUPS's unprivileged user and must reach the spool inside this folder.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // mkpath creates missing parents as well, so "spool/tmp" makes the spool folder too.
    for (const char* sub : {"spool/tmp", "cache", "state", "ssl", "log", "ppd", "out"})
        QDir(root).mkpath(QLatin1String(sub));

    QString account;
    if (geteuid() == 0) {
        account = QStringLiteral("SystemGroup root\n");
    } else {
        // A scheduler of a normal user runs as that user: it may not switch to another one.
        const passwd* user = getpwuid(geteuid());
        // If the user or the group cannot be looked up, the account part stays empty and cupsd
        // falls back on its built-in names.
        const group* primary = getgrgid(getegid());
        if (user && primary)
            account =
                QStringLiteral("User %1\nGroup %2\nSystemGroup %2\n")
                    .arg(QString::fromLocal8Bit(user->pw_name), QString::fromLocal8Bit(primary->gr_name));
    }
    // FileDevice lets a queue write to a file, which addQueue depends on. The folders and logs
    // named here lie under the root, so a system scheduler on the same machine is not disturbed.
    const QString files = QStringLiteral("FileDevice Yes\n"
                                         "ServerRoot %1\n"
                                         "RequestRoot %1/spool\n"
                                         "TempDir %1/spool/tmp\n"
                                         "CacheDir %1/cache\n"
                                         "StateDir %1/state\n"
                                         "ServerKeychain %1/ssl\n"
                                         "ErrorLog %1/log/error_log\n"
                                         "AccessLog %1/log/access_log\n"
                                         "PageLog %1/log/page_log\n")
                              .arg(root) +
                          account;
    // An idle timeout of 0 keeps cupsd running between jobs. With abort-job a failing job ends and
    // is not retried or held, so waitForJobs can see it finish. The privacy lines leave titles and
    // attributes readable for jobs and jobAttributes.
    const QString conf = QStringLiteral("LogLevel info\n"
                                        "Listen %1\n"
                                        "Browsing No\n"
                                        "WebInterface No\n"
                                        "DefaultAuthType None\n"
                                        "IdleExitTimeout 0\n"
                                        "ErrorPolicy abort-job\n"
                                        "<Policy default>\n"
                                        "  JobPrivateAccess all\n"
                                        "  JobPrivateValues none\n"
                                        "  SubscriptionPrivateAccess all\n"
                                        "  SubscriptionPrivateValues none\n"
                                        "  <Limit All>\n"
                                        "    Order deny,allow\n"
                                        "  </Limit>\n"
                                        "</Policy>\n")
                             .arg(socket_);
    if (!writeText(root + QStringLiteral("/cups-files.conf"), files) ||
        !writeText(root + QStringLiteral("/cupsd.conf"), conf))
        return false;

    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to a file, which log can read at any time and which, unlike a pipe that nobody
    // empties, cannot fill up and block cupsd.
    cupsd_->setStandardOutputFile(root + QStringLiteral("/log/cupsd.out"));
#ifdef __linux__
    // Runs in the child before cupsd takes over: the kernel then sends SIGTERM if the thread that
    // started it dies, so a crashed test leaves no scheduler behind.
    cupsd_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // The option -f keeps cupsd in the foreground. Otherwise it would detach itself, and the
    // process held here would no longer be the scheduler that stop has to end.
    cupsd_->start(program(QStringLiteral("cupsd")),
                  {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                   QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    if (!cupsd_->waitForStarted(30000)) {
        commandLog_ += QStringLiteral("cupsd did not start (%1): install cups\n").arg(cupsd_->errorString());
        return false;
    }
    const QByteArray path = socket_.toLocal8Bit();
    const bool answers = waitUntil(
        [&] {
            if (cupsd_->state() == QProcess::NotRunning)
                return true;
            // A host name that begins with a slash is taken as a local socket. Each attempt gets
            // one second, and the connection is closed again because it only shows that cupsd is
            // listening.
            http_t* http = httpConnect2(path.constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                        1000, nullptr);
            if (!http)
                return false;
            httpClose(http);
            return true;
        },
        60000);
    // The wait also ends well when the process is gone, so the state is read once more to tell
    // that from an answer.
    if (!answers || cupsd_->state() == QProcess::NotRunning) {
        commandLog_ += QStringLiteral("cupsd did not answer on %1\n").arg(socket_);
        return false;
    }

    // Set only once cupsd has answered, so that stop after a failed start ends the process but
    // leaves the environment alone.
    pointed_ = true;
    hadServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    previousServer_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", path);
    // The user's own choice of printer would win over the scheduler's default.
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    cupsSetServer(nullptr); // forget a server read before: the next call reads CUPS_SERVER again
    return true;
}

void PrivateScheduler::stop() {
    // Makes a second call harmless: tests may stop the scheduler themselves, and TearDown and the
    // destructor call this again.
    if (!cupsd_)
        return;
    cupsd_->terminate();
    // cupsd gets 30 seconds to end by itself after SIGTERM before it is killed.
    if (!cupsd_->waitForFinished(30000)) {
        cupsd_->kill();
        cupsd_->waitForFinished(30000);
    }
    cupsd_.reset();
    if (!pointed_)
        return;
    pointed_ = false;
    if (hadServer_)
        qputenv("CUPS_SERVER", previousServer_);
    else
        qunsetenv("CUPS_SERVER");
    // Drops the private socket that the library remembers, so that its next call goes by the
    // restored environment.
    cupsSetServer(nullptr);
}

bool PrivateScheduler::run(const QString& name, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program(name), arguments);
    // After a minute the command counts as failed, and the QProcess kills it on leaving this
    // function.
    const bool finished = process.waitForFinished(60000);
    // Recorded for successes too, so the log shows the commands in the order they ran, each with
    // its output.
    commandLog_ += name + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                   QString::fromLocal8Bit(process.readAll()) + QLatin1Char('\n');
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PrivateScheduler::addQueue(const QString& name, int marginPoints, const QString& paperSize) {
    const QString ppd = folder_.filePath(QStringLiteral("ppd/%1.source.ppd").arg(name));
    // The three texts are filled in together, and each place marked %1 gets the paper size, so the
    // PPD's defaults agree with each other. Only the names Letter and A4 have entries to match.
    const QString text = QString::fromLatin1(kPpd).arg(paperSize, imageableArea(marginPoints, 612, 792),
                                                       imageableArea(marginPoints, 595, 842));
    return writeText(ppd, text) &&
           run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("file://") + output(name), QStringLiteral("-P"), ppd});
}

bool PrivateScheduler::setDefault(const QString& name) {
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

bool PrivateScheduler::removeQueue(const QString& name) {
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

bool PrivateScheduler::rejectJobs(const QString& name) {
    // The queue stays listed and can still be asked about its paper; only new jobs are turned
    // away.
    return run(QStringLiteral("cupsreject"), {name});
}

QString PrivateScheduler::output(const QString& name) const {
    // The same path that addQueue gives the queue as its device, so it can be asked for before
    // anything has been printed there.
    return folder_.filePath(QStringLiteral("out/%1.pdf").arg(name));
}

std::vector<CupsJob> PrivateScheduler::jobs(const QString& name) const {
    cups_job_t* list = nullptr;
    const QByteArray queue = name.toUtf8();
    // The 0 asks for the jobs of all users, and the last argument includes finished ones. On
    // failure the count is not positive, the loop is skipped, and a scheduler that cannot be
    // reached looks like one without jobs.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, queue.constData(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<CupsJob> jobs;
    for (int i = 0; i < count; ++i)
        jobs.push_back({list[i].id, QString::fromUtf8(list[i].title), static_cast<int>(list[i].state)});
    cupsFreeJobs(count, list);
    // Job numbers rise as jobs come in, so the result is in order of submission whatever order the
    // list had.
    std::sort(jobs.begin(), jobs.end(), [](const CupsJob& a, const CupsJob& b) { return a.id < b.id; });
    return jobs;
}

bool PrivateScheduler::waitForJobs(const QString& name, int count) const {
    // Slow machines take their time over a filter; a stuck job still ends the wait.
    return waitUntil(
        [&] {
            const std::vector<CupsJob> all = jobs(name);
            // The count has to be checked as well, because all_of is true for an empty list. The
            // states from cancelled upward are the final ones, including aborted and completed, so
            // a caller that needs success must look at the state itself.
            return static_cast<int>(all.size()) >= count &&
                   std::all_of(all.begin(), all.end(),
                               [](const CupsJob& job) { return job.state >= IPP_JSTATE_CANCELED; });
        },
        120000);
}

std::map<QString, QString> PrivateScheduler::jobAttributes(int id) const {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QStringLiteral("ipp://localhost/jobs/%1").arg(id).toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    std::map<QString, QString> attributes;
    // cupsDoRequest frees the request, so only the response is deleted below. Without a response
    // the loop has nothing to walk through and the map stays empty.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/");
    for (ipp_attribute_t* each = ippFirstAttribute(response); each; each = ippNextAttribute(response)) {
        // The separators between groups of attributes have no name and are skipped.
        if (!ippGetName(each))
            continue;
        char text[1024];
        // Writes any type of value as text and cuts it to the buffer, so a list of values arrives
        // as one string.
        ippAttributeString(each, text, sizeof text);
        attributes[QString::fromUtf8(ippGetName(each))] = QString::fromUtf8(text);
    }
    ippDelete(response);
    return attributes;
}

QString PrivateScheduler::log() const {
    QFile errors(folder_.filePath(QStringLiteral("log/error_log")));
    QFile out(folder_.filePath(QStringLiteral("log/cupsd.out")));
    // Works at any stage: the commands are held in memory, and a file that does not exist yet is
    // left out. The files outlast stop, since the folder goes only with this object.
    QString text = commandLog_;
    if (out.open(QIODevice::ReadOnly))
        text += QString::fromLocal8Bit(out.readAll());
    if (errors.open(QIODevice::ReadOnly))
        text += QString::fromLocal8Bit(errors.readAll().right(20000));
    return text;
}

} // namespace printtest
