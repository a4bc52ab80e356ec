#pragma once

// The print queues of the system's CUPS scheduler (or of the one CUPS_SERVER names), reached through libcups:
// which queue, on which paper, and the hand-over of a finished PDF document as one job.

#include <QMarginsF>
#include <QPageSize>
#include <QString>

#include <optional>

namespace platform {

struct CupsQueue {
    QString name;
    // The queue's default media, and the distances of its printable area from the paper's edges (left, top,
    // right, bottom), in twips.
    QPageSize paper;
    QMarginsF unprintableTwips;
    // That media's name as the queue knows it, asked for with every job; empty when the queue names none.
    QString media;
};

// The queue of that name, or the user's default queue when the name is empty; nothing where there is no such
// queue or no scheduler answers.
std::optional<CupsQueue> findCupsQueue(const QString& name);

// Sends the PDF file to the queue as one job titled title, printed at its actual size on the queue's default
// media. False when the scheduler refuses the job or the queue is gone; nothing of it is left queued then.
bool printPdfFile(const CupsQueue& queue, const QString& pdfFile, const QString& title);

} // namespace platform
