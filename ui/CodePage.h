#pragma once

#include <QByteArray>
#include <QString>

// The beta holds all text, file names included, as 8-bit characters of the
// system's code page: the character set of the user's locale. A name that the
// code page cannot carry does not reach the file system intact, so it cannot
// be opened.

// Whether text converts to codeset and back unchanged. An unknown codeset
// carries nothing but the empty text.
bool FitsCodePage(const QString& text, const char* codeset);

// The character set of the locale the environment names (LC_ALL, LC_CTYPE,
// LANG), as the C library spells it: "UTF-8", "ISO-8859-1", "ANSI_X3.4-1968".
// Read afresh on every call and independent of what Qt made of the locale.
QByteArray SystemCodeset();

bool FitsSystemCodePage(const QString& text);
