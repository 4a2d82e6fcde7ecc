#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// File names as the system gives them. On Linux a name is any string of
// bytes; Qt decodes names as UTF-8 and turns each byte that is not UTF-8 into
// U+FFFD, after which the file cannot be found again. The editor keeps such a
// byte as the lone surrogate U+DC00 + byte instead, as Python does, so every
// name survives the trip through a QString: every file the editor opens,
// reads or writes is reached through NativePath.

// The bytes of the name for the system's calls.
QByteArray NativePath(const QString& path);

// The name for bytes the system gave (a folder's entry, an argument).
QString PathFromNative(const QByteArray& bytes);

// The name as the user reads it: what is not UTF-8 as U+FFFD, as Qt and the
// desktop show it.
QString ShownPath(const QString& path);

// A path that a Qt dialog or a URL gave with U+FFFD in place of bytes that are
// not UTF-8: each part of it that does not exist is looked for in its folder
// among the entries that Qt would show under that name, and when exactly one
// is, its own bytes are taken. Any other path comes back as it is.
QString FoundPath(const QString& shown);

// The path with links and "." and ".." resolved when the file exists;
// otherwise absolute and cleaned.
QString CanonicalPath(const QString& path);

// The program's arguments, argv[0] first, each as a file name (see
// PathFromNative): Qt's own list has lost the bytes that are not UTF-8.
QStringList ArgumentsAsPaths(int argc, char* argv[]);
