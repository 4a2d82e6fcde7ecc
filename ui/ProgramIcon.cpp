#include "ProgramIcon.h"

#include "IconDrawing.h"
#include "PixelArtIcon.h"

#include <QIcon>

#include <iterator>

// The icon drawn in resources/tessary-icon.txt: its pixels, compiled in by
// the build, are enlarged to the sizes the desktop asks for when it asks.
QIcon ProgramIcon() {
    static_assert(std::size(IconDrawingPixels) == size_t(IconDrawingSide) * IconDrawingSide);
    const QImage drawing(reinterpret_cast<const uchar*>(IconDrawingPixels), IconDrawingSide,
                         IconDrawingSide, QImage::Format_ARGB32);
    return PixelArtIcon(drawing, {16, 32, 48, 64, 128, 256});
}
