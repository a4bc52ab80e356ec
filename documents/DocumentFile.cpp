#include "documents/DocumentFile.h"

#include "documents/DocumentSession.h"
#include "documents/SafeFileWriter.h"
#include "documents/TextCodec.h"
#include "documents/WindowTitle.h"
#include "documents/WriteFailure.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/rtf/RtfReader.h"
#include "platform/runtime/LongWork.h"
#include "platform/runtime/MessageBox.h"

#include <QFile>
#include <QFileInfo>
#include <QTextEdit>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

namespace documents::DocumentFile {

namespace {

// How much of a file is read, and decoded, at a time.
constexpr qint64 kReadPiece = 4 << 20;
// What the document takes for each byte of a text file, about: two bytes a character and its paragraphs.
constexpr qint64 kMemoryPerFileByte = 4;
// The document counts its positions in 32 bits.
constexpr qint64 kLargestFile = (qint64{1} << 31) - (qint64{1} << 20);

// Bytes of memory the system can still give, or -1 where it does not tell.
qint64 availableMemory() {
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : info.readAll().split('\n'))
        if (line.startsWith("MemAvailable:"))
            return line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// A file the machine cannot hold is refused before any of it is read.
bool fitsInMemory(platform::MessageBoxes& messageBoxes, const QString& path, qint64 size) {
    const qint64 needed = size * kMemoryPerFileByte;
    const qint64 available = availableMemory();
    if (size <= kLargestFile && (available < 0 || needed <= available))
        return true;
    const QString reason =
        size > kLargestFile ? QStringLiteral("the editor holds at most %1 MB of text").arg(kLargestFile >> 20)
                            : QStringLiteral("it needs about %1 MB of memory, and %2 MB are free")
                                  .arg(needed >> 20)
                                  .arg(available >> 20);
    messageBoxes.MsgBox(QStringLiteral("Could not open %1: %2.").arg(path, reason),
                        platform::vbOKOnly | platform::vbExclamation, platform::kApplicationTitle);
    return false;
}

// The file's bytes in pieces that each end before the lead byte of a character, so that valid UTF-8 stays
// valid piece by piece. Empty after a read error.
std::vector<QByteArray> readPieces(QFile& file) {
    std::vector<QByteArray> pieces;
    QByteArray piece;
    for (;;) {
        QByteArray more = file.read(kReadPiece);
        if (file.error() != QFileDevice::NoError)
            return {};
        piece += more;
        if (more.isEmpty()) {
            if (!piece.isEmpty())
                pieces.push_back(std::move(piece));
            return pieces;
        }
        qsizetype cut = piece.size();
        while (cut > 0 && (static_cast<unsigned char>(piece[cut - 1]) & 0xC0) == 0x80)
            --cut;
        if (cut > 0)
            --cut; // the lead byte itself, or an ASCII one, which moves along harmlessly
        if (cut == 0)
            continue;
        QByteArray rest = piece.mid(cut);
        piece.truncate(cut);
        pieces.push_back(std::move(piece));
        piece = std::move(rest);
    }
}

// The C library keeps memory of pieces this size once freed, for the next ones; handed back at once, what
// the pieces took does not add to the document's own at its peak.
void giveBackFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

bool ReadTextFile(DocumentSession& session, const QString& path) {
    // Only plain files: a folder has no text, and a pipe or a device could keep the read waiting forever.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !fitsInMemory(session.messageBoxes(), path, file.size()))
        return false;
    std::vector<QByteArray> pieces = readPieces(file);
    if (file.error() != QFileDevice::NoError)
        return false; // nothing has changed yet
    // UTF-16 is rare and its pieces are not cut for it: decoded whole. A file that only looks like it (an odd
    // length, half a surrogate pair) is read as any other.
    std::optional<DecodedText> utf16;
    QByteArray start; // the pieces are cut for UTF-8, which may split a UTF-16 mark
    for (std::size_t i = 0; i < pieces.size() && start.size() < 2; ++i)
        start += pieces[i].left(2 - start.size());
    if (startsWithUtf16Mark(start)) {
        QByteArray bytes;
        for (QByteArray& piece : pieces)
            bytes += std::exchange(piece, QByteArray());
        utf16 = decodeUtf16(bytes);
        pieces.assign(1, utf16 ? QByteArray() : std::move(bytes));
    }
    // The whole file is read and its encoding known before the document changes; the text then goes in a
    // piece at a time, each piece's bytes let go once it is in, so that the file's text is never held twice.
    const TextEncoding encoding = utf16 ? utf16->encoding : detectEncoding(pieces);
    LineEndTally lineEnds;
    for (const QByteArray& piece : pieces)
        lineEnds.add(piece);
    std::size_t next = 0;
    platform::LongWork work(session.control().widget()->window(), QStringLiteral("Opening"));
    const auto between = [&] { work.step(static_cast<double>(next) / static_cast<double>(pieces.size())); };
    session.control().setTextInPieces(
        [&] {
            giveBackFreedMemory();
            if (utf16)
                return next++ == 0 ? std::exchange(utf16->text, QString()) : QString();
            while (next < pieces.size()) {
                const bool first = next == 0;
                QString text = decodeTextPiece(std::exchange(pieces[next++], QByteArray()), encoding, first);
                if (!text.isEmpty())
                    return text;
            }
            return QString();
        },
        between);
    session.document().encoding = encoding;
    session.document().lineEnds = utf16 ? utf16->lineEnds : lineEnds.style();
    session.document().isRtf = false;
    session.setCaption(fileTitle(path));
    return true;
}

namespace {

// Streams the editor's text to path in the given form. When Windows-1252 cannot hold the text, nothing is
// saved and *fitted is false.
bool writeText(const platform::RichTextBox& box, const QString& path, TextEncoding encoding,
               LineEndStyle lineEnds, QString* reason, bool* fitted, platform::LongWork& work) {
    const double length = std::max<double>(1, static_cast<double>(box.TextLength()));
    double done = 0;
    std::atomic<bool> fits{true};
    const auto encode = [&](QString piece) {
        QByteArray bytes;
        if (!encodeTextPiece(std::move(piece), encoding, lineEnds, &bytes))
            fits = false;
        return bytes;
    };
    const bool written = writeFileSafely(
        path,
        [&](const ByteSink& sink) {
            const QByteArray lineEnd = lineEndBytes(encoding, lineEnds);
            bool endsInLineEnd = true; // an empty text gains no line end
            const auto take = [&](const QByteArray& bytes) {
                if (!bytes.isEmpty())
                    endsInLineEnd = bytes.endsWith(lineEnd);
                done += static_cast<double>(bytes.size());
                work.step(done / length);
                return fits && sink(bytes);
            };
            if (!sink(textFileStart(encoding)) || !box.TextLfPieces(encode, take) || !fits)
                return false;
            // One line end only when the text lacks one, so that an unedited file saves byte for byte.
            return endsInLineEnd || sink(lineEnd);
        },
        reason);
    *fitted = fits;
    return written;
}

} // namespace

bool WriteTextFile(DocumentSession& session, const QString& path) {
    DocumentState& document = session.document();
    QString reason;
    TextEncoding encoding = document.encoding;
    bool fitted = true;
    platform::LongWork work(session.control().widget()->window(), QStringLiteral("Saving"));
    bool written = writeText(session.control(), path, encoding, document.lineEnds, &reason, &fitted, work);
    if (!fitted) {
        // The text no longer fits its code page: UTF-8 rather than lose characters.
        encoding = TextEncoding::Utf8;
        written = writeText(session.control(), path, encoding, document.lineEnds, &reason, &fitted, work);
    }
    if (!written) {
        reportWriteFailure(session.messageBoxes(), path, reason);
        return false;
    }
    document.encoding = encoding;
    document.isRtf = false;
    session.setCaption(path);
    return true;
}

bool WriteRtfFile(DocumentSession& session, const QString& path) {
    QString reason;
    platform::LongWork work(session.control().widget()->window(), QStringLiteral("Saving"));
    const QByteArray rtf = session.control().TextRTF([&work](double done) { work.step(done); });
    if (!writeFileSafely(path, rtf + "\r\n", &reason)) {
        reportWriteFailure(session.messageBoxes(), path, reason);
        return false;
    }
    session.document().isRtf = true;
    return true;
}

void ReadRtfFile(DocumentSession& session, const QString& path) {
    platform::LongWork work(session.control().widget()->window(), QStringLiteral("Opening"));
    session.control().LoadFile(path, 0, [&work](double done) { work.step(done); });
    // Saved as plain text later, it is a new plain-text document, not one in the form of the file before it.
    session.document().encoding = TextEncoding::Utf8;
    session.document().lineEnds = kNewDocumentLineEnds;
    session.document().isRtf = true;
    session.setCaption(fileTitle(path));
}

bool IsRtfFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && platform::rtf::isRtf(file.read(5));
}

} // namespace documents::DocumentFile
