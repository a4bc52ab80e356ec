/*
 * Both RTF entry points throw Failure with kInvalidProperty whatever they are given, so callers
 * must expect the exception.
 */
#include "platform/RichTextBox.h"

#include "platform/Failure.h"

namespace platform {

QByteArray RichTextBox::TextRTF() const {
    throw Failure(kInvalidProperty, QStringLiteral("RTF is not available."));
}

void RichTextBox::LoadFile(const QString&, int) {
    throw Failure(kInvalidProperty, QStringLiteral("RTF is not available."));
}

} // namespace platform
