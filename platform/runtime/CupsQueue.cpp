#include "platform/runtime/CupsQueue.h"

#include "platform/runtime/LibraryCalls.h"
#include "platform/runtime/Twips.h"

#include <QFile>
#include <QSizeF>

#include <cups/cups.h>

#include <memory>

namespace platform {

namespace {

// libcups is loaded on the first use of a queue: linked in, it and what it loads in turn (GnuTLS, Kerberos,
// Avahi) would lengthen every start-up, printing or not.
struct Cups {
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsCopyDestInfo) copyDestInfo = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsFreeDestInfo) freeDestInfo = nullptr;
    decltype(&::cupsGetOption) getOption = nullptr;
    decltype(&::cupsFindDestDefault) findDestDefault = nullptr;
    decltype(&::ippGetString) ippGetString = nullptr;
    decltype(&::cupsGetDestMediaByName) getDestMediaByName = nullptr;
    decltype(&::cupsGetDestMediaDefault) getDestMediaDefault = nullptr;
    decltype(&::cupsAddOption) addOption = nullptr;
    decltype(&::cupsFreeOptions) freeOptions = nullptr;
    decltype(&::cupsCreateDestJob) createDestJob = nullptr;
    decltype(&::cupsStartDestDocument) startDestDocument = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::cupsFinishDestDocument) finishDestDocument = nullptr;
    decltype(&::cupsCancelDestJob) cancelDestJob = nullptr;
};

// The library's calls, or nothing when it is not installed (then there is no queue).
const Cups* cups() {
    static const Cups* const loaded = []() -> const Cups* {
        static Cups calls;
        LibraryCalls resolve(QStringLiteral("cups"), 2);
        resolve(calls.getNamedDest, "cupsGetNamedDest");
        resolve(calls.copyDestInfo, "cupsCopyDestInfo");
        resolve(calls.freeDests, "cupsFreeDests");
        resolve(calls.freeDestInfo, "cupsFreeDestInfo");
        resolve(calls.getOption, "cupsGetOption");
        resolve(calls.findDestDefault, "cupsFindDestDefault");
        resolve(calls.ippGetString, "ippGetString");
        resolve(calls.getDestMediaByName, "cupsGetDestMediaByName");
        resolve(calls.getDestMediaDefault, "cupsGetDestMediaDefault");
        resolve(calls.addOption, "cupsAddOption");
        resolve(calls.freeOptions, "cupsFreeOptions");
        resolve(calls.createDestJob, "cupsCreateDestJob");
        resolve(calls.startDestDocument, "cupsStartDestDocument");
        resolve(calls.writeRequestData, "cupsWriteRequestData");
        resolve(calls.finishDestDocument, "cupsFinishDestDocument");
        resolve(calls.cancelDestJob, "cupsCancelDestJob");
        return resolve.ok() ? &calls : nullptr;
    }();
    return loaded;
}

struct FreeDest {
    void operator()(cups_dest_t* dest) const { cups()->freeDests(1, dest); }
};
struct FreeDestInfo {
    void operator()(cups_dinfo_t* info) const { cups()->freeDestInfo(info); }
};

// A queue and what its scheduler says it supports. Every call goes to the scheduler of CUPS_HTTP_DEFAULT
// (CUPS_SERVER, the client configuration, or the local one), never to a printer's own address.
struct Destination {
    std::unique_ptr<cups_dest_t, FreeDest> dest;
    std::unique_ptr<cups_dinfo_t, FreeDestInfo> info;
};

std::optional<Destination> lookUp(const QString& name) {
    const Cups* const calls = cups();
    if (!calls)
        return std::nullopt;
    const QByteArray encoded = name.toUtf8();
    Destination found;
    found.dest.reset(
        calls->getNamedDest(CUPS_HTTP_DEFAULT, name.isEmpty() ? nullptr : encoded.constData(), nullptr));
    if (!found.dest)
        return std::nullopt;
    found.info.reset(calls->copyDestInfo(CUPS_HTTP_DEFAULT, found.dest.get()));
    if (!found.info)
        return std::nullopt;
    return found;
}

// libcups measures media in hundredths of a millimetre.
constexpr double kHundredthsPerInch = 2540;

// The media the user chose for the queue (lpoptions), else the queue's own default. cupsGetDestMediaDefault
// would not do: it falls back to Letter without asking the queue.
QByteArray defaultMediaName(const Destination& queue) {
    if (const char* chosen = cups()->getOption("media", queue.dest->num_options, queue.dest->options))
        return chosen;
    if (ipp_attribute_t* media =
            cups()->findDestDefault(CUPS_HTTP_DEFAULT, queue.dest.get(), queue.info.get(), "media"))
        if (const char* name = cups()->ippGetString(media, 0, nullptr))
            return name;
    return {};
}

bool succeeded(ipp_status_t status) {
    return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}
} // namespace

std::optional<CupsQueue> findCupsQueue(const QString& name) {
    const std::optional<Destination> found = lookUp(name);
    if (!found)
        return std::nullopt;
    CupsQueue queue;
    queue.name = QString::fromUtf8(found->dest->name);
    cups_size_t size{};
    const QByteArray media = defaultMediaName(*found);
    const bool known = (!media.isEmpty() &&
                        cups()->getDestMediaByName(CUPS_HTTP_DEFAULT, found->dest.get(), found->info.get(),
                                                   media.constData(), CUPS_MEDIA_FLAGS_DEFAULT, &size)) ||
                       cups()->getDestMediaDefault(CUPS_HTTP_DEFAULT, found->dest.get(), found->info.get(),
                                                   CUPS_MEDIA_FLAGS_DEFAULT, &size);
    if (!known || size.width <= 0 || size.length <= 0) {
        // A queue that names no media: the paper the program's margins were made for.
        queue.paper = QPageSize(QPageSize::Letter);
        return queue;
    }
    const auto points = [](int hundredths) { return hundredths * 72.0 / kHundredthsPerInch; };
    const auto twips = [](int hundredths) { return hundredths * kTwipsPerInch / kHundredthsPerInch; };
    queue.paper = QPageSize(QSizeF(points(size.width), points(size.length)), QPageSize::Point, QString(),
                            QPageSize::ExactMatch);
    queue.unprintableTwips =
        QMarginsF(twips(size.left), twips(size.top), twips(size.right), twips(size.bottom));
    // The default by the name the queue gave it: the size found may be a variant of it (a borderless one).
    queue.media = QString::fromUtf8(media.isEmpty() ? QByteArray(size.media) : media);
    return queue;
}

bool printPdfFile(const CupsQueue& queue, const QString& pdfFile, const QString& title) {
    QFile file(pdfFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<Destination> found = lookUp(queue.name);
    if (!found)
        return false;
    cups_dest_t* dest = found->dest.get();
    cups_dinfo_t* info = found->info.get();
    const Cups& calls = *cups();

    // The page already stands on the queue's media with its margins measured from the paper's edges: a filter
    // that fitted it into the printable area would shrink and shift it. fit-to-page is for older filters.
    cups_option_t* options = nullptr;
    int count = calls.addOption("print-scaling", "none", 0, &options);
    count = calls.addOption("fit-to-page", "false", count, &options);
    const QByteArray media = queue.media.toUtf8();
    if (!media.isEmpty())
        count = calls.addOption("media", media.constData(), count, &options);
    const QByteArray name = title.toUtf8();
    int job = 0;
    const ipp_status_t created =
        calls.createDestJob(CUPS_HTTP_DEFAULT, dest, info, &job, name.constData(), count, options);
    calls.freeOptions(count, options);
    if (!succeeded(created) || job <= 0)
        return false;

    bool sent = calls.startDestDocument(CUPS_HTTP_DEFAULT, dest, info, job, name.constData(), CUPS_FORMAT_PDF,
                                        0, nullptr, 1) == HTTP_STATUS_CONTINUE;
    if (sent) {
        char buffer[64 * 1024];
        for (qint64 read; sent && (read = file.read(buffer, sizeof buffer)) != 0;)
            sent = read > 0 && calls.writeRequestData(CUPS_HTTP_DEFAULT, buffer, static_cast<size_t>(read)) ==
                                   HTTP_STATUS_CONTINUE;
        sent = succeeded(calls.finishDestDocument(CUPS_HTTP_DEFAULT, dest, info)) && sent;
    }
    // A job created but not given its whole document would wait in the queue for ever.
    if (!sent)
        calls.cancelDestJob(CUPS_HTTP_DEFAULT, dest, job);
    return sent;
}

} // namespace platform
