#pragma once

#include "EditorDocument.h"
#include "TileEdits.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// A tileset's 96 tiles as a picture: 16 tiles a row, 128 x 48 pixels, each
// pixel the index of its shade in a four-colour table of greys (0, the
// lightest, is white). Read back, every pixel takes the shade nearest to its
// lightness, so a picture painted in other colours still comes in.

constexpr QSize TilesPictureSize(16 * 8, 6 * 8);
extern const std::array<QRgb, 4> PictureShades; // white, light grey, dark grey, black

// The tiles whose graphics begin at graphics, as the image holds them (bytes
// past its end as 0): Format_Indexed8 with the four shades as its colours.
QImage TilesPicture(RomImage& rom, int32_t graphics);

// The shade nearest to a colour's lightness; a see-through pixel counts as
// drawn over white.
uint8_t NearestShade(QRgb colour);

struct TPictureTiles {
    std::vector<TTileData> Tiles; // 96 of them, as the game stores tiles
    std::optional<QString> Refusal;
};

// The tiles a picture shows; one of any other size than 128 x 48 is refused
// with its reason.
TPictureTiles TilesOfPicture(const QImage& picture);

// Reads the picture file at path, refusing one of another size before its
// pixels are read; on failure error says why, naming the file.
QImage ReadTilesPicture(const QString& path, QString* error);

struct TTilesImport {
    TByteChanges
        Changes; // exactly the bytes that differ; empty: the picture shows the tiles as they are
    std::optional<QString> Refusal;
};

// What writing the picture's tiles into tileset n would change. Refused
// whole, with its reason, for a tileset whose tiles cannot be written
// (TilesWriteRefusal), a picture of another size, and a picture
// that differs from the image in a tile past the end of the tileset's
// graphics (the bytes there belong to whatever follows them).
TTilesImport PlanTilesImport(const TEditorDocument& document, int tileset, const QImage& picture);
