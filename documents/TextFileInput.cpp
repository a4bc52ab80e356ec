#include "documents/TextFileInput.h"

#include "documents/TextCodec.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/ThreadsAtOnce.h"

#include <QFile>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace documents {

namespace {

// How much of a file is read, and decoded, at a time: small enough that the pieces in flight add little to
// the document's own memory, and that the first screen shows soon.
constexpr qint64 kReadPiece = 1 << 20;
// What the document takes for each byte of a text file, about, before its lines are known: two bytes a
// character and its paragraphs.
constexpr qint64 kMemoryPerFileByte = 4;
// And once they are: two bytes a character, and for each paragraph its entries in the document's tables
// of blocks and of runs (about 140 bytes) and what its layout keeps.
constexpr qint64 kMemoryPerCharacter = 2;
constexpr qint64 kMemoryPerParagraph = 160;
// The document counts its positions in 32 bits.
constexpr qint64 kLargestFile = (qint64{1} << 31) - (qint64{1} << 20);
// No UTF-8 character is longer.
constexpr qsizetype kLongestCharacter = 4;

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

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The file's bytes in pieces that each end before the lead byte of a character, so that valid UTF-8 stays
// valid piece by piece. Each piece is read straight into its own buffer, the few bytes held back from the
// piece before at its start. Empty after a read error.
std::vector<QByteArray> readPiecesInTurn(QFile& file) {
    std::vector<QByteArray> pieces;
    QByteArray carry;
    for (;;) {
        QByteArray piece(carry.size() + kReadPiece, Qt::Uninitialized);
        std::memcpy(piece.data(), carry.constData(), static_cast<size_t>(carry.size()));
        const qint64 got = file.read(piece.data() + carry.size(), kReadPiece);
        if (got < 0 || file.error() != QFileDevice::NoError)
            return {};
        piece.truncate(carry.size() + got);
        if (got == 0) {
            if (!piece.isEmpty())
                pieces.push_back(std::move(piece));
            return pieces;
        }
        const qsizetype reach = std::max<qsizetype>(0, piece.size() - kLongestCharacter);
        qsizetype cut = piece.size();
        while (cut > reach && isContinuationByte(piece[cut - 1]))
            --cut;
        if (cut > reach)
            --cut; // the lead byte itself, or an ASCII one, which moves along harmlessly
        else if (reach > 0)
            cut = piece.size(); // more continuation bytes than a character has: not UTF-8, any cut will do
        carry = piece.mid(cut);
        piece.truncate(cut);
        if (!piece.isEmpty())
            pieces.push_back(std::move(piece));
    }
}

// Calls work(i) for every i below count, on as many threads as the machine runs at once; each i once. What
// a call throws comes out here, once every thread has stopped.
template <class Work> void forEachAtOnce(std::size_t count, const Work& work) {
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i; (i = next++) < count;)
            work(i);
    };
    std::vector<std::future<void>> workers; // their destructors wait, so no thread outlives the call
    for (std::size_t i = 1; i < std::min(platform::threadsAtOnce(), count); ++i)
        workers.push_back(std::async(std::launch::async | std::launch::deferred, worker));
    worker();
    for (std::future<void>& other : workers)
        other.get();
}

#ifdef Q_OS_UNIX
// Reads size bytes at offset, unless the file ends or fails first; how many it read, or -1.
qint64 readAt(int handle, char* into, qint64 size, qint64 offset) {
    qint64 got = 0;
    while (got < size) {
        const ssize_t now = ::pread(handle, into + got, static_cast<size_t>(size - got), offset + got);
        if (now < 0 && errno == EINTR)
            continue;
        if (now < 0)
            return -1;
        if (now == 0)
            break;
        got += now;
    }
    return got;
}

// Where the piece meant to start at offset starts: at the lead byte of the character the offset falls in,
// so that valid UTF-8 stays valid piece by piece. Bytes that no character can hold are cut anywhere. -1 when
// the bytes there cannot be read.
qint64 pieceStart(int handle, qint64 offset) {
    char around[kLongestCharacter];
    const qint64 from = offset - (kLongestCharacter - 1);
    if (readAt(handle, around, kLongestCharacter, from) != kLongestCharacter)
        return -1;
    for (qsizetype at = kLongestCharacter - 1; at >= 0; --at)
        if (!isContinuationByte(around[at]))
            return from + at;
    return offset;
}

// The same pieces as readPiecesInTurn gives, or pieces cut at other edges that keep valid UTF-8 valid just
// as well, read on several threads at once: reading a large file is mostly the memory it fills. Nothing
// when some read fails or the file turns out to have another size than it had.
std::optional<std::vector<QByteArray>> readPiecesAtOnce(QFile& file) {
    const qint64 size = file.size();
    const int handle = file.handle();
    const auto count = static_cast<std::size_t>((size + kReadPiece - 1) / kReadPiece);
    // The edges first, a few bytes each: piece i is [edges[i], edges[i + 1]).
    std::vector<qint64> edges(count + 1);
    edges[count] = size;
    for (std::size_t i = 1; i < count; ++i)
        if ((edges[i] = pieceStart(handle, static_cast<qint64>(i) * kReadPiece)) < 0)
            return std::nullopt;
    std::vector<QByteArray> pieces(count);
    std::atomic<bool> failed{false};
    forEachAtOnce(count, [&](std::size_t i) {
        QByteArray piece(edges[i + 1] - edges[i], Qt::Uninitialized);
        if (readAt(handle, piece.data(), piece.size(), edges[i]) != piece.size())
            failed = true;
        else
            pieces[i] = std::move(piece);
    });
    char more;
    if (failed || file.size() != size || readAt(handle, &more, 1, size) != 0)
        return std::nullopt;
    return pieces;
}
#endif

std::vector<QByteArray> readPieces(QFile& file) {
#ifdef Q_OS_UNIX
    // Small files, and files that are not what their size says (those of /proc), are read in turn.
    if (file.size() >= 4 * kReadPiece && file.pos() == 0 && file.handle() >= 0 &&
        platform::threadsAtOnce() > 1)
        if (std::optional<std::vector<QByteArray>> pieces = readPiecesAtOnce(file))
            return std::move(*pieces);
#endif
    return readPiecesInTurn(file);
}

// The C library keeps memory of pieces this size once freed, for the next ones; handed back at once, what
// the pieces took does not add to the document's own at its peak.
void giveBackFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void refuse(platform::MessageBoxes& messageBoxes, const QString& path, const QString& reason) {
    messageBoxes.MsgBox(QStringLiteral("Could not open %1: %2.").arg(path, reason),
                        platform::vbOKOnly | platform::vbExclamation, platform::kApplicationTitle);
}

bool memoryIsThere(platform::MessageBoxes& messageBoxes, const QString& path, qint64 needed) {
    const qint64 available = availableMemory();
    if (available < 0 || needed <= available)
        return true;
    refuse(messageBoxes, path,
           QStringLiteral("it needs about %1 MB of memory, and %2 MB are free")
               .arg(needed >> 20)
               .arg(available >> 20));
    return false;
}

} // namespace

bool fitsInMemory(platform::MessageBoxes& messageBoxes, const QString& path, qint64 size) {
    if (size > kLargestFile) {
        refuse(messageBoxes, path,
               QStringLiteral("the editor holds at most %1 MB of text").arg(kLargestFile >> 20));
        return false;
    }
    return memoryIsThere(messageBoxes, path, size * kMemoryPerFileByte);
}

bool TextFileInput::fitsInMemory(platform::MessageBoxes& messageBoxes, const QString& path) const {
    // The file's bytes are held already, and let go while the document fills.
    const qint64 held = bytes_;
    const qint64 needed = characters_ * kMemoryPerCharacter + paragraphs_ * kMemoryPerParagraph;
    return memoryIsThere(messageBoxes, path, needed - held);
}

bool TextFileInput::read(QFile& file) {
    pieces_ = readPieces(file);
    if (file.error() != QFileDevice::NoError) {
        pieces_.clear();
        return false;
    }
    // UTF-16 is rare and its pieces are not cut for it: decoded whole. A file that only looks like it (an odd
    // length, half a surrogate pair) is read as any other.
    QByteArray start; // the pieces are cut for UTF-8, which may split a UTF-16 mark
    for (std::size_t i = 0; i < pieces_.size() && start.size() < 2; ++i)
        start += pieces_[i].left(2 - start.size());
    if (startsWithUtf16Mark(start)) {
        QByteArray bytes;
        for (QByteArray& piece : pieces_)
            bytes += std::exchange(piece, QByteArray());
        if (std::optional<DecodedText> utf16 = decodeUtf16(bytes)) {
            pieces_.clear();
            bytes_ = bytes.size();
            characters_ = utf16->text.size();
            paragraphs_ = utf16->text.count(u'\n') + utf16->text.count(u'\r') + 1;
            whole_ = std::move(utf16->text);
            encoding_ = utf16->encoding;
            lineEnds_ = utf16->lineEnds;
            return true;
        }
        pieces_.assign(1, std::move(bytes));
    }
    // Each piece is looked at on its own, on several threads at once, and the findings added up in order.
    std::vector<TextEncoding> encodings(pieces_.size());
    std::vector<LineEndTally> tallies(pieces_.size());
    forEachAtOnce(pieces_.size(), [&](std::size_t i) {
        encodings[i] = detectEncoding({pieces_[i]});
        tallies[i].add(pieces_[i]);
    });
    encoding_ = encodings.empty() ? detectEncoding({}) : encodings.front();
    if (std::find(encodings.begin(), encodings.end(), TextEncoding::Windows1252) != encodings.end())
        encoding_ = TextEncoding::Windows1252;
    LineEndTally lineEnds;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        lineEnds.add(tallies[i]);
        bytes_ += pieces_[i].size();
    }
    lineEnds_ = lineEnds.style();
    characters_ = bytes_; // at most
    paragraphs_ = lineEnds.paragraphEnds() + 1;
    return true;
}

std::future<QString> TextFileInput::decodeAhead(std::size_t index) {
    QByteArray bytes = std::exchange(pieces_[index], QByteArray());
    // The text's memory is taken here rather than on the decoding thread: there the C library would keep
    // an arena of its own, which would add to the peak.
    QString text(bytes.size() + 1, Qt::Uninitialized);
    // Where no thread can be had, the piece is decoded when it is asked for.
    return std::async(std::launch::async | std::launch::deferred,
                      [bytes = std::move(bytes), text = std::move(text), encoding = encoding_,
                       first = index == 0]() mutable {
                          decodeTextPieceInto(bytes, encoding, first, text);
                          return std::move(text);
                      });
}

QString TextFileInput::next() {
    giveBackFreedMemory();
    if (!whole_.isEmpty())
        return std::exchange(whole_, QString());
    while (next_ < pieces_.size()) {
        std::future<QString> current = ahead_.valid() ? std::move(ahead_) : decodeAhead(next_);
        if (++next_ < pieces_.size())
            ahead_ = decodeAhead(next_);
        QString text = current.get();
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

double TextFileInput::done() const {
    if (pieces_.empty())
        return whole_.isEmpty() ? 1.0 : 0.0;
    return static_cast<double>(next_) / static_cast<double>(pieces_.size());
}

} // namespace documents
