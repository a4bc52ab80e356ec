#include "documents/DocumentFile.h"

#include "documents/DocumentSession.h"
#include "documents/SafeFileWriter.h"
#include "documents/TextCodec.h"
#include "documents/TextFileInput.h"
#include "documents/WindowTitle.h"
#include "documents/WriteFailure.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/rtf/RtfReader.h"
#include "platform/runtime/LongWork.h"

#include <QFile>
#include <QFileInfo>
#include <QTextEdit>

#include <algorithm>
#include <atomic>
#include <utility>

namespace documents::DocumentFile {

bool ReadTextFile(DocumentSession& session, const QString& path) {
    // Only plain files: a folder has no text, and a pipe or a device could keep the read waiting forever.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !fitsInMemory(session.messageBoxes(), path, file.size()))
        return false;
    TextFileInput input;
    if (!input.read(file) || !input.fitsInMemory(session.messageBoxes(), path))
        return false; // nothing has changed yet
    platform::LongWork work(session.control().widget()->window(), QStringLiteral("Opening"));
    session.control().setTextInPieces([&] { return input.next(); }, [&] { work.step(input.done()); });
    session.document().encoding = input.encoding();
    session.document().lineEnds = input.lineEnds();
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
