#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// "[tag][dd.mm.yy hh:nn:ss zzz] text"
QString DebugLine(const QString& tag, const QDateTime& time, const QString& text);

// Sends a line to the system's debugger output: the debugger channel on
// Windows, standard error elsewhere.
void OutputDebugLine(const QString& line);

// Formats the line with the current local time and hands it to output.
void DebugLog(const QString& tag, const QString& text,
              const std::function<void(const QString&)>& output = OutputDebugLine);
