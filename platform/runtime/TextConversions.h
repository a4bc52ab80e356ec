#pragma once

// A stored text converted to a typed value, as an assignment to a Boolean or a 32-bit number converts it. A
// text that is no such value fails with "Type mismatch" (13); a number beyond the type's range with
// "Overflow" (6).

#include <QLocale>
#include <QString>

#include <cstdint>

namespace platform {

// "True" or "False" in any case, or a number: 0 is False, any other number True.
bool BooleanFromText(const QString& text, const QLocale& locale = QLocale::system());

// A number in the locale's form (or the plain one), a fractional part rounded to the nearest whole number
// and a half to the even one.
std::int32_t Int32FromText(const QString& text, const QLocale& locale = QLocale::system());

} // namespace platform
