// The document builder puts a paragraph's runs into the document in one step; the document must be the one
// that inserting the same runs one by one through QTextCursor makes, and stay sound under later edits.
#include "platform/rtf/RtfDocumentBuilder.h"
#include "platform/rtf/RtfParser.h"
#include "platform/rtf/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "support/RandomEdits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

namespace {

using platform::rtf::ParsedDocument;

// The same document the slow and obvious way: every run through the cursor, every paragraph a new block.
void buildRunByRun(const ParsedDocument& parsed, QTextDocument& doc) {
    doc.setUndoRedoEnabled(false);
    doc.clear();
    QTextCursor cursor(&doc);
    const auto& paragraphs = parsed.paragraphs;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const auto& para = paragraphs[i];
        const size_t endRun = i + 1 < paragraphs.size() ? paragraphs[i + 1].firstRun : parsed.runs.size();
        const auto& mark = endRun > para.firstRun ? parsed.runs[para.firstRun].format : para.mark;
        const QTextBlockFormat block = platform::rtf::blockFormatOf(para.align);
        const QTextCharFormat markFormat = platform::rtf::charFormatOf(parsed, mark);
        if (i == 0) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(markFormat);
        } else {
            cursor.insertBlock(block, markFormat);
        }
        for (size_t r = para.firstRun; r < endRun; ++r) {
            const auto& run = parsed.runs[r];
            cursor.insertText(parsed.text.mid(run.start, run.length),
                              platform::rtf::charFormatOf(parsed, run.format));
        }
    }
    doc.setUndoRedoEnabled(true);
}

std::string formatOf(const QTextCharFormat& format) {
    std::ostringstream out;
    out << format.fontFamilies().toStringList().join(',').toStdString() << ' ' << format.fontPointSize()
        << ' ' << format.fontWeight() << ' ' << format.fontItalic() << ' ' << format.underlineStyle() << ' '
        << format.fontStrikeOut() << ' ' << format.foreground().color().name().toStdString() << ' '
        << format.properties().size();
    return out.str();
}

// Everything of a document that a reader can see: each block's formats and each fragment's place, text
// and format, in order.
std::string structureOf(const QTextDocument& doc) {
    std::ostringstream out;
    out << doc.characterCount() << " chars, " << doc.blockCount() << " blocks\n";
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        out << "block " << block.position() << '+' << block.length() << " align "
            << int(block.blockFormat().alignment()) << " mark " << formatOf(block.charFormat()) << '\n';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            out << "  " << fragment.position() << '+' << fragment.length() << ' '
                << fragment.text().toStdString() << " | " << formatOf(fragment.charFormat()) << '\n';
        }
    }
    return out.str();
}

void expectBuiltAsRunByRun(const QByteArray& rtf, const std::string& name) {
    const ParsedDocument parsed = platform::rtf::parse(rtf);
    QTextDocument built, expected;
    ASSERT_TRUE(platform::rtf::readDocument(rtf, built).ok) << name;
    buildRunByRun(parsed, expected);
    ASSERT_EQ(structureOf(built), structureOf(expected)) << name;
    // Read a few bytes at a time, the paragraphs going in as they settle, it is the same document: a report
    // falls inside every kind of group and between every two paragraphs.
    for (const qsizetype reportBytes : {1, 7, 64}) {
        QTextDocument inSteps;
        ASSERT_TRUE(platform::rtf::readDocument(rtf, inSteps, {}, reportBytes).ok) << name;
        ASSERT_EQ(structureOf(inSteps), structureOf(expected)) << name << ", reports every " << reportBytes;
    }
    // The same after edits, and undoing them gives the built document back.
    testsupport::editThenUndoBoth(built, expected, 7, 60, false, [&](const char* stage) {
        EXPECT_EQ(structureOf(built), structureOf(expected)) << name << ", " << stage;
    });
}

QByteArray manyRuns(int paragraphs, int runsEach) {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Arial;}{\\f2 Courier;}}"
                     "{\\colortbl;\\red255\\green0\\blue0;}\\f0 ";
    for (int p = 0; p < paragraphs; ++p) {
        rtf += p % 3 == 1 ? "\\qc " : "\\ql ";
        for (int r = 0; r < runsEach; ++r) {
            // Fonts 0 and 1 are one format: such runs stay in one fragment, as Qt unites them.
            static const char* const switches[] = {"\\b ",   "\\b0 ",  "\\f1 ",    "\\f0 ",
                                                   "\\cf1 ", "\\cf0 ", "\\i\\f2 ", "\\i0\\f0 "};
            rtf += switches[(r + p) % 8];
            rtf += "w" + QByteArray::number(r % 10) + ' ';
        }
        rtf += p % 4 == 3 ? "\\par\\par " : "\\par ";
    }
    return rtf + "}";
}

TEST(RtfDocumentBuilder, BuildsEveryFixtureAsRunByRunInsertionWould) {
    int files = 0;
    const QDir dir(QStringLiteral(ZENDRY_TEST_DATA "/../fuzz/corpus/rtf"));
    for (const QString& name : dir.entryList({QStringLiteral("*")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray data = file.readAll();
        if (!platform::rtf::isRtf(data))
            continue;
        expectBuiltAsRunByRun(data, name.toStdString());
        ++files;
    }
    EXPECT_GT(files, 10);
}

// Few runs go into the fragment tree one by one, many make it anew: both ways, one paragraph or several.
TEST(RtfDocumentBuilder, BuildsManyRunsAsRunByRunInsertionWould) {
    const struct {
        int paragraphs;
        int runsEach;
    } cases[] = {{1, 1}, {1, 2}, {1, 3}, {1, 7}, {1, 64}, {1, 5000}, {40, 3}, {12, 300}, {300, 20}};
    for (const auto& c : cases)
        expectBuiltAsRunByRun(manyRuns(c.paragraphs, c.runsEach),
                              std::to_string(c.paragraphs) + " x " + std::to_string(c.runsEach));
}

// Text before the font or colour table it uses: the formats made before the tables were whole are made
// again, so the document is the one the whole file gives.
TEST(RtfDocumentBuilder, TablesThatComeAfterTheTextTheyFormat) {
    QByteArray rtf = "{\\rtf1\\ansi\\f1\\cf1 early text\\par\\b bold\\par ";
    for (int i = 0; i < 50; ++i)
        rtf += "line " + QByteArray::number(i) + "\\par ";
    rtf += "{\\fonttbl{\\f1 Courier;}}{\\colortbl;\\red0\\green128\\blue0;}after the tables\\par}";
    expectBuiltAsRunByRun(rtf, "tables after the text");
}

// While the rest is read, the paragraphs read so far are in the document, from its start.
TEST(RtfDocumentBuilder, TheStartIsInTheDocumentWhileTheRestIsRead) {
    const QByteArray rtf = manyRuns(200, 20);
    QTextDocument doc;
    QTextCursor old(&doc);
    old.insertText(QStringLiteral("the document before"));
    std::vector<int> blocks;
    QString firstSeen;
    ASSERT_TRUE(platform::rtf::readDocument(
                    rtf, doc,
                    [&](double) {
                        blocks.push_back(doc.blockCount());
                        if (firstSeen.isEmpty() && doc.blockCount() > 1)
                            firstSeen = doc.begin().text();
                    },
                    rtf.size() / 10)
                    .ok);
    ASSERT_GE(blocks.size(), 5u);
    EXPECT_TRUE(std::is_sorted(blocks.begin(), blocks.end()));
    EXPECT_GT(blocks[1], 1) << "paragraphs go in while the rest is read";
    EXPECT_LT(blocks.back(), doc.blockCount());
    EXPECT_EQ(firstSeen, doc.begin().text()) << "the first paragraph is the file's, and stays";
    EXPECT_FALSE(doc.isUndoAvailable());
}

TEST(RtfDocumentBuilder, ReplacesADocumentThatHadTextAndFormats) {
    const QByteArray rtf = manyRuns(3, 400);
    QTextDocument built, expected;
    for (QTextDocument* doc : {&built, &expected}) {
        QTextCursor cursor(doc);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        for (int i = 0; i < 200; ++i)
            cursor.insertText(QStringLiteral("old "), i % 2 ? bold : QTextCharFormat());
    }
    ASSERT_TRUE(platform::rtf::readDocument(rtf, built).ok);
    buildRunByRun(platform::rtf::parse(rtf), expected);
    EXPECT_EQ(structureOf(built), structureOf(expected));
}

} // namespace
