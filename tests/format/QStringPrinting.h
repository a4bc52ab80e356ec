#pragma once

// Failure messages show texts as texts, not as arrays of code units.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
