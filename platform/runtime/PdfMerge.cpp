/*
 * Joins PDF files by copying their objects under new numbers, leaving page content as it is.
 * readPart loads a part whole, cuts it into objects by its cross-reference table and finds its
 * page list. mergePdfFiles passes those objects through one Writer, which counts bytes so that it
 * knows where each object begins, and ends with a single catalogue, page tree and table. A
 * reference has to move by the same amount as the object it names, or it would point into another
 * part.
 */
#include "platform/runtime/PdfMerge.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace platform {

namespace {
struct Part {
    QByteArray data;
    // Ordered by number, so that the last key is the highest one; mergePdfFiles moves its base on
    // by that. The end is exclusive.
    std::map<int, std::pair<qsizetype, qsizetype>> objects; // number: where it begins and ends
    int info = 0;
    int root = 0;
    int pages = 0;
    std::vector<int> kids;
};

// The number of the object a dictionary entry such as "/Root 2 0 R" refers to; 0 when there is none.
int reference(const QByteArray& text, const char* key) {
    // Whitespace and a number must follow the key, so "/Type /Pages" does not match "/Pages" while
    // "/Pages 3 0 R" gives 3.
    const QRegularExpression pattern(QLatin1String(key) + QStringLiteral("\\s+(\\d+)\\s+0\\s+R"));
    const auto match = pattern.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The object's text before its stream, if it has one.
QByteArray dictionaryOf(const QByteArray& object) {
    // The 2 keeps the closing ">>" with the dictionary. What is left then starts at the line break
    // before "stream", and the caller appends it unchanged.
    const qsizetype stream = object.indexOf(">>\nstream\n");
    return stream < 0 ? object : object.left(stream + 2);
}

std::optional<Part> readPart(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Part part;
    part.data = file.readAll();
    const QByteArray& data = part.data;
    // The last occurrence counts, since the same word could also turn up inside a stream.
    const qsizetype startxref = data.lastIndexOf("startxref");
    if (startxref < 0)
        return std::nullopt;
    bool ok = false;
    const qsizetype xref =
        data.mid(startxref + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= startxref || !data.mid(xref).startsWith("xref"))
        return std::nullopt;
    // Each object runs from its own offset to the next one's, the last to the table.
    const QList<QByteArray> lines = data.mid(xref, startxref - xref).split('\n');
    const QList<QByteArray> header = lines.value(1).trimmed().split(' ');
    if (header.size() != 2 || header[0] != "0")
        return std::nullopt;
    const int count = header[1].toInt();
    std::vector<std::pair<qsizetype, int>> offsets;
    for (int number = 1; number < count; ++number) {
        const QList<QByteArray> entry = lines.value(2 + number).trimmed().split(' ');
        if (entry.size() != 3)
            return std::nullopt;
        if (entry[2] == "n")
            offsets.emplace_back(entry[0].toLongLong(), number);
    }
    // Numbers need not follow file order, and an object's end is known only from its neighbour.
    // With offsets 900 and 15 and the table at 1400, the extents are 15 to 900 and 900 to 1400.
    std::sort(offsets.begin(), offsets.end());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const qsizetype begin = offsets[i].first;
        const qsizetype end = i + 1 < offsets.size() ? offsets[i + 1].first : xref;
        const QByteArray opening = QByteArray::number(offsets[i].second) + " 0 obj";
        if (begin <= 0 || end > xref || !data.mid(begin, end - begin).startsWith(opening))
            return std::nullopt;
        part.objects[offsets[i].second] = {begin, end};
    }
    const QByteArray trailer = data.mid(xref, startxref - xref);
    part.info = reference(trailer, "/Info");
    part.root = reference(trailer, "/Root");
    const auto object = [&part](int number) {
        const auto found = part.objects.find(number);
        return found == part.objects.end()
                   ? QByteArray()
                   : part.data.mid(found->second.first, found->second.second - found->second.first);
    };
    // A missing catalogue gives empty text and so page tree 0, which the test below rejects.
    part.pages = reference(object(part.root), "/Pages");
    const QByteArray pages = object(part.pages);
    const qsizetype kidsAt = pages.indexOf("/Kids");
    const qsizetype open = pages.indexOf('[', kidsAt);
    const qsizetype close = pages.indexOf(']', open);
    if (part.pages == 0 || kidsAt < 0 || open < 0 || close < 0)
        return std::nullopt;
    static const QRegularExpression kid(QStringLiteral("(\\d+)\\s+0\\s+R"));
    // The kids are taken as the pages themselves, in order: mergePdfFiles counts one page for
    // each, so the page tree has to be flat.
    for (auto it = kid.globalMatch(QString::fromLatin1(pages.mid(open, close - open))); it.hasNext();) {
        const int number = it.next().captured(1).toInt();
        if (!part.objects.count(number))
            return std::nullopt;
        part.kids.push_back(number);
    }
    return part;
}

class Writer {
public:
    explicit Writer(QFile& file) : file_(file) {}

    bool write(const QByteArray& bytes) {
        // Equals the file position only while every byte goes through here, starting from an empty
        // file.
        written_ += bytes.size();
        return file_.write(bytes) == bytes.size();
    }
    bool object(int number, const QByteArray& body) {
        // Recorded before the write, because the table must point at the object's number, not at
        // its body.
        offsets_[number] = written_;
        return write(QByteArray::number(number) + " 0 obj\n" + body);
    }
    bool finish(int info, int root) {
        const qsizetype xref = written_;
        // One more than the highest number. With objects 1, 2, 3 and 7 the size is 8, and 4 to 6
        // become free entries; such gaps arise where a part's own catalogue or page tree is left
        // out.
        const int size = offsets_.empty() ? 1 : offsets_.rbegin()->first + 1;
        QByteArray table = "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
        for (int number = 1; number < size; ++number) {
            const auto found = offsets_.find(number);
            // Each entry is exactly 20 bytes, space and line break included, because readers find
            // an entry by its position.
            table += found == offsets_.end()
                         ? QByteArray("0000000000 65535 f \n")
                         : QByteArray::number(found->second).rightJustified(10, '0') + " 00000 n \n";
        }
        table += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Info " + QByteArray::number(info) +
                 " 0 R\n/Root " + QByteArray::number(root) + " 0 R\n>>\nstartxref\n" +
                 QByteArray::number(xref) + "\n%%EOF\n";
        return write(table);
    }

private:
    QFile& file_;
    qsizetype written_ = 0;
    std::map<int, qsizetype> offsets_;
};
} // namespace

bool mergePdfFiles(const QStringList& parts, const QString& target) {
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    Writer writer(out);
    const auto fail = [&out] {
        out.close();
        out.remove();
        return false;
    };
    // The four bytes above 127 mark the file as binary for programs that would otherwise treat it
    // as text.
    if (!writer.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"))
        return fail();
    // The merged file's own objects come first; each part's follow, renumbered past the ones before.
    constexpr int kInfo = 1, kRoot = 2, kPages = 3;
    int base = kPages;
    QByteArray kids;
    int pageCount = 0;
    bool infoMissing = true;
    static const QRegularExpression ref(QStringLiteral("(\\d+)(\\s+0\\s+R)"));
    for (qsizetype index = 0; index < parts.size(); ++index) {
        const std::optional<Part> part = readPart(parts[index]);
        if (!part)
            return fail();
        if (part->objects.empty())
            return fail();
        if (index == 0)
            infoMissing = part->info == 0 || !part->objects.count(part->info);
        // If the first part's highest number is 12, its objects get 3 + 12 = 15 at most, and the
        // next part's object 1 becomes 16.
        const int next = base + part->objects.rbegin()->first;
        for (const auto& [number, extent] : part->objects) {
            // Catalogue and page tree are replaced by the merged ones, and only the first part's
            // info object survives. Two catalogues would leave pages hanging from a tree nobody
            // reads.
            if (number == part->root || number == part->pages || number == part->info) {
                if (!(index == 0 && number == part->info))
                    continue;
            }
            QByteArray object = part->data.mid(extent.first, extent.second - extent.first);
            const QByteArray dictionary = dictionaryOf(object);
            // References outside streams only: a stream's bytes are copied as they are.
            QString text = QString::fromLatin1(dictionary.mid(dictionary.indexOf(" obj") + 4));
            QString renumbered;
            qsizetype last = 0;
            // Text between references is copied verbatim. With base 15 and page tree 2, "/Contents
            // 5 0 R" becomes "/Contents 20 0 R", while "/Parent 2 0 R" becomes "/Parent 3 0 R",
            // the merged tree.
            for (auto it = ref.globalMatch(text); it.hasNext();) {
                const auto match = it.next();
                const int old = match.captured(1).toInt();
                const int now = old == part->pages ? kPages : base + old;
                renumbered += QStringView(text).mid(last, match.capturedStart() - last);
                renumbered += QString::number(now) + match.captured(2);
                last = match.capturedEnd();
            }
            renumbered += QStringView(text).mid(last);
            const int numberNow = number == part->info ? kInfo : base + number;
            if (!writer.object(numberNow, renumbered.toLatin1() + object.mid(dictionary.size())))
                return fail();
        }
        for (const int kid : part->kids)
            kids += QByteArray::number(base + kid) + " 0 R\n";
        pageCount += static_cast<int>(part->kids.size());
        base = next;
    }
    // The trailer always names object 1, so an empty one stands in when the first part has none.
    if (infoMissing && !writer.object(kInfo, "<<\n>>\nendobj\n"))
        return fail();
    // The table comes last, as it needs the offset of each object; the flush makes buffered write
    // errors show before success is decided.
    const bool written = writer.object(kRoot, "<<\n/Type /Catalog\n/Pages 3 0 R\n>>\nendobj\n") &&
                         writer.object(kPages, "<<\n/Type /Pages\n/Kids \n[\n" + kids + "]\n/Count " +
                                                   QByteArray::number(pageCount) +
                                                   "\n/ProcSet [/PDF /Text /ImageB /ImageC]\n>>\nendobj\n") &&
                         writer.finish(kInfo, kRoot) && out.flush();
    if (!written)
        return fail();
    out.close();
    return out.error() == QFileDevice::NoError;
}

} // namespace platform
