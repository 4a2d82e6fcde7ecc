#pragma once

#include <QString>

class TPageHost;
struct TWriteOptions;

// File > Export Tiles...: the current tileset's 96 tiles written to path as a
// picture of four shades, 16 tiles a row, as options say files are written.
// A failure is said in a message.
void ExportTilesToFile(TPageHost& host, const QString& path, const TWriteOptions& options);

// File > Import Tiles...: the picture at path read into the current
// tileset's tiles as one edit; what cannot be read or written is refused
// whole with its reason in a message.
void ImportTilesFromFile(TPageHost& host, const QString& path);
