/*
 * Draws a tileset's tiles as a four-grey picture and turns such a picture back into tile bytes and
 * a plan of changes. On the way in, a file is opened and its size checked, each colour is mapped
 * to the nearest grey, and the resulting bytes are compared with the image. Both directions use
 * the same greys and the same layout of 16 tiles to a row, so an exported picture reads back as
 * the same shades. Planning writes nothing to the image; a refusal leaves the list of changes
 * empty.
 */
#include "TilesPicture.h"

#include "MapLoad.h"
#include "rom/FileName.h"
#include "rom/SafeFile.h"

#include <QFile>
#include <QImageReader>

#include <unistd.h>

// The index is the tile's shade value, so the order must stay lightest first. NearestShade reads
// only the red channel, which is enough while these are greys.
const std::array<QRgb, 4> PictureShades = {qRgb(0xFF, 0xFF, 0xFF), qRgb(0xAA, 0xAA, 0xAA),
                                           qRgb(0x55, 0x55, 0x55), qRgb(0x00, 0x00, 0x00)};

namespace {

QString SizeText(QSize size) {
    return QStringLiteral("%1 \u00d7 %2").arg(size.width()).arg(size.height());
}

QString WrongSizeText(QSize size) {
    return QStringLiteral("The picture is %1 pixels: a tileset's picture is %2, its 96 tiles 16 "
                          "to a row.")
        .arg(SizeText(size), SizeText(TilesPictureSize));
}

} // namespace

QImage TilesPicture(RomImage& rom, int32_t graphics) {
    QImage picture(TilesPictureSize, QImage::Format_Indexed8);
    picture.setColorTable(QList<QRgb>(PictureShades.begin(), PictureShades.end()));
    for (int t = 0; t < TilesetTiles; ++t) {
        const TTilePixels pixels =
            TilePixelsOf(ReadTileData(rom, int64_t(graphics) + int64_t(TileBytes) * t));
        for (int y = 0; y < TileSide; ++y) {
            uchar* line = picture.scanLine(8 * (t / 16) + y) + 8 * (t % 16);
            for (int x = 0; x < TileSide; ++x)
                line[x] = pixels[size_t(TileSide * y + x)];
        }
    }
    return picture;
}

uint8_t NearestShade(QRgb colour) {
    const int a = qAlpha(colour);
    // Transparent parts count as white paper: alpha 0 gives 255 whatever the colour. Black at
    // alpha 128 gives 127, a lightness of 127000, which is 42000 from shade 2 and 43000 from shade
    // 1, so it becomes shade 2.
    const auto overWhite = [&](int c) { return (c * a + 255 * (255 - a)) / 255; };
    // Lightness as the eye weighs the channels, in thousandths.
    const int lightness = 299 * overWhite(qRed(colour)) + 587 * overWhite(qGreen(colour)) +
                          114 * overWhite(qBlue(colour));
    uint8_t nearest = 0;
    int best = INT32_MAX;
    for (int k = 0; k < TileShades; ++k) {
        const int distance = std::abs(lightness - 1000 * qRed(PictureShades[size_t(k)]));
        // The weights add up to 1000, so a grey of 170 scores 170000 and matches shade 1 exactly.
        // On a tie the strict comparison keeps the lighter shade.
        if (distance < best) {
            best = distance;
            nearest = uint8_t(k);
        }
    }
    return nearest;
}

TPictureTiles TilesOfPicture(const QImage& picture) {
    TPictureTiles result;
    if (picture.size() != TilesPictureSize) {
        result.Refusal = WrongSizeText(picture.size());
        return result;
    }
    // One conversion, then each colour met is mapped once.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, uint8_t> shades;
    result.Tiles.resize(TilesetTiles);
    for (int t = 0; t < TilesetTiles; ++t) {
        TTilePixels pixels{};
        for (int y = 0; y < TileSide; ++y) {
            // The ARGB32 copy has one QRgb per pixel whatever format the picture came in, so the
            // line can be indexed by pixel.
            const auto* line =
                reinterpret_cast<const QRgb*>(argb.constScanLine(8 * (t / 16) + y)) + 8 * (t % 16);
            for (int x = 0; x < TileSide; ++x) {
                auto known = shades.constFind(line[x]);
                if (known == shades.constEnd())
                    known = shades.insert(line[x], NearestShade(line[x]));
                pixels[size_t(TileSide * y + x)] = *known;
            }
        }
        result.Tiles[size_t(t)] = TileBytesOf(pixels);
    }
    return result;
}

// Gives a null image on failure, with the reason in error unless that is null.
QImage ReadTilesPicture(const QString& path, QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error)
            *error =
                QStringLiteral("Cannot read the picture \"%1\". %2").arg(ShownPath(path), reason);
        return QImage();
    };
    // A pipe or a device is never opened: either could keep the reader waiting.
    QString refused;
    const int fd = OpenRegularFile(path, &refused);
    if (fd < 0)
        return fail(refused);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // The file takes over the descriptor only when open succeeds; on failure it must be closed
        // here or it would leak.
        close(fd);
        return fail(file.errorString());
    }
    QImageReader reader(&file);
    // Asking for the size first refuses a picture of the wrong size before its pixels are decoded.
    // Some formats cannot tell it in advance and give an invalid size, so the decoded picture is
    // checked again below.
    const QSize size = reader.size();
    if (size.isValid() && size != TilesPictureSize)
        return fail(WrongSizeText(size));
    QImage picture = reader.read();
    if (picture.isNull())
        return fail(reader.errorString());
    if (picture.size() != TilesPictureSize)
        return fail(WrongSizeText(picture.size()));
    return picture;
}

TTilesImport PlanTilesImport(const TEditorDocument& document, int tileset, const QImage& picture) {
    TTilesImport import;
    // This check comes before the tileset number is cut to a byte, since 256 would otherwise pass
    // as tileset 0.
    if (auto refused = TilesWriteRefusal(document, tileset)) {
        import.Refusal = refused;
        return import;
    }
    TTilesetHeader header{};
    ReadTilesetHeader(*document.Rom, uint8_t(tileset), header);
    const TPictureTiles tiles = TilesOfPicture(picture);
    if (tiles.Refusal) {
        import.Refusal = tiles.Refusal;
        return import;
    }
    const int32_t graphics = document.Address(header.Bank, header.GraphicsPtr);
    const TTilesetExtent extent = GraphicsExtent(document, graphics);
    import.Changes = TileChanges(*document.Rom, graphics, tiles.Tiles);
    QStringList outside;
    for (const TByteChange& c : import.Changes) {
        // Only tiles that would change are tested, so a picture may show tiles past the end as
        // long as they match what is read there. A change 35 bytes in belongs to tile 2, and a
        // tile with several changed bytes is named once.
        const int tile = int((int64_t(c.Offset) - graphics) / TileBytes);
        const QString name = TileName(tile);
        if (!extent.Holds(tile) && !outside.contains(name))
            outside << name;
    }
    // One such tile refuses the whole picture. The changes are cleared so that a caller cannot
    // apply the part that would have fitted.
    if (!outside.isEmpty()) {
        import.Changes.clear();
        import.Refusal =
            QStringLiteral("The picture changes %1 %2, past the end of tileset %3's graphics: %4. "
                           "Nothing was written.")
                .arg(outside.size() == 1 ? QStringLiteral("tile") : QStringLiteral("tiles"))
                .arg(outside.join(QStringLiteral(", ")))
                .arg(tileset)
                .arg(HeldText(extent));
    }
    return import;
}
