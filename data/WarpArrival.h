#pragma once

#include "rom/RomLocations.h"

#include <array>
#include <cstdint>

// Where the game puts the player who arrives at step (x, y) of a map W blocks
// wide: the cell of the block buffer at 0xC6E8 (row stride W + 6, a margin of
// three blocks) that the view starts from. A map's warp arrival table holds
// one entry per warp, in warp order, after its people: this pointer, then
// the warp's y and x. The special warps of bank 1 place the player with the
// same pointer and y, x, followed by y & 1 and x & 1 (a "spot").
inline uint16_t ArrivalPointer(int width, int y, int x) {
    return uint16_t(RomLocations::BlockBuffer + 7 + width + (width + 6) * (y >> 1) + (x >> 1));
}

constexpr int ArrivalEntrySize = 4;
constexpr int SpotSize = 6;

inline std::array<uint8_t, ArrivalEntrySize> ArrivalEntry(int width, uint8_t y, uint8_t x) {
    const uint16_t p = ArrivalPointer(width, y, x);
    return {uint8_t(p), uint8_t(p >> 8), y, x};
}

inline std::array<uint8_t, SpotSize> SpotBytes(int width, uint8_t y, uint8_t x) {
    const uint16_t p = ArrivalPointer(width, y, x);
    return {uint8_t(p), uint8_t(p >> 8), y, x, uint8_t(y & 1), uint8_t(x & 1)};
}
