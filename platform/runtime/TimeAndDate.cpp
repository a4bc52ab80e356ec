#include "platform/runtime/TimeAndDate.h"

namespace platform {

QString TimeFormat(const QLocale& locale) {
    // Qt's long time format ends in a time-zone field ("t"); the platform's time format has none. Quoted
    // literals are kept as they are.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    result = result.trimmed();
    // A zone field in the middle leaves two spaces where it stood.
    while (result.contains(QStringLiteral("  ")))
        result.replace(QStringLiteral("  "), QStringLiteral(" "));
    return result;
}

QString TimeDateText(const QDateTime& moment, const QLocale& locale) {
    return locale.toString(moment.time(), TimeFormat(locale)) + QLatin1Char('\t') +
           locale.toString(moment.date(), QLocale::ShortFormat);
}

QString CurrentTimeDateText() {
    return TimeDateText(QDateTime::currentDateTime(), QLocale::system());
}

} // namespace platform
