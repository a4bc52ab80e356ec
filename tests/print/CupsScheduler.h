#pragma once

// A private CUPS scheduler for one test: its own folder, configuration and socket, queues whose file device
// keeps each job's PDF, and CUPS_SERVER pointing this process (and every program it starts) at it, so that
// nothing reaches a printer of the machine. It runs as the user running the test (as root, its filters run as
// CUPS's own unprivileged user), is stopped when the object goes, and dies with the test process if that ends
// first. Several can run at once: each listens only on its own socket.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

class QProcess;

namespace printtest {

struct CupsJob {
    int id = 0;
    QString title;
    int state = 0; // IPP job-state: 9 completed, 8 aborted, 7 cancelled
};

class PrivateScheduler {
public:
    PrivateScheduler();
    ~PrivateScheduler();
    PrivateScheduler(const PrivateScheduler&) = delete;
    PrivateScheduler& operator=(const PrivateScheduler&) = delete;

    // Writes the configuration, starts cupsd and waits until it answers. False, with the reason in log(),
    // when it does not.
    bool start();
    // Ends the scheduler and waits for it; CUPS_SERVER then leads nowhere. Done by the destructor too.
    void stop();

    // Adds an enabled queue through lpadmin, with a PPD for Letter and A4 (paperSize the default) whose
    // printable area lies marginPoints inside every edge, and a file device that keeps each job's output.
    bool addQueue(const QString& name, int marginPoints, const QString& paperSize = QStringLiteral("Letter"));
    bool setDefault(const QString& name);
    bool removeQueue(const QString& name);
    bool rejectJobs(const QString& name);

    // What the queue's file device wrote for its latest job.
    QString output(const QString& name) const;
    // Every job the queue has had, oldest first.
    std::vector<CupsJob> jobs(const QString& name) const;
    // Waits until the queue has count jobs and none of them is still pending or printing.
    bool waitForJobs(const QString& name, int count) const;
    // A job's attributes as text (a boolean as "true" or "false", a list joined by commas).
    std::map<QString, QString> jobAttributes(int id) const;

    // The scheduler's error log and what the commands of the fixture said, for a failure message.
    QString log() const;

private:
    bool run(const QString& program, const QStringList& arguments);

    QTemporaryDir folder_;
    QString socket_;
    std::unique_ptr<QProcess> cupsd_;
    bool pointed_ = false; // CUPS_SERVER leads here, and goes back to previousServer_ on stop
    QByteArray previousServer_;
    bool hadServer_ = false;
    QString commandLog_;
};

} // namespace printtest
