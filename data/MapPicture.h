#pragma once

#include "EditorDocument.h"
#include "MapRenderer.h"
#include "rom/SafeFile.h"

#include <QImage>
#include <QString>

// The whole canvas of the document's current map as the renderer draws it:
// the map's cells, the margin of border blocks with the connection strips
// the options draw, and gridlines when they are on. Null when no map is
// loaded or there is no memory for it (an 8352 x 8352 canvas takes 266 MiB).
QImage MapPicture(const TEditorDocument& document, const TMapRenderOptions& options);

// The zlib level pictures are written at. The 8352 x 8352 picture of a
// 255 x 255 map takes about 1.4 s and 12 MiB at it, where Qt's default
// (level 6 on 24-bit pixels) takes about 7.7 s and 21 MiB; levels 1 and 2
// are a little faster for a larger file: see bench/PictureBench.cpp.
constexpr int PicturePngLevel = 3;
constexpr int DefaultPngLevel = -1; // zlib's default level, 6

// The bytes of picture as a PNG file, at a zlib level from 0 (stored) to 9
// (smallest) or DefaultPngLevel. A picture of at most 256 colours (any
// map's) is written with a palette, one byte a pixel. Empty, with the reason
// in error, when it cannot be made.
QByteArray EncodePng(const QImage& picture, int level, QString* error = nullptr);

// Writes picture as a PNG file whatever the name ends in, as every file is
// written (WriteFileSafely: only over a regular file, never over a
// protected one, a failed write leaves an existing file as it was). On
// failure error receives a message naming the file.
bool WritePng(const QImage& picture, const QString& path, int level, QString* error,
              const TWriteOptions& options = {});

// The file name a picture of the map is offered under: "Pallet Town" gives
// "Pallet Town.png". Characters that a file name cannot hold on common file
// systems become "_"; a name that leaves nothing becomes "Map.png".
QString PictureFileName(const QString& mapName);

// path with ".png" added when its file name has no extension of its own:
// "map" and "Mt. Moon" get it, "map.png" and "map.PNG" keep their name.
QString WithPngExtension(const QString& path);
