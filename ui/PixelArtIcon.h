#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPalette>

#include <initializer_list>

// A 16 x 16 drawing written as 16 rows of 16 symbols, one a pixel, each in
// its ink's colour; '.' and any symbol without an ink stay transparent.
struct TInk {
    char Symbol;
    QRgb Color;
};
QImage PixelDrawing(const char* const (&rows)[16], std::initializer_list<TInk> inks);

// An icon drawn as pixel art: one small image, enlarged on demand to the size
// asked for. Whole multiples of the drawing repeat each pixel as a square, as
// the installed PNGs do; other sizes are scaled smoothly. Nothing is scaled
// before a size is asked for, so making the icon costs no start-up time.
QIcon PixelArtIcon(const QImage& drawing, const QList<int>& sizes);

// A drawing whose inks are colours of the application's palette (an outline
// in the text colour, a body in the base colour, ...), so that it reads on a
// dark desktop as on a light one: drawn again whenever the palette changes,
// and a disabled icon in the palette's disabled colours.
struct TRoleInk {
    char Symbol;
    QPalette::ColorRole Role;
};
QIcon PaletteArtIcon(const char* const (&rows)[16], std::initializer_list<TRoleInk> inks,
                     const QList<int>& sizes);

// The drawing at size x size. The build renders the installed icon files
// with this too.
inline QImage EnlargedDrawing(const QImage& drawing, int size) {
    const bool whole = drawing.width() > 0 && size % drawing.width() == 0;
    return drawing.scaled(size, size, Qt::IgnoreAspectRatio,
                          whole ? Qt::FastTransformation : Qt::SmoothTransformation);
}
