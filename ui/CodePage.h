#pragma once

#include <QString>

// Whether text survives the trip through the system's 8-bit code page (the
// character set of the user's locale) unchanged.
bool FitsCodePage(const QString& text, const char* codeset);
bool FitsSystemCodePage(const QString& text);
