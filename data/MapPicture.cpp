#include "MapPicture.h"

#include "IndexedDrawing.h"
#include "IndexedPng.h"

#include <QImageWriter>
#include <QPainter>

#include <array>

QImage MapPicture(const TEditorDocument& document, const TMapRenderOptions& options) {
    if (!document.HasMap())
        return QImage();
    QImage picture(CanvasSize(document.MapHeader), BitmapFormat);
    if (picture.isNull())
        return picture;
    // The renderer covers every cell; the fill keeps stray memory out of a
    // file should it ever leave a pixel.
    picture.fill(options.Face);
    QPainter painter(&picture);
    DrawMap(document, painter, picture.rect(), options);
    return picture;
}

QImage MapPictureForFile(const TEditorDocument& document, const TMapRenderOptions& options) {
    if (!document.HasMap())
        return QImage();
    const QColor face = options.Face;
    // Every colour the renderer can draw at 1 x: the blocks', the face of
    // cells without a picture, the black of outlines. The blocks are drawn in
    // coded colours that carry their indexes.
    TColourIndex colours;
    std::array<QImage, 256> coded;
    if (options.Zoom != 1 || options.DimMargin || !face.isValid() || face.alpha() != 255 ||
        !colours.Add(face.rgb()) || !colours.Code(document.BlockImages, coded))
        return MapPicture(document, options);
    QImage picture(CanvasSize(document.MapHeader), QImage::Format_Indexed8);
    if (picture.isNull())
        return picture;
    TMapRenderOptions drawn = options;
    drawn.Face = QColor::fromRgb(colours.Coded(face.rgb()));
    drawn.Pictures = &coded;
    const auto draw = [&](QPainter& painter, const QRect& clip) {
        DrawMap(document, painter, clip, drawn);
    };
    if (!DrawIndexed(picture, QPoint(0, 0), picture.rect(), drawn.Face.rgb(), draw))
        return QImage();
    picture.setColorTable(colours.Table());
    return picture;
}

namespace {

// The picture as 8-bit indexes into its own colours, or a null image when it
// holds more than 256. Maps have few: four per palette, the face, black.
QImage Indexed(const QImage& picture) {
    if (picture.format() != QImage::Format_RGB32)
        return QImage();
    QImage indexed(picture.size(), QImage::Format_Indexed8);
    if (indexed.isNull())
        return indexed;
    QList<QRgb> table;
    // Open addressing over the colours met; most pixels repeat the one before.
    std::array<int, 1024> places;
    places.fill(-1);
    QRgb last = 0;
    int lastIndex = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb colour = in[x] | 0xFF000000;
            if (colour != last || lastIndex < 0) {
                size_t slot = (colour * 2654435761u) >> 22;
                while (places[slot] >= 0 && table[places[slot]] != colour)
                    slot = (slot + 1) % places.size();
                if (places[slot] < 0) {
                    if (table.size() == 256)
                        return QImage();
                    places[slot] = int(table.size());
                    table.push_back(colour);
                }
                last = colour;
                lastIndex = places[slot];
            }
            out[x] = uchar(lastIndex);
        }
    }
    indexed.setColorTable(table);
    return indexed;
}

} // namespace

// Qt's PNG writer takes a compression from 0 to 100 and hands zlib
// compression * 9 / 91; the smallest value for each level.
static int QtCompression(int level) { return (level * 91 + 8) / 9; }

bool WritePngTo(const QImage& picture, QIODevice& out, int level, QString* error) {
    if (picture.isNull()) {
        if (error)
            *error = QStringLiteral("There is not enough memory for the picture.");
        return false;
    }
    if (picture.format() == QImage::Format_Indexed8)
        return WriteIndexedPng(picture, out, level, error);
    QImageWriter writer(&out, "png");
    if (level >= 0)
        writer.setCompression(QtCompression(std::min(level, 9)));
    // Of at most 256 colours, a palette PNG: the same pixels in a third of
    // the bytes, which zlib goes through three times as fast.
    const QImage indexed = Indexed(picture);
    if (writer.write(indexed.isNull() ? picture : indexed))
        return true;
    if (error)
        *error = writer.errorString();
    return false;
}

TFileProducer PngProducer(const QImage& picture, int level) {
    return [picture, level](QIODevice& out, QString* reason) {
        return WritePngTo(picture, out, level, reason);
    };
}

bool WritePng(const QImage& picture, const QString& path, int level, QString* error,
              const TWriteOptions& options) {
    if (const auto refused = WriteFileSafely(path, PngProducer(picture, level), options)) {
        if (error)
            *error = CannotCreateFile(path, *refused);
        return false;
    }
    return true;
}

QString PictureFileName(const QString& mapName) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name;
    for (const QChar c : mapName)
        name +=
            c.category() == QChar::Other_Control || forbidden.contains(c) ? QLatin1Char('_') : c;
    // Trailing dots and spaces are dropped by some systems, a leading dot hides the file.
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace()))
        name.chop(1);
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front().isSpace()))
        name.remove(0, 1);
    return (name.isEmpty() ? QStringLiteral("Map") : name) + QStringLiteral(".png");
}

QString WithPngExtension(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QStringView name = QStringView(path).mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // An extension follows the last dot of a name that does not start there
    // and holds no space: "Mt. Moon" has none.
    const bool has = dot > 0 && dot + 1 < name.size() && !name.mid(dot).contains(QLatin1Char(' '));
    if (has)
        return path;
    return path +
           (name.endsWith(QLatin1Char('.')) ? QStringLiteral("png") : QStringLiteral(".png"));
}
