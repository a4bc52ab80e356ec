#pragma once

// The current time and date in the user's regional formats.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace platform {

// The locale's time format (with seconds, without a time-zone field).
QString TimeFormat(const QLocale& locale);

// moment's time of day in the locale's time format, a tab, then its date in the short date format.
QString TimeDateText(const QDateTime& moment, const QLocale& locale);

// The same for now and the system locale. One clock reading serves both, so that a command run at midnight
// never pairs one day's time with the next day's date.
QString CurrentTimeDateText();

} // namespace platform
