#include "BenchRom.h"

#include "data/Map.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// A repeatable stream of pseudo-random bytes (a plain LCG is enough here).
struct TBytes {
    uint32_t State = 12345;
    uint8_t Next(int below) {
        State = State * 1103515245u + 12345u;
        return uint8_t((State >> 16) % unsigned(below));
    }
};

constexpr int TilesetCount = 24;
constexpr int TilesetStride = 1536 + 2064; // tiles, then the blockset

int32_t TilesetOffset(int t) { return (4 + t / 4) * 0x4000 + (t % 4) * TilesetStride; }

uint16_t Pointer(int32_t offset) { return uint16_t((offset % 0x4000) ^ 0x4000); }

struct TPlaced {
    int Map;
    uint8_t Bank;
    uint16_t HeaderPtr;
    TRomBuilder::TMapSpec Spec;
    std::vector<uint8_t> Blocks;
};

} // namespace

TRomBuilder BenchRom() {
    TRomBuilder rom(BenchRomSize);
    TBytes random;

    for (int t = 0; t < TilesetCount; ++t) {
        const int32_t at = TilesetOffset(t);
        const uint8_t bank = uint8_t(at / 0x4000);
        std::vector<uint8_t> tiles(1536);
        for (uint8_t& b : tiles)
            b = random.Next(256);
        rom.Put(at, tiles);
        for (int b = 0; b < 129; ++b) {
            std::array<uint8_t, 16> definition;
            for (uint8_t& tile : definition)
                tile = random.Next(0x60);
            rom.PutBlock(at + 1536, b, definition);
        }
        rom.PutTilesetHeader(t, bank, Pointer(at + 1536), Pointer(at));
    }
    for (int p = 0; p < 12; ++p)
        rom.PutPalette(p, {uint16_t(0x7FFF - p), uint16_t(0x5294 + p), uint16_t(0x294A + p),
                           uint16_t(0x0421 * (p % 3))});

    // Sizes (width x height) of ordinary maps: towns, routes, caves, rooms.
    const std::array<std::array<uint8_t, 2>, 10> sizes = {{{10, 9},
                                                           {20, 18},
                                                           {10, 36},
                                                           {30, 9},
                                                           {4, 4},
                                                           {7, 4},
                                                           {15, 15},
                                                           {25, 25},
                                                           {40, 40},
                                                           {50, 30}}};

    std::vector<TPlaced> maps(BenchMapCount);
    for (int m = 0; m < BenchMapCount; ++m) {
        TPlaced& p = maps[size_t(m)];
        p.Map = m;
        const bool big = m < 4;
        p.Spec.Width = big ? 255 : sizes[size_t(m) % sizes.size()][0];
        p.Spec.Height = big ? 255 : sizes[size_t(m) % sizes.size()][1];
        p.Spec.Tileset = uint8_t(m % TilesetCount);
        p.Blocks.resize(size_t(p.Spec.Width) * p.Spec.Height);
        for (uint8_t& b : p.Blocks)
            b = random.Next(128);
    }

    // Small maps go to banks 0x0A..0x1B, header, border byte and blocks
    // together in one bank.
    int32_t cursor = 0x0A * 0x4000;
    for (int m = 4; m < BenchMapCount; ++m) {
        TPlaced& p = maps[size_t(m)];
        const int32_t need = 64 + int32_t(p.Blocks.size());
        if (cursor % 0x4000 + need > 0x4000)
            cursor = (cursor / 0x4000 + 1) * 0x4000;
        p.Bank = uint8_t(cursor / 0x4000);
        p.HeaderPtr = Pointer(cursor);
        p.Spec.ObjectPtr = Pointer(cursor + 60);
        p.Spec.DataPtr = Pointer(cursor + 64);
        cursor += need;
    }
    // The big maps start a bank of their own from 0x74000 (above the palettes):
    // the header at the bank's end, the blocks from pointer 0x0000, which is
    // the first byte after the bank, and running on through four more banks.
    for (int m = 0; m < 4; ++m) {
        TPlaced& p = maps[size_t(m)];
        p.Bank = uint8_t(0x1D + 5 * m);
        p.HeaderPtr = 0x7F00;
        p.Spec.ObjectPtr = 0x7F40;
        p.Spec.DataPtr = 0x0000;
    }

    const auto connect = [&](TPlaced& p, int to, uint16_t source, uint16_t dest, int length) {
        p.Spec.Connections.push_back({uint8_t(to), source, dest, uint8_t(length), {}});
    };
    // Map 0: north, west and east. A south strip of a map this tall lies
    // beyond what a 16-bit pointer into the block buffer can reach.
    {
        TPlaced& p = maps[0];
        const int W = p.Spec.Width, stride = W + 6;
        p.Spec.Flags = 0x0B;
        connect(p, 1, uint16_t(maps[1].Spec.DataPtr + 252 * 255), uint16_t(0xC6E8 + 3), W);
        connect(p, 2, uint16_t(maps[2].Spec.DataPtr + 252), uint16_t(0xC6E8 + 3 * stride), 255);
        connect(p, 3, maps[3].Spec.DataPtr, uint16_t(0xC6E8 + 3 * stride + W + 3), 255);
    }
    for (int m = 4; m < BenchMapCount; ++m) {
        TPlaced& p = maps[size_t(m)];
        const int W = p.Spec.Width, H = p.Spec.Height, stride = W + 6;
        if (m > 4) {
            const TPlaced& n = maps[size_t(m - 1)];
            p.Spec.Flags |= 0x08;
            const int depth = std::max(0, n.Spec.Height - 3);
            connect(p, m - 1, uint16_t(n.Spec.DataPtr + depth * n.Spec.Width), uint16_t(0xC6E8 + 3),
                    std::min(W, int(n.Spec.Width)));
        }
        if (m + 1 < BenchMapCount) {
            const TPlaced& s = maps[size_t(m + 1)];
            p.Spec.Flags |= 0x04;
            connect(p, m + 1, s.Spec.DataPtr, uint16_t(0xC6E8 + (H + 3) * stride + 3),
                    std::min(W, int(s.Spec.Width)));
        }
    }

    for (const TPlaced& p : maps)
        rom.AddMap(p.Map, p.Bank, p.HeaderPtr, p.Spec, p.Blocks, uint8_t(p.Map % 128));

    // Encounter blocks at 0xD100 + 43 m (pointer + 0x8000): a land table,
    // and for every third map a water table behind it.
    for (int m = 0; m < BenchMapCount; ++m) {
        const int32_t at = 0xD100 + 43 * m;
        rom.PutWildPointer(m, uint16_t(at - 0x8000));
        std::vector<uint8_t> block = {25};
        for (int i = 0; i < 10; ++i)
            block.insert(block.end(), {uint8_t(2 + i), uint8_t(1 + random.Next(190))});
        block.push_back(m % 3 == 0 ? 5 : 0);
        for (int i = 0; i < 10; ++i)
            block.insert(block.end(), {uint8_t(10 + i), uint8_t(1 + random.Next(190))});
        rom.Put(at, block);
    }
    rom.Bytes.resize(BenchRomSize);
    return rom;
}

int64_t BytesReadByLoadMap(RomImage& rom, const TMapDirectory& directory, int map) {
    const auto headerBytes = [](const TMapHeader& h) {
        int k = 0;
        for (int d = North; d <= East; ++d)
            k += h.HasConnection(d) ? 1 : 0;
        return int64_t(10 + 11 * k + 2 + 1); // fixed part, slots, object pointer, border
    };
    const TMapHeader header = ReadMapHeader(rom, directory, uint8_t(map));
    int64_t bytes =
        headerBytes(header) + 3 * 12 + 1536 + 129 * 16 + int64_t(header.Width) * header.Height;
    for (int d = North; d <= East; ++d) {
        if (!header.HasConnection(d))
            continue;
        const TMapHeader c = ReadMapHeader(rom, directory, header.Connections[d].MapIndex);
        bytes += headerBytes(c) + int64_t(c.Width) * c.Height;
    }
    return bytes + 2 + 21 + 21; // encounter pointer and both tables
}
