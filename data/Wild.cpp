#include "Wild.h"

void ReadWildTables(RomImage& rom, uint8_t mapIndex, TWildTables& tables) {
    tables.WildTableOffset = 0;
    tables.LandTable.Rate = 0;
    tables.WaterTable.Rate = 0;

    uint8_t pointer[2] = {};
    rom.Position = RomLocations::WildPointerTable + 2 * mapIndex;
    rom.Read(pointer, 2);
    const int32_t block = (pointer[0] | (pointer[1] << 8)) + RomLocations::WildBlockBase;
    tables.BlockOffset = block;

    rom.Position = block;
    rom.Read(&tables.LandTable, sizeof(TWildTable));
    if (tables.LandTable.Rate != 0) {
        tables.WildTableOffset = block;
        tables.WaterOffset = block + 21;
    } else {
        tables.WaterOffset = block + 1;
    }
    rom.Position = tables.WaterOffset;
    rom.Read(&tables.WaterTable, sizeof(TWildTable));
    if (tables.LandTable.Rate == 0 && tables.WaterTable.Rate != 0)
        tables.WildTableOffset = block + 1;
}

void WriteWildTables(RomImage& rom, const TWildTables& tables) {
    if (tables.WildTableOffset == 0)
        return;
    const bool land = tables.LandTable.Rate != 0;
    if (land) {
        rom.Position = tables.WildTableOffset;
        rom.Write(&tables.LandTable, sizeof(TWildTable));
    }
    if (tables.WaterTable.Rate != 0) {
        rom.Position = land ? tables.WildTableOffset + 21 : tables.WildTableOffset;
        rom.Write(&tables.WaterTable, sizeof(TWildTable));
    }
}
