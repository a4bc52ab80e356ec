#include "format/FontSizeText.h"

#include "platform/runtime/Failure.h"

namespace format {

namespace {
constexpr int kTypeMismatch = 13;
}

QString FontSizeText(float size, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fixed notation as the platform writes a size; the fewest decimals that still read back exactly.
    for (int decimals = 0; decimals <= 9; ++decimals) {
        const QString text = plain.toString(static_cast<double>(size), 'f', decimals);
        bool ok = false;
        if (locale.toFloat(text, &ok) == size && ok)
            return text;
    }
    return plain.toString(static_cast<double>(size), 'g', 9);
}

float FontSizeFromText(const QString& text, const QLocale& locale) {
    bool ok = false;
    const float size = locale.toFloat(text, &ok);
    if (!ok)
        throw platform::Failure(kTypeMismatch, QStringLiteral("Type mismatch"));
    return size;
}

} // namespace format
