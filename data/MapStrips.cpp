/*
 * Undoes the pointer arithmetic of a connection record, turning its stored addresses into a canvas
 * rectangle and an index into the neighbour's blocks.
 */
#include "MapStrips.h"

TStrip StripOf(const TMapHeader& map, int direction, const TMapHeader& connected) {
    const TMapConnection& link = map.Connections[direction];
    const int W = map.Width, H = map.Height;
    const int len = link.StripLength;
    const int dstOff = int(link.StripDestPtr) - int(RomLocations::BlockBuffer);
    const int rs = dstOff / (W + 6); // rounds toward zero, as the game's layout implies
    // With W = 10 and H = 9 the stride is 16, so a south offset of 195 gives rs = 12, the row just
    // below the map, and cs = 195 - 192 = 3.
    const int cs = dstOff - (H + 3) * (W + 6);

    TStrip strip;
    strip.SourceOffset = int(link.StripSourcePtr) - int(connected.DataPtr);
    strip.SourceStride = connected.Width;
    switch (direction) {
    case North:
        strip.FirstColumn = dstOff, strip.FirstRow = 0, strip.Columns = len, strip.Rows = 3;
        break;
    case South:
        strip.FirstColumn = cs, strip.FirstRow = rs, strip.Columns = len, strip.Rows = 3;
        break;
    case West:
        strip.FirstColumn = 0, strip.FirstRow = rs, strip.Columns = 3, strip.Rows = len;
        break;
    default:
        strip.FirstColumn = W + 3, strip.FirstRow = rs, strip.Columns = 3, strip.Rows = len;
        break;
    }
    return strip;
}
