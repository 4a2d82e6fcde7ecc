/*
 * Builds a log line from a tag, a time and a text, and passes it to an output function.
 */
#include "Misc.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

QString DebugLine(const QString& tag, const QDateTime& time, const QString& text) {
    const QString stamp = time.toString(QStringLiteral("dd.MM.yy HH:mm:ss zzz"));
    // The three texts go in at one pass, so a "%1" inside the tag or the text stays as it is.
    return QStringLiteral("[%1][%2] %3").arg(tag, stamp, text);
}

void OutputDebugLine(const QString& line) {
#ifdef _WIN32
    OutputDebugStringW(reinterpret_cast<const wchar_t*>(line.utf16()));
#else
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
#endif
}

void DebugLog(const QString& tag, const QString& text,
              const std::function<void(const QString&)>& output) {
    if (output)
        output(DebugLine(tag, QDateTime::currentDateTime(), text));
}
