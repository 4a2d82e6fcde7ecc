#pragma once

// ROM files the fuzz target starts from, laid out by the tests' ROM builder:
// consistent ones and ones with the faults real ROMs carry (garbage headers,
// strips pointing outside the connected maps, map numbers without a directory
// entry, tileset numbers past the table, data cut off by the end of the
// file). The robustness tests open the same files.

#include "testkit/RomBuilder.h"

#include <random>
#include <vector>

namespace FuzzSeeds {

using C = TRomBuilder::TConnection;
using TMapSpec = TRomBuilder::TMapSpec;

inline constexpr uint8_t MapBank = 2; // headers, objects and blocks of the seeds' maps
inline constexpr uint16_t Buffer = 0xC6E8;

// Tileset 0 in bank 1: 96 tiles with patterns of their own at 0x4000, 129
// blocks at 0x5000, block b made of tiles b, b + 1, ... (mod 96).
inline TRomBuilder CompactRom(size_t size) {
    TRomBuilder rom(size);
    rom.PutTilesetHeader(0, 1, 0x5000, 0x4000);
    for (int t = 0; t < 96; ++t) {
        std::array<std::array<uint8_t, 8>, 8> rows{};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                rows[y][x] = uint8_t((t >> ((x + y) % 7)) & 3);
        rom.PutTile(0x4000 + 16 * t, rows);
    }
    for (int b = 0; b < 129; ++b) {
        std::array<uint8_t, 16> tiles;
        for (int k = 0; k < 16; ++k)
            tiles[k] = uint8_t((b + k) % 96);
        rom.PutBlock(0x5000, b, tiles);
    }
    return rom;
}

// The banked pointer that leads to a file offset within two banks of bank.
inline uint16_t Pointer(uint8_t bank, int32_t offset) {
    return uint16_t((offset - bank * 0x4000) ^ 0x4000);
}

inline std::vector<uint8_t> Counting(int count, int first) {
    std::vector<uint8_t> blocks;
    for (int i = 0; i < count; ++i)
        blocks.push_back(uint8_t((first + i) % 128));
    return blocks;
}

inline TMapSpec Spec(uint8_t w, uint8_t h, uint16_t data, uint16_t object, uint8_t tileset = 0) {
    TMapSpec s;
    s.Width = w, s.Height = h, s.DataPtr = data, s.ObjectPtr = object, s.Tileset = tileset;
    return s;
}

// Map numbers from first on: most lead to a header of zeros (at 0xFF00 of
// the seeds of 64 KiB, past the end of the larger ones), which the loader
// refuses at once; every sixteenth repeats a real map.
inline void UnusedMapNumbers(TRomBuilder& rom, int first, uint8_t bank, uint16_t realHeader,
                             uint8_t zeroBank = 3) {
    for (int m = first; m < 249; ++m)
        rom.SetMapEntry(m, m % 16 ? zeroBank : bank, m % 16 ? 0x7F00 : realHeader);
}

// A land table, a water table or both at file offset at; pointer = at - 0x8000.
inline void PutEncounters(TRomBuilder& rom, int map, int32_t at, uint8_t land, uint8_t water) {
    rom.PutWildPointer(map, uint16_t(at - 0x8000));
    std::vector<uint8_t> block = {land};
    for (int i = 0; land && i < 10; ++i)
        block.insert(block.end(), {uint8_t(3 + i), uint8_t(16 + 7 * i)});
    block.push_back(water);
    for (int i = 0; water && i < 10; ++i)
        block.insert(block.end(), {uint8_t(20 + i), uint8_t(0xB8 + i)}); // some above 0xBE
    rom.Put(at, block);
}

// Map 0 (10 x 9) connected on all four sides to maps 1..4, as the game's
// headers put their strips; encounter tables of every kind.
inline TRomBuilder Connected() {
    TRomBuilder rom = CompactRom(0x10000);
    const int stride = 10 + 6;
    TMapSpec map0 = Spec(10, 9, 0x4900, 0x4800);
    map0.Flags = 0x0F;
    map0.Connections = {
        C{1, 0x4A00, uint16_t(Buffer + 4), 4, {}},
        C{2, 0x4A40, uint16_t(Buffer + (9 + 3) * stride + 5), 3, {}},
        C{3, 0x4A80, uint16_t(Buffer + 4 * stride), 4, {}},
        C{4, 0x4AC1, uint16_t(Buffer + 5 * stride + 10 + 3), 3, {}},
    };
    rom.AddMap(0, MapBank, 0x4000, map0, Counting(90, 0), 5);
    const struct {
        uint8_t w, h;
        uint16_t header, data;
    } neighbours[] = {{4, 3, 0x4040, 0x4A00},
                      {3, 5, 0x4080, 0x4A40},
                      {3, 4, 0x40C0, 0x4A80},
                      {4, 3, 0x4100, 0x4AC0}};
    for (int n = 0; n < 4; ++n) {
        const auto& m = neighbours[n];
        rom.AddMap(n + 1, MapBank, m.header, Spec(m.w, m.h, m.data, uint16_t(0x4801 + n)),
                   Counting(m.w * m.h, 20 * (n + 1)), 9);
    }
    UnusedMapNumbers(rom, 5, MapBank, 0x4000);
    PutEncounters(rom, 0, 0xD800, 25, 10);
    PutEncounters(rom, 1, 0xD840, 5, 0);
    PutEncounters(rom, 2, 0xD880, 0, 3);
    for (int m = 3; m < 256; ++m)
        rom.PutWildPointer(m, 0xD8C0 - 0x8000);
    return rom;
}

// Headers as real ROMs' unused map numbers and hacks have them.
inline TRomBuilder Inconsistent() {
    const size_t size = 0x10000;
    TRomBuilder rom = CompactRom(size);
    const int stride = 12 + 6;
    TMapSpec map0 = Spec(12, 7, 0x4900, 0x4800);
    map0.Flags = 0xFF; // the upper bits mean nothing
    map0.Connections = {
        C{1, 0x49F0, uint16_t(Buffer - 2), 255, {}},          // source before the array, long
        C{1, 0x4A00, 0xFFFF, 40, {}},                         // destination far past the buffer
        C{250, 0x4A00, uint16_t(Buffer + 3 * stride), 7, {}}, // no directory entry
        C{255, 0x0000, 0x0000, 200, {}},                      // not in the list; dest before it
    };
    rom.AddMap(0, MapBank, 0x4000, map0, Counting(84, 3), 200);
    rom.AddMap(1, MapBank, 0x4040, Spec(2, 2, 0x4A00, 0x4801, 200), {1, 2, 3, 4}, 7);
    // Map 2: its tileset's blockset pointer is bank 0's window start: offset 0.
    rom.PutTilesetHeader(1, 0, 0x4000, 0x4000);
    rom.AddMap(2, MapBank, 0x4080, Spec(3, 3, 0x4A10, 0x4802, 1), Counting(9, 0), 1);
    rom.AddMap(3, MapBank, 0x40C0, Spec(0, 5, 0x4A20, 0x4803), {}, 1);     // zero size
    rom.AddMap(4, MapBank, 0x4100, Spec(200, 200, 0x4A30, 0x4804), {}, 1); // past the end
    // Map 5 ends exactly at the end of the file; its blocks run past BlockCount.
    const uint16_t last = Pointer(MapBank, int32_t(size) - 64);
    rom.AddMap(5, MapBank, 0x4140, Spec(8, 8, last, 0x4805), Counting(64, 100), 130);
    for (int i = 0; i < 64; i += 3)
        rom.Bytes[size - 64 + i] = uint8_t(129 + i);
    // Map 6: its header is cut off by the end of the file.
    rom.SetMapEntry(6, 3, Pointer(3, int32_t(size) - 5));
    // Map 7: connected to itself on every side with strips of length 0 and 255.
    TMapSpec map7 = Spec(1, 1, 0x4B00, 0x4807);
    map7.Flags = 0x0F;
    for (uint8_t len : {0, 255, 1, 255})
        map7.Connections.push_back(C{7, 0x4B00, uint16_t(Buffer + len), len, {}});
    rom.AddMap(7, MapBank, 0x4180, map7, {128}, 128);
    UnusedMapNumbers(rom, 8, MapBank, 0x4000);
    for (int m = 8; m < 249; m += 9)
        rom.SetMapEntry(m, uint8_t(m % 5), uint16_t(0x4000 + 37 * m));
    // Encounter blocks cut off by the end of the file, and in no bank at all.
    rom.PutWildPointer(0, uint16_t(size - 10 - 0x8000));
    rom.PutWildPointer(1, 0xFFFF);
    rom.PutWildPointer(5, uint16_t(size - 30 - 0x8000));
    return rom;
}

// The largest map there is, and the thinnest.
inline TRomBuilder Extremes() {
    TRomBuilder rom = CompactRom(0x19000);
    TMapSpec map0 = Spec(255, 255, 0x4900, 0x4800);
    map0.Flags = 0x0C;
    const int stride = 255 + 6;
    map0.Connections = {C{1, 0x4900, uint16_t(Buffer + 3), 255, {}},
                        C{2, 0x4900, uint16_t(Buffer + (255 + 3) * stride + 3), 255, {}}};
    rom.AddMap(0, MapBank, 0x4000, map0, Counting(255 * 255, 0), 1);
    rom.AddMap(1, MapBank, 0x4040, Spec(1, 255, 0x4900, 0x4801), {}, 2);
    rom.AddMap(2, MapBank, 0x4080, Spec(255, 1, 0x4900, 0x4802), {}, 3);
    rom.AddMap(3, MapBank, 0x40C0, Spec(1, 1, 0x4900, 0x4803, 255), {}, 4);
    UnusedMapNumbers(rom, 4, MapBank, 0x40C0, 0x20);
    return rom;
}

// Pointers below the bank window, which the beta turns into offsets that lie
// before the start of the file.
inline TRomBuilder LowPointers() {
    TRomBuilder rom = CompactRom(0x10000);
    rom.PutTilesetHeader(2, 1, 0x0000, 0x0100);
    TMapSpec map0 = Spec(4, 4, 0x0200, 0x0180, 2);
    map0.Flags = 0x08;
    map0.Connections = {C{1, 0x0200, uint16_t(Buffer), 4, {}}};
    rom.SetMapEntry(0, 1, 0x0150);
    rom.PutMapHeader(1, 0x0150, map0);      // where the editor looks: 0x8150
    rom.Put(0x0150, {0, 4, 4, 0x00, 0x41}); // where the beta looks
    rom.Put(0x8200, Counting(16, 40));
    rom.SetMapEntry(1, 0, 0x0000);
    for (int m = 2; m < 249; ++m)
        rom.SetMapEntry(m, 0, uint16_t(m));
    return rom;
}

// Directory banks and pointers at random, headers wherever they lead.
inline TRomBuilder Garbage(unsigned seed) {
    TRomBuilder rom = CompactRom(0x20000);
    std::mt19937 random(seed);
    for (size_t i = 0x8000; i < rom.Bytes.size(); ++i)
        rom.Bytes[i] = uint8_t(random() % 16 == 0 ? random() : random() % 8);
    for (int m = 0; m < 249; ++m)
        if (m < 8 || random() % 4 == 0)
            rom.SetMapEntry(m, uint8_t(random() % 8), uint16_t(0x4000 + random() % 0x4000));
    for (int t = 0; t < 24; ++t)
        rom.PutTilesetHeader(t, uint8_t(random() % 8), uint16_t(random()), uint16_t(random()));
    return rom;
}

inline TRomBuilder Standard() {
    TRomBuilder rom = StandardRom();
    UnusedMapNumbers(rom, 2, 6, 0x4000, 0x40);
    PutEncounters(rom, 0, 0x10000, 25, 5);
    PutEncounters(rom, 1, 0x10100, 0, 15);
    return rom;
}

struct TSeed {
    const char* Name;
    TRomBuilder Rom;
};

inline std::vector<TSeed> All() {
    std::vector<TSeed> seeds;
    seeds.push_back({"connected.gb", Connected()});
    seeds.push_back({"inconsistent.gb", Inconsistent()});
    seeds.push_back({"extremes.gb", Extremes()});
    seeds.push_back({"low-pointers.gb", LowPointers()});
    seeds.push_back({"garbage-1.gb", Garbage(1)});
    seeds.push_back({"garbage-2.gb", Garbage(2)});
    seeds.push_back({"standard.gb", Standard()});
    seeds.push_back({"empty.gb", TRomBuilder(0)});
    seeds.push_back({"tables-only.gb", TRomBuilder(0xD0EC)});
    return seeds;
}

} // namespace FuzzSeeds
