#pragma once

#include "Map.h"
#include "rom/RomLocations.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

// A connection record as the game builds it from the two maps' sizes and the
// offset between them. Stored fields: neighbour map, source (a pointer into
// the neighbour's block array, in the neighbour's bank), destination (into
// the block buffer at 0xC6E8), length, the neighbour's width, the y and x
// alignment (where the player lands in the neighbour's steps) and the window
// (into the neighbour's block buffer) -- 1, 2, 2, 1, 1, 1, 1, 2 bytes.
//
// The offset says how far the neighbour is shifted along the shared edge, in
// blocks: its column 0 (north, south) or row 0 (west, east) lies next to this
// map's column or row `offset`, which may be negative. Bytes and words wrap
// as the game's own arithmetic does.

using TConnectionBytes = std::array<uint8_t, sizeof(TMapConnection)>;

// The two maps a record joins.
struct TConnectionGeometry {
    int Direction = North;
    int Width = 0, Height = 0;                   // this map, in blocks
    int NeighbourWidth = 0, NeighbourHeight = 0; // the map beyond the edge
    uint16_t NeighbourBlocks = 0;                // its block array's pointer
    uint8_t Neighbour = 0;                       // its map number
};

namespace ConnectionFields {
constexpr int Map = 0, Source = 1, Destination = 3, Length = 5, NeighbourWidth = 6, YAlign = 7,
              XAlign = 8, Window = 9;
}

// The strip's first buffer cell (tgt) and its first block along the
// neighbour's edge (src) for an offset: the neighbour's column or row 0 sits
// 3 + offset cells into the margin; a strip that would begin left of or above
// the buffer is cut there.
struct TStripStart {
    int Target = 0, Source = 0;
};
inline TStripStart StripStartFor(int offset) {
    TStripStart s{offset + 3, 0};
    if (s.Target < 2) {
        s.Source = -s.Target;
        s.Target = 0;
    }
    return s;
}

// Blocks along the strip; 0 or less when the neighbour, so shifted, does not
// meet the map at all.
inline int StripLengthFor(const TConnectionGeometry& g, int offset) {
    const TStripStart s = StripStartFor(offset);
    const bool vertical = g.Direction == North || g.Direction == South;
    const int across = vertical ? g.Width : g.Height;
    const int along = vertical ? g.NeighbourWidth : g.NeighbourHeight;
    return std::min(across + 3 - offset, along) - s.Source;
}

inline TConnectionBytes ConnectionRecord(const TConnectionGeometry& g, int offset) {
    constexpr int Buffer = RomLocations::BlockBuffer;
    const int W = g.Width, H = g.Height, tW = g.NeighbourWidth, tH = g.NeighbourHeight;
    const TStripStart s = StripStartFor(offset);
    const int tgt = s.Target, src = s.Source;
    int source = 0, destination = 0, y = 0, x = 0, window = 0;
    switch (g.Direction) {
    case North:
        source = tW * (tH - 3) + src;
        destination = tgt;
        y = 2 * tH - 1;
        x = -2 * offset;
        window = (tW + 6) * tH + 1;
        break;
    case South:
        source = src;
        destination = (W + 6) * (H + 3) + tgt;
        x = -2 * offset;
        window = tW + 7;
        break;
    case West:
        source = tW * src + tW - 3;
        destination = (W + 6) * tgt;
        y = -2 * offset;
        x = 2 * tW - 1;
        window = (tW + 6) * 2 - 6;
        break;
    default:
        source = tW * src;
        destination = (W + 6) * tgt + W + 3;
        y = -2 * offset;
        window = tW + 7;
        break;
    }
    const int length = StripLengthFor(g, offset);
    source += g.NeighbourBlocks;
    destination += Buffer;
    window += Buffer;
    return {g.Neighbour,
            uint8_t(source),
            uint8_t(source >> 8),
            uint8_t(destination),
            uint8_t(destination >> 8),
            uint8_t(length),
            uint8_t(tW),
            uint8_t(y),
            uint8_t(x),
            uint8_t(window),
            uint8_t(window >> 8)};
}

inline uint16_t RecordWord(const TConnectionBytes& r, int at) {
    return uint16_t(r[size_t(at)] | r[size_t(at) + 1] << 8);
}

// The difference of two pointers as the game's 16-bit arithmetic has it.
inline int WordDifference(int a, int b) { return int(int16_t(uint16_t(a - b))); }

// The offset a record stores, read back with the sizes it was made for: from
// its source and destination (what the margin shows) when they are of the
// record's form, else from its alignment byte (-2 x offset).
inline int ConnectionOffset(const TConnectionGeometry& g, const TConnectionBytes& record) {
    constexpr int Buffer = RomLocations::BlockBuffer;
    const int W = g.Width, H = g.Height, tW = g.NeighbourWidth, tH = g.NeighbourHeight;
    const int source =
        WordDifference(RecordWord(record, ConnectionFields::Source), g.NeighbourBlocks);
    const int destination =
        WordDifference(RecordWord(record, ConnectionFields::Destination), Buffer);
    int tgt = 0, src = 0;
    bool exact = true;
    const auto divide = [&](int value, int by, int& into) {
        if (by == 0 || value % by != 0)
            exact = false;
        else
            into = value / by;
    };
    switch (g.Direction) {
    case North:
        tgt = destination;
        src = source - tW * (tH - 3);
        break;
    case South:
        tgt = destination - (W + 6) * (H + 3);
        src = source;
        break;
    case West:
        divide(destination, W + 6, tgt);
        divide(source - tW + 3, tW, src);
        break;
    default:
        divide(destination - W - 3, W + 6, tgt);
        divide(source, tW, src);
        break;
    }
    const int offset = tgt - src - 3;
    const TStripStart s = StripStartFor(offset);
    if (exact && s.Target == tgt && s.Source == src)
        return offset;
    const bool vertical = g.Direction == North || g.Direction == South;
    return -int(int8_t(record[vertical ? ConnectionFields::XAlign : ConnectionFields::YAlign])) / 2;
}

inline TConnectionBytes RecordBytes(const TMapConnection& c) {
    TConnectionBytes bytes;
    std::memcpy(bytes.data(), &c, bytes.size());
    return bytes;
}
