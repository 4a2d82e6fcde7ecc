#pragma once

#include <cstdint>

// Fixed file offsets in the Red/Blue ROM at which reading starts; everything
// else is reached through the banked pointers found there.
namespace RomLocations {
constexpr int32_t MapPointerTable = 0x1AE;   // 249 little-endian header pointers
constexpr int32_t MapBankTable = 0xC23D;     // 249 banks, one per map
constexpr int32_t MapMusicTable = 0xC04D;    // song and its bank, 2 bytes per map
constexpr int32_t TilesetHeaders = 0xC7BE;   // 12 bytes per tileset
constexpr int32_t WildPointerTable = 0xCEEB; // 2 bytes per map
constexpr int32_t PaletteTable = 0x72660;    // 12 palettes x 4 colours x 2 bytes

constexpr int MapDirectoryEntries = 249;
// The music table ends where the bank table begins: maps 0..247 have a song.
constexpr int MapMusicEntries = (MapBankTable - MapMusicTable) / 2;
constexpr int TilesetHeaderSize = 12;
constexpr int PaletteTableSize = 96;

// Game address space, not file offsets.
constexpr uint16_t BankWindow = 0x4000;  // start of the switchable bank
constexpr uint16_t BlockBuffer = 0xC6E8; // working-memory map buffer with margin

// Encounter blocks live in bank 2/3 territory: pointer + 0x8000, no bank lookup.
constexpr int32_t WildBlockBase = 0x8000;
} // namespace RomLocations
