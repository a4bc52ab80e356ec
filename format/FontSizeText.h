#pragma once

// The stored text form of the base font's size, in the system's number format.

#include <QLocale>
#include <QString>

namespace format {

// The shortest text in the locale's number form that reads back to exactly the same single-precision size.
QString FontSizeText(float size, const QLocale& locale = QLocale::system());

// A stored size read as a number in the locale's form; a text that is not one fails (type mismatch).
float FontSizeFromText(const QString& text, const QLocale& locale = QLocale::system());

} // namespace format
