#pragma once

#include "testkit/RomBuilder.h"

#include <cstdint>

class RomImage;
struct TMapDirectory;

// A synthetic 1 MiB ROM laid out like the game's, sized for the benchmarks:
//  - 24 tilesets, each with 96 tiles of its own and a 129-block blockset;
//  - map 0 is 255 x 255 and connects north, west and east to maps 1..3,
//    255 x 255 each (the largest thing the editor can be asked to show);
//  - maps 4..248 have the sizes of ordinary towns, routes and rooms, and
//    connect north and south to their neighbours in the directory;
//  - every map has an encounter block, a third of them with a water table.
TRomBuilder BenchRom();

constexpr int BenchRomSize = 0x100000;
constexpr int BenchBigMap = 0;
constexpr int BenchMapCount = 249;

// How many bytes LoadMap(map) reads from the image: headers, tileset header
// (three times), tiles, blockset, block arrays of the map and its neighbours,
// the encounter pointer and tables.
int64_t BytesReadByLoadMap(RomImage& rom, const TMapDirectory& directory, int map);
