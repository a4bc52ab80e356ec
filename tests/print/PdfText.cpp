/*
 * Runs poppler's command line tools on a PDF and picks page counts, page sizes and word boxes out
 * of their text output with regular expressions. The page and word readers share one pdftotext
 * call form, while the line grouping works on words already read and starts no program. A tool
 * that fails gives the page count -1, but the lists merely come back with whatever output there
 * was, often empty.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <cmath>

namespace printtest {

namespace {
QString run(const QString& program, const QStringList& arguments, bool* ok = nullptr) {
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    // A run that takes over 60 seconds, crashes or exits with a code other than 0 is not ok;
    // callers that pass no flag cannot tell.
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString bboxHtml(const QString& path) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
}
} // namespace

int pdfPageCount(const QString& path) {
    bool ok = false;
    const QString info = run(QStringLiteral("pdfinfo"), {path}, &ok);
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(info);
    return ok && pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

std::vector<PdfPage> pdfPages(const QString& path) {
    std::vector<PdfPage> pages;
    static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    for (auto it = page.globalMatch(bboxHtml(path)); it.hasNext();) {
        const auto match = it.next();
        pages.push_back({match.captured(1).toDouble(), match.captured(2).toDouble()});
    }
    return pages;
}

std::vector<PdfWord> pdfWords(const QString& path) {
    std::vector<PdfWord> words;
    // A box may begin a hair outside the paper (a glyph drawn at the very edge, rounding of the ascent): it
    // is still a word on the page.
    static const QRegularExpression token(
        QStringLiteral("<page |<word xMin=\"(-?[\\d.]+)\" yMin=\"(-?[\\d.]+)\" xMax=\"(-?[\\d.]+)\" "
                       "yMax=\"(-?[\\d.]+)\">([^<]*)</word>"));
    int page = 0;
    for (auto it = token.globalMatch(bboxHtml(path)); it.hasNext();) {
        const auto match = it.next();
        // Page tags and words match in document order, so counting the tags gives the page of each
        // word that follows.
        if (match.captured(0) == QLatin1String("<page ")) {
            ++page;
            continue;
        }
        // Going through HTML turns entities back into characters, so "&amp;" is read as "&".
        words.push_back({page, match.captured(1).toDouble(), match.captured(2).toDouble(),
                         match.captured(3).toDouble(), match.captured(4).toDouble(),
                         QTextDocumentFragment::fromHtml(match.captured(5)).toPlainText()});
    }
    return words;
}

std::vector<std::vector<QString>> pdfLineStarts(const std::vector<PdfWord>& words) {
    // pdftotext gives the words in reading order: a new line begins where the top moves.
    std::vector<std::vector<QString>> pages;
    double top = -1000;
    for (const PdfWord& word : words) {
        // Pages without words get an empty entry when a later page has some: words on pages 1 and
        // 3 give three entries. Resetting the top makes the first word of a page start a line even
        // at the height of the last one.
        if (static_cast<int>(pages.size()) < word.page) {
            pages.resize(word.page);
            top = -1000;
        }
        // Tops within 2 points count as one line: 72.0 and 73.5 do, 72.0 and 85.8 do not.
        if (std::abs(word.yMin - top) > 2.0) {
            pages[word.page - 1].push_back(word.text);
            top = word.yMin;
        }
    }
    return pages;
}

} // namespace printtest
