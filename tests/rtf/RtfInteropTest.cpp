// RTF from and for programs that no one here wrote: pandoc writes RTF that we read; pandoc and unrtf read
// ours.
#include "rtf/RtfTestSupport.h"

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using platform::rtf::readDocument;
using platform::rtf::writeDocument;

// Runs the reader and the writer against other programs in both directions. What pandoc's RTF must
// load as is written down once, in expectPandocSample, and applied both to a stored fixture and to
// the output of an installed pandoc. The other way round, buildSample makes a document,
// writeDocument turns it into RTF, and pandoc or unrtf converts that to text or HTML, which is
// compared with the document's own words. Tests that need a program skip when tool gives an empty
// path. The base font here goes to the writer and to the lookup of formatting facts.
const QFont kBase(QStringLiteral("Arial"), 9);

// Runs a program to its end and returns what it wrote, or a null array if it could not run or failed.
QByteArray run(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray()) {
    QProcess process;
    process.start(program, arguments);
    // A program that does not start gives a null array without a failure of its own; the callers'
    // checks of the output fail on it instead.
    if (!process.waitForStarted(30000))
        return QByteArray();
    process.write(input);
    // pandoc reads its standard input to the end, so without this it would wait for more until the
    // timeout.
    process.closeWriteChannel();
    // A timeout, a crash and a non-zero exit code all count as failure. After a timeout the
    // program is still running, and QProcess's destructor kills it on return.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

QString tool(const char* name) {
    return testsupport::externalTool(name);
}

// Splitting at whitespace leaves the layout out of the comparison, since each converter breaks
// lines its own way: "a\tb\n\nc" gives a, b, c. A line separator in the document splits as well,
// because toPlainText turns it into a newline.
QStringList words(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The markdown that pandoc turns into the RTF fixture pandoc_sample.rtf.
const char kPandocSource[] = "Plain **bold** and *italic* and ***both*** text, \"quoted\" -- caf\xc3\xa9.\n\n"
                             "---\n\n"
                             "| Right |\n|------:|\n| r1    |\n\n"
                             "| Centre |\n|:------:|\n| c1     |\n\n"
                             "| A | B |\n|---|---|\n| x | y |\n\n"
                             "Last paragraph.\n";

void expectPandocSample(const QByteArray& rtf) {
    QTextDocument doc;
    ASSERT_TRUE(readDocument(rtf, doc).ok);
    // The horizontal rule of the markdown arrives as five em dashes, the cells of a table row are
    // joined by a tab, and each of the three tables is followed by an empty paragraph.
    const QStringList expected = {
        QStringLiteral("Plain bold and italic and both text, \u201cquoted\u201d \u2013 caf\u00e9."),
        QString(5, QChar(0x2014)),
        QStringLiteral("Right"),
        QStringLiteral("r1"),
        QString(),
        QStringLiteral("Centre"),
        QStringLiteral("c1"),
        QString(),
        QStringLiteral("A\tB"),
        QStringLiteral("x\ty"),
        QString(),
        QStringLiteral("Last paragraph."),
    };
    EXPECT_EQ(rtftest::paragraphs(doc), expected);
    // One letter for each of the twelve paragraphs: the dashes are centred, "Right" and "r1" are
    // right-aligned, "Centre" and "c1" are centred, and the rest, the empty paragraphs included,
    // are left-aligned.
    EXPECT_EQ(rtftest::alignments(doc), QStringLiteral("LCRRLCCLLLLL"));

    const auto at = [&](const QString& word) {
        const int position = rtftest::find(doc, word);
        // GoogleTest allows ASSERT macros only in functions that return void, and this lambda
        // returns Facts, so a missing word is reported and the test goes on.
        EXPECT_GE(position, 0) << word.toStdString();
        return rtftest::factsAt(doc, position, kBase);
    };
    const rtftest::Facts plain = at(QStringLiteral("Plain"));
    EXPECT_FALSE(plain.bold);
    EXPECT_FALSE(plain.italic);
    // The base font is Arial at 9 pt, so Helvetica at 12 pt cannot have come from it.
    EXPECT_EQ(plain.family, QStringLiteral("Helvetica"));
    EXPECT_EQ(plain.pointSize, 12);
    EXPECT_TRUE(at(QStringLiteral("bold")).bold);
    EXPECT_FALSE(at(QStringLiteral("bold")).italic);
    EXPECT_TRUE(at(QStringLiteral("italic")).italic);
    EXPECT_FALSE(at(QStringLiteral("italic")).bold);
    EXPECT_TRUE(at(QStringLiteral("both")).bold);
    EXPECT_TRUE(at(QStringLiteral("both")).italic);
    // The leading space is the first character after "both", so bold has to end exactly there.
    EXPECT_FALSE(at(QStringLiteral(" text")).bold);
}

// pandoc's output of kPandocSource, kept so that the reader is checked against it on every machine.
TEST(RtfInterop, PandocSampleFixtureLoadsWithTextBoldItalicAndAlignment) {
    const QByteArray rtf = rtftest::readFixture(QStringLiteral("pandoc_sample.rtf"));
    ASSERT_FALSE(rtf.isEmpty());
    expectPandocSample(rtf);
}

// The same, from the pandoc installed here, whatever its version writes.
TEST(RtfInterop, RtfThatPandocWritesNowLoadsWithTextBoldItalicAndAlignment) {
    const QString pandoc = tool("pandoc");
    if (pandoc.isEmpty())
        GTEST_SKIP() << "pandoc is not installed (scripts/deps.sh installs it)";
    // With -s pandoc writes a whole file with its RTF header; without it only the body comes out,
    // which the reader does not take for RTF.
    const QByteArray rtf = run(pandoc,
                               {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("markdown"),
                                QStringLiteral("-t"), QStringLiteral("rtf")},
                               QByteArray(kPandocSource));
    ASSERT_TRUE(rtf.startsWith("{\\rtf")) << rtf.constData();
    expectPandocSample(rtf);
}

// A document with formatting, escapes and many scripts (within the BMP: neither tool pairs \u surrogates).
void buildSample(QTextDocument& doc) {
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    italic.setForeground(QColor(0, 0, 200));
    italic.setFontFamilies({QStringLiteral("Times New Roman")});
    italic.setFontPointSize(14);
    c.insertText(QStringLiteral("Plain "));
    c.insertText(QStringLiteral("bold"), bold);
    // The empty format is needed to end the bold: insertText without a format carries on the one
    // at the cursor.
    c.insertText(QStringLiteral(" and "), QTextCharFormat());
    c.insertText(QStringLiteral("italic"), italic);
    c.insertText(QStringLiteral(" with \\ { } ; and\ttab."), QTextCharFormat());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("Caf\u00e9 \u20ac \u201cquotes\u201d \u2014 dash"));
    // A bare insertBlock copies the format of the block it leaves, so centring has to be ended
    // with an explicit format. The two bare calls further down then inherit the uncentred one and
    // leave an empty paragraph between them.
    c.insertBlock(QTextBlockFormat());
    c.insertText(
        QStringLiteral("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u0420\u0443\u0441\u0441\u043a\u0438"
                       "\u0439 \u05e2\u05d1\u05e8\u05d9\u05ea \u0627\u0644\u0639\u0631\u0628\u064a\u0629"));
    c.insertBlock();
    c.insertBlock();
    c.insertText(
        QStringLiteral("\u6f22\u5b57 \u3072\u3089\u304c\u306a \ud55c\uad6d\uc5b4 \u0e44\u0e17\u0e22"));
    c.insertText(QString(QChar::LineSeparator) + QStringLiteral("second line"));
}

TEST(RtfInterop, PandocReadsOurRtfWithTheSameTextAndStyles) {
    const QString pandoc = tool("pandoc");
    if (pandoc.isEmpty())
        GTEST_SKIP() << "pandoc is not installed (scripts/deps.sh installs it)";
    QTextDocument doc;
    buildSample(doc);
    // The line end comes after the closing brace, outside the RTF group, so it must not add a word
    // to the result.
    const QByteArray rtf = writeDocument(doc, kBase) + "\r\n";
    const QByteArray plain = run(pandoc,
                                 {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                                  QStringLiteral("plain"), QStringLiteral("--wrap=none")},
                                 rtf);
    EXPECT_EQ(words(QString::fromUtf8(plain)), words(doc.toPlainText()));

    const QByteArray html =
        run(pandoc,
            {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"), QStringLiteral("html")}, rtf);
    // The tags have to sit directly around the word, with the neighbouring spaces outside them.
    EXPECT_TRUE(html.contains("<strong>bold</strong>")) << html.constData();
    EXPECT_TRUE(html.contains("<em>italic</em>")) << html.constData();
}

TEST(RtfInterop, UnrtfReadsOurRtfWithTheSameText) {
    const QString unrtf = tool("unrtf");
    if (unrtf.isEmpty())
        GTEST_SKIP() << "unrtf is not installed (scripts/deps.sh installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QTextDocument doc;
    buildSample(doc);
    const QString path = dir.filePath(QStringLiteral("sample.rtf"));
    {
        // The inner scope destroys the file object, which flushes and closes it before unrtf opens
        // the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeDocument(doc, kBase) + "\r\n");
    }
    // unrtf's text output cannot show non-ASCII characters; its HTML output names them as entities.
    const QByteArray html = run(unrtf, {QStringLiteral("--html"), path});
    // Qt's HTML import turns the entities back into characters and drops the markup, which leaves
    // plain words to compare.
    QTextDocument fromUnrtf;
    fromUnrtf.setHtml(QString::fromUtf8(html));
    EXPECT_EQ(words(fromUnrtf.toPlainText()), words(doc.toPlainText()));
}

} // namespace
