#include "Wild.h"

#include <algorithm>

void ReadWildTables(RomImage& rom, uint8_t mapIndex, TWildTables& tables) {
    tables.WildTableOffset = 0;
    tables.LandTable.Rate = 0;
    tables.WaterTable.Rate = 0;

    uint8_t pointer[2] = {};
    rom.Position = RomLocations::WildPointerTable + 2 * mapIndex;
    rom.Read(pointer, 2);
    // Encounter blocks sit in bank 3 and the pointers carry no bank: every
    // pointer value is simply moved up by 0x8000, 0x0000..0xFFFF included.
    const int32_t block = (pointer[0] | (pointer[1] << 8)) + RomLocations::WildBlockBase;
    tables.BlockOffset = block;

    rom.Position = block;
    rom.Read(&tables.LandTable, sizeof(TWildTable));
    if (tables.LandTable.Rate != 0) {
        tables.WildTableOffset = block;
        tables.WaterOffset = block + int32_t(sizeof(TWildTable));
    } else {
        tables.WaterOffset = block + 1;
    }
    rom.Position = tables.WaterOffset;
    rom.Read(&tables.WaterTable, sizeof(TWildTable));
    if (tables.LandTable.Rate == 0 && tables.WaterTable.Rate != 0)
        tables.WildTableOffset = tables.WaterOffset;
}

// A table cut short by the end of the image was read only up to the end; the
// rest of the record holds bytes of an earlier map, which must not be appended
// to the file.
// Returns how many of the table's bytes lie past the end and were left out.
static int64_t WriteWildTable(RomImage& rom, int32_t offset, const TWildTable& table) {
    const int64_t room = rom.Size() - offset;
    if (room <= 0)
        return int64_t(sizeof(TWildTable));
    rom.Position = offset;
    const int64_t written = std::min<int64_t>(sizeof(TWildTable), room);
    rom.Write(&table, written);
    return int64_t(sizeof(TWildTable)) - written;
}

uint8_t* WildTableByteAt(TWildTables& tables, int64_t offset) {
    if (tables.WildTableOffset == 0)
        return nullptr;
    int64_t at = offset - tables.WildTableOffset;
    constexpr int64_t size = sizeof(TWildTable);
    for (TWildTable* table : {&tables.LandTable, &tables.WaterTable}) {
        if (table->Rate == 0)
            continue;
        if (at >= 0 && at < size)
            return reinterpret_cast<uint8_t*>(table) + at;
        at -= size;
    }
    return nullptr;
}

int64_t WriteWildTables(RomImage& rom, const TWildTables& tables) {
    if (tables.WildTableOffset == 0)
        return 0;
    int64_t leftOut = 0;
    const bool land = tables.LandTable.Rate != 0;
    if (land)
        leftOut += WriteWildTable(rom, tables.WildTableOffset, tables.LandTable);
    if (tables.WaterTable.Rate != 0)
        leftOut += WriteWildTable(rom,
                                  land ? tables.WildTableOffset + int32_t(sizeof(TWildTable))
                                       : tables.WildTableOffset,
                                  tables.WaterTable);
    return leftOut;
}
