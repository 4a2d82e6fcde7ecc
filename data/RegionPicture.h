#pragma once

#include "EditorDocument.h"
#include "MapLoad.h"
#include "MapRenderer.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A region: a map and every map reachable from it through connections, each
// at the place its connection data puts it, as the player walks from one to
// the next. A connected map lies where the strip its neighbour shows of it
// says: the strip's first cell shows the connected map's block SourceOffset.

// A map of the region and the cells it covers, in blocks from the region's
// top-left corner.
struct TRegionMap {
    uint8_t Map = 0;
    QRect Cells;
};

// A connection the region does not follow, and why. The map it leads to is
// not in the picture, except for PlacedElsewhere, where the map is shown at
// the place an earlier connection gave it.
struct TLeftOut {
    enum TReason {
        Header,          // the map's header gives it no size
        Tileset,         // its tileset's header is unusable
        Bounds,          // its blocks run past the end of the image
        PlacedElsewhere, // it is already in the region at another place
        Overlap,         // it would cover cells of a map already placed (Other)
    };
    uint8_t Map = 0;  // the map the connection leads to
    uint8_t From = 0; // the map whose connection it is
    int Direction = North;
    TReason Reason = Header;
    uint8_t Other = 0;
};

// Where the maps of the region lie, found breadth-first from the start map:
// a map is placed where the first connection to reach it puts it, and a map
// that does not load is listed once.
struct TRegionLayout {
    std::vector<TRegionMap> Maps; // the start map first, then in the order reached
    std::vector<TLeftOut> LeftOut;
    QSize Size;                      // in blocks
    std::optional<TMessage> Refusal; // the start map itself does not load
};

// Reads the maps' headers through the document's image and directory; the
// document changes in nothing but the image's read position.
TRegionLayout PlaceRegion(TEditorDocument& document, uint8_t startMap);

// Called before the first map is drawn and after each: maps drawn, maps in
// the region. Returning false cancels the picture.
using TRegionProgress = std::function<bool(int done, int total)>;

struct TRegionPicture {
    QImage Picture; // null when refused or cancelled
    std::vector<TRegionMap> Maps;
    std::vector<TLeftOut> LeftOut;
    std::optional<TMessage> Refusal; // the start map does not load, or the picture is too large
    bool Cancelled = false;
};

// The largest region picture drawn: 2 GiB of pixels.
constexpr int64_t MaxRegionPicturePixels = int64_t(1) << 29;

// The region of startMap as one picture, 32 x 32 pixels a block: each map's
// own cells (no margin) in its own palette and tileset, drawn as the canvas
// draws them with options (gridlines, face); the space between maps is
// background. The map being edited is drawn as it is now, saved or not.
// The document is read before the first progress call and never changed:
// the work is done on a copy of its image. Maps are drawn grouped by tileset
// and palette, so the blocks of each pair are composed once and only one
// pair's are held; memory is the picture's plus the image's copy.
// For a file (indexed true), the picture is 8-bit indexes into its colours,
// each map drawn in bands spread over the processor's cores without ever
// making the 32-bit picture, when it can be (at most 256 colours, 1 x, the
// margin not dimmed); 32-bit otherwise.
TRegionPicture RegionPicture(const TEditorDocument& document, uint8_t startMap,
                             const TMapRenderOptions& options, const QColor& background,
                             const TRegionProgress& progress = {}, bool indexed = false);

// The message that tells the user what the picture leaves out: how many
// connections and, one a line, which map, where, and why. mapName names a
// map by its number ("map 12" when not given). Empty when nothing is left out.
QString LeftOutText(const std::vector<TLeftOut>& leftOut,
                    const std::function<QString(int map)>& mapName = {});
