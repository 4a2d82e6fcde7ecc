// Build tool: renders the program's icon from its pixel drawing.
//   tessary_make_icon resources/tessary-icon.txt OUTDIR 16 32 48 ...
// writes OUTDIR/IconDrawing.h (the drawing's pixels as a C++ array, which
// the programs compile in: nothing to decode when they start),
// OUTDIR/tessary-16.png, ... (each pixel of the drawing becomes a square of
// size / width pixels) and OUTDIR/tessary.svg, the same squares as vector
// shapes.
#include "ui/PixelArtIcon.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

// Filled by ReadDrawing, then only read by Render and Svg. Both count on what ReadDrawing has
// checked: there are as many rows as columns, and each symbol in Rows has an entry in Colors.
struct TDrawing {
    QHash<QChar, QColor> Colors; // an invalid colour is a transparent pixel
    QStringList Rows;
};

// Returns false in all cases, so a bool function can report a fault and leave in one statement.
bool Fail(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return false;
}

// "color C #RRGGBB" or "color C none" lines, then "pixels" and the rows.
bool ReadDrawing(const QString& path, TDrawing& drawing) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(path + QStringLiteral(": ") + file.errorString());
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Switches for good at the "pixels" line. After it, each non-empty line is a row, so the
    // colours must all be declared before it.
    bool inPixels = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // This applies to rows too, so ';' cannot serve as a pixel symbol.
        if (const qsizetype comment = line.indexOf(u';'); comment >= 0)
            line.truncate(comment);
        // Also drops the '\r' of files with Windows line ends, which would otherwise count as a
        // pixel at the end of a row.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Lines are counted from 1, as editors do, with blank and comment lines included.
        const QString where = QStringLiteral("%1:%2: ").arg(path).arg(i + 1);
        if (inPixels) {
            for (QChar c : line)
                if (!drawing.Colors.contains(c))
                    return Fail(where + QStringLiteral("no colour for \"%1\"").arg(c));
            drawing.Rows << line;
            continue;
        }
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (words.size() == 1 && words[0] == QLatin1String("pixels")) {
            inPixels = true;
        } else if (words.size() == 3 && words[0] == QLatin1String("color") &&
                   words[1].size() == 1) {
            // "none" gives an invalid QColor on purpose, so the check below has to tell it apart
            // from a colour that failed to parse. QColor takes names such as "red" as well as
            // #RRGGBB.
            const QColor color = words[2] == QLatin1String("none") ? QColor() : QColor(words[2]);
            if (words[2] != QLatin1String("none") && !color.isValid())
                return Fail(where + QStringLiteral("\"%1\" is no colour").arg(words[2]));
            // A symbol declared twice keeps its last colour.
            drawing.Colors.insert(words[1][0], color);
        } else {
            return Fail(where + QStringLiteral("expected \"color C #RRGGBB\" or \"pixels\""));
        }
    }
    const int n = int(drawing.Rows.size());
    if (n == 0)
        return Fail(path + QStringLiteral(": the drawing has no pixels"));
    // Render and Svg use the row count as the width too: with 16 rows, a row of 15 symbols would
    // be read past its end.
    for (const QString& row : drawing.Rows)
        if (row.size() != n)
            return Fail(path + QStringLiteral(": the drawing must be square, %1 x %1").arg(n));
    return true;
}

// The target is replaced only by commit(). When an earlier step fails, the later ones are skipped
// and an existing file stays as it was.
bool Write(const QString& path, const QByteArray& bytes) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return Fail(path + QStringLiteral(": ") + out.errorString());
    return true;
}

bool WritePng(const QString& path, const QImage& image) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit())
        return Fail(path + QStringLiteral(": ") + out.errorString());
    return true;
}

// Gives one image pixel per symbol; enlarging is left to main, so the header and the PNG files
// start from the same image.
QImage Render(const TDrawing& drawing) {
    const int n = int(drawing.Rows.size());
    QImage image(n, n, QImage::Format_ARGB32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const QColor c = drawing.Colors.value(drawing.Rows[y][x]);
            image.setPixel(x, y, c.isValid() ? c.rgba() : qRgba(0, 0, 0, 0));
        }
    return image;
}

QByteArray Svg(const TDrawing& drawing) {
    const int n = int(drawing.Rows.size());
    // Drawn in drawing pixels, shown at 256 x 256 unless the viewer scales it.
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" "
                                 "height=\"256\" viewBox=\"0 0 %1 %1\" "
                                 "shape-rendering=\"crispEdges\">\n")
                      .arg(n);
    // One rectangle per run of equal pixels along a row.
    for (int y = 0; y < n; ++y) {
        // No step in the loop header: x jumps to the end of each run. For the row "aabbb", the
        // first run has x = 0, end = 2 and the second x = 2, end = 5, giving rectangles of width 2
        // and 3. A transparent run draws nothing but is still stepped over.
        for (int x = 0; x < n;) {
            const QChar c = drawing.Rows[y][x];
            int end = x + 1;
            while (end < n && drawing.Rows[y][end] == c)
                ++end;
            const QColor color = drawing.Colors.value(c);
            if (color.isValid())
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\" "
                                      "fill=\"%4\"/>\n")
                           .arg(x)
                           .arg(y)
                           .arg(end - x)
                           .arg(color.name());
            x = end;
        }
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

// The drawing as non-premultiplied ARGB values, row after row.
QByteArray Header(const QImage& image) {
    QByteArray text = "// Made by tessary_make_icon from resources/tessary-icon.txt.\n"
                      "#pragma once\n\n";
    text += "constexpr int IconDrawingSide = " + QByteArray::number(image.width()) + ";\n";
    text += "constexpr unsigned int IconDrawingPixels[] = {";
    for (int y = 0; y < image.height(); ++y) {
        text += "\n   ";
        // Padding to eight digits keeps the columns aligned: a transparent pixel is 0x00000000,
        // opaque red 0xffff0000.
        for (int x = 0; x < image.width(); ++x)
            text += " 0x" + QByteArray::number(image.pixel(x, y), 16).rightJustified(8, '0') + ",";
    }
    text += "\n};\n";
    return text;
}

} // namespace

// Exits with 2 for wrong usage, 1 for a failure and 0 on success. The drawing is read and checked
// before anything is created on disk.
int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s DRAWING OUTDIR SIZE...\n", argv[0]);
        return 2;
    }
    TDrawing drawing;
    if (!ReadDrawing(QString::fromLocal8Bit(argv[1]), drawing))
        return 1;
    const QDir out(QString::fromLocal8Bit(argv[2]));
    // mkpath also creates missing parent folders and succeeds if the folder exists. The ", 1" is
    // needed because Fail's false would become exit code 0, which means success.
    if (!out.mkpath(QStringLiteral(".")))
        return Fail(out.path() + QStringLiteral(": cannot create the folder")), 1;
    const QImage image = Render(drawing);
    if (!Write(out.filePath(QStringLiteral("IconDrawing.h")), Header(image)))
        return 1;
    for (int i = 3; i < argc; ++i) {
        // toInt gives 0 for text that is not a number, so one test catches words, zero and
        // negative sizes. Files written before a bad size stay in place.
        const int size = QString::fromLatin1(argv[i]).toInt();
        if (size <= 0)
            return Fail(QStringLiteral("\"%1\" is no icon size").arg(argv[i])), 1;
        // Whole multiples keep the pixels square and sharp.
        const QString path = out.filePath(QStringLiteral("tessary-%1.png").arg(size));
        if (!WritePng(path, EnlargedDrawing(image, size)))
            return 1;
    }
    return Write(out.filePath(QStringLiteral("tessary.svg")), Svg(drawing)) ? 0 : 1;
}
