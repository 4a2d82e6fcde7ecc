#include "MapPicture.h"

#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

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

// Qt's PNG writer takes a compression from 0 to 100 and hands zlib
// compression * 9 / 91; the smallest value for each level.
static int QtCompression(int level) { return (level * 91 + 8) / 9; }

bool WritePng(const QImage& picture, const QString& path, int level, QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
        return false;
    };
    if (picture.isNull())
        return fail(QStringLiteral("There is not enough memory for the picture."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QImageWriter writer(&file, "png");
    if (level >= 0)
        writer.setCompression(QtCompression(std::min(level, 9)));
    // The last bytes sit in the file's buffer: Qt's commit() does not see a
    // failure to write them (a full disk), flush() does.
    if (!writer.write(picture) || !file.flush()) {
        // A failing device says why; the writer's own text is the fallback.
        const QString reason =
            file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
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
