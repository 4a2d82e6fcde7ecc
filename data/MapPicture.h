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

// The same picture for a file: as 8-bit indexes into its colours (a map has
// a few: its palette's, the face, black), drawn in bands spread over the
// processor's cores without ever making the 32-bit picture; as MapPicture
// when it cannot be (more than 256 colours, a zoom, the margin dimmed).
QImage MapPictureForFile(const TEditorDocument& document, const TMapRenderOptions& options);

// The zlib level pictures are written at. An 8-bit indexed picture is written
// at 4 bits a pixel, which level 1 packs smaller than level 3 packs 8 bits:
// the 8352 x 8352 picture of a 255 x 255 map of random blocks takes 10.5 MB,
// where Qt's writer at level 3 took 12.3 MB in five times the time; see
// bench/PictureBench.cpp.
constexpr int PicturePngLevel = 1;
constexpr int DefaultPngLevel = -1; // zlib's default level, 6

// Writes picture as a PNG into out, at a zlib level from 0 (stored) to 9
// (smallest) or DefaultPngLevel. An 8-bit indexed picture (as
// MapPictureForFile makes) is written by WriteIndexedPng, over the cores, at
// the fewest bits a pixel its colours allow; any other picture of at most 256
// colours (any map's) with a palette, one byte a pixel. False, with the
// reason in error, when it cannot be.
bool WritePngTo(const QImage& picture, QIODevice& out, int level, QString* error);

// The same as the producer of a file (SafeFile.h).
TFileProducer PngProducer(const QImage& picture, int level);

// Writes picture as a PNG file whatever the name ends in, as every file is
// written (WriteFileSafely: only over a regular file, never over a protected
// one, a failed write leaves an existing file as it was). On failure error
// receives a message naming the file.
bool WritePng(const QImage& picture, const QString& path, int level, QString* error,
              const TWriteOptions& options = {});

// The file name a picture of the map is offered under: "Pallet Town" gives
// "Pallet Town.png". Characters that a file name cannot hold on common file
// systems become "_"; a name that leaves nothing becomes "Map.png".
QString PictureFileName(const QString& mapName);

// path with ".png" added when its file name has no extension of its own:
// "map" and "Mt. Moon" get it, "map.png" and "map.PNG" keep their name.
QString WithPngExtension(const QString& path);
