#pragma once

#include "rom/RomImage.h"
#include "rom/RomLocations.h"

#include <cstdint>

#pragma pack(push, 1)
// One encounter table, 21 bytes as stored: the rate, then ten (level, species).
struct TWildTable {
    uint8_t Rate;
    struct {
        uint8_t Level;
        uint8_t Species;
    } Slots[10];
};
#pragma pack(pop)
static_assert(sizeof(TWildTable) == 21);

// The current map's two tables and where they were found.
struct TWildTables {
    TWildTable LandTable{};
    TWildTable WaterTable{};
    int32_t WildTableOffset = 0; // first table present; 0: nothing to write back
    int32_t BlockOffset = 0;     // pointer + 0x8000, shown as the land offset
    int32_t WaterOffset = 0;     // shown as the water offset
};

// Locates map i's encounter block through the pointer table at 0xCEEB and
// reads both tables. Rates are cleared first; slot bytes the image cannot
// supply keep what they held.
void ReadWildTables(RomImage& rom, uint8_t mapIndex, TWildTables& tables);

// The byte of the present tables that WriteWildTables puts at offset of the
// image, or nullptr where it puts none.
uint8_t* WildTableByteAt(TWildTables& tables, int64_t offset);

// Writes the present tables back exactly where they were read; nothing of a
// table reaches past the end of the image. Returns how many bytes of the
// tables lie past the end and were left out (0 for tables wholly inside).
int64_t WriteWildTables(RomImage& rom, const TWildTables& tables);
