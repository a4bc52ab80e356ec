#include "platform/runtime/TextConversions.h"

#include "platform/runtime/Failure.h"

#include <cmath>
#include <limits>
#include <optional>

namespace platform {

namespace {

// Spaces around a number are no part of it. A number the program wrote is plain, so the plain form is tried
// after the locale's.
std::optional<double> numberOf(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = locale.toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

[[noreturn]] void typeMismatch() {
    throw Failure(kTypeMismatch);
}

} // namespace

bool BooleanFromText(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> number = numberOf(trimmed, locale);
    if (!number)
        typeMismatch();
    return *number != 0;
}

std::int32_t Int32FromText(const QString& text, const QLocale& locale) {
    const std::optional<double> number = numberOf(text, locale);
    if (!number)
        typeMismatch();
    // The default rounding mode rounds a half to the even neighbour.
    const double rounded = std::nearbyint(*number);
    if (rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max())
        throw Failure(kOverflow);
    return static_cast<std::int32_t>(rounded);
}

} // namespace platform
