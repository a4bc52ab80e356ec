// Every file of the fuzzer's seed corpus, its findings included, goes through the reader again.
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Loads each corpus file, requires success exactly where isRtf accepts the bytes, then writes the
// loaded document, reads that output into a second document and writes it once more. Text and
// bytes must have settled after the first write. Files refused as RTF stop after the first check.
TEST(RtfCorpus, EveryFileLoadsBoundedAndSurvivesAWriteAndARead) {
    const QDir corpus(QStringLiteral(ZENDRY_TEST_DATA "/../fuzz/corpus/rtf"));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // A wrong path gives an empty list, and the loop would then pass without having read a file.
    ASSERT_GE(files.size(), 30);
    const QFont base(QStringLiteral("Arial"), 9);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        QTextDocument doc;
        const auto result = platform::rtf::readDocument(data, doc);
        EXPECT_EQ(result.ok, platform::rtf::isRtf(data));
        if (!result.ok)
            continue;
        EXPECT_LE(doc.characterCount(), data.size() + 1); // never more characters than bytes
        const QByteArray written = platform::rtf::writeDocument(doc, base);
        QTextDocument again;
        ASSERT_TRUE(platform::rtf::readDocument(written, again).ok);
        EXPECT_EQ(again.toRawText(), doc.toRawText());
        // Equal bytes show that the formatting the writer puts out was read back too, which the
        // raw text cannot tell.
        EXPECT_EQ(platform::rtf::writeDocument(again, base), written);
    }
}

} // namespace
