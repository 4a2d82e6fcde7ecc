#pragma once

#include "Map.h"

#include <cstddef>
#include <vector>

// Where the strip of a connected map lies in the margin around a W x H map.
// The canvas has the layout of the game's block buffer at 0xC6E8 with row
// stride W + 6; the connection's destination pointer is an address in it.
struct TStrip {
    int FirstColumn = 0, FirstRow = 0; // top-left canvas cell
    int Columns = 0, Rows = 0;         // 3 deep, StripLength long
    int SourceOffset = 0;              // index of the strip's first block
    int SourceStride = 0;              // the connected map's width

    bool Contains(int col, int row) const {
        return col >= FirstColumn && col < FirstColumn + Columns && row >= FirstRow &&
               row < FirstRow + Rows;
    }
    // Index into the connected map's block array of canvas cell (col, row).
    long long Index(int col, int row) const {
        return SourceOffset + (long long)(row - FirstRow) * SourceStride + (col - FirstColumn);
    }
};

// The strip of direction d of map, whose connected map's header is connected.
TStrip StripOf(const TMapHeader& map, int direction, const TMapHeader& connected);

// The block a strip shows in a cell, or -1 when the index falls outside the
// connected map's block array (inconsistent headers exist in real ROMs).
inline int StripBlock(const TStrip& strip, const std::vector<uint8_t>& blocks, int col, int row) {
    const long long i = strip.Index(col, row);
    return i >= 0 && i < (long long)blocks.size() ? blocks[size_t(i)] : -1;
}
