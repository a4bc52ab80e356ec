#include "platform/richtext/RichTextBox.h"

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/runtime/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

namespace platform {

QByteArray RichTextBox::TextRTF(const std::function<void(double done)>& between) const {
    return rtf::writeDocument(*document(), document()->defaultFont(), between);
}

void RichTextBox::LoadFile(const QString& path, int type, const std::function<void(double done)>& between) {
    if (type != 0)
        throw Failure(kInvalidProperty);
    // Only plain files: a pipe or a device could keep the read waiting forever.
    if (!QFileInfo(path).isFile())
        throw Failure(kFileNotFound, QStringLiteral("File not found: ") + path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(kPathFileAccess, file.errorString());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(kPathFileAccess, file.errorString());
    // Checked before the document is touched, so that a file that is not RTF changes nothing.
    if (!rtf::isRtf(data))
        throw Failure(kInvalidFileFormat);
    const rtf::ReadResult result = rtf::readDocument(data, *document(), between);
    if (!result.ok)
        throw Failure(kInvalidFileFormat, result.error);
    applyWrap();
    showFromStart();
}

} // namespace platform
