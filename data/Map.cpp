/*
 * Reads the map directory and single map headers out of the ROM image. ReadMapPointers fills the
 * bank and pointer tables, and ReadMapHeader looks a map up in them, so the directory has to be
 * filled first. Both set rom.Position and then read onwards from it, so a caller finds the
 * position moved afterwards.
 */
#include "Map.h"

static uint16_t Word(const uint8_t* bytes) { return uint16_t(bytes[0] | (bytes[1] << 8)); }

void ReadMapPointers(RomImage& rom, TMapDirectory& directory) {
    rom.Position = RomLocations::MapBankTable;
    rom.Read(directory.MapBankTable.data(), RomLocations::MapDirectoryEntries);

    // Stored little-endian; bytes the image cannot supply keep their old value.
    uint8_t raw[RomLocations::MapDirectoryEntries * 2];
    for (int i = 0; i < RomLocations::MapDirectoryEntries; ++i) {
        raw[2 * i] = uint8_t(directory.MapPointerTable[i]);
        raw[2 * i + 1] = uint8_t(directory.MapPointerTable[i] >> 8);
    }
    rom.Position = RomLocations::MapPointerTable;
    rom.Read(raw, sizeof raw);
    for (int i = 0; i < RomLocations::MapDirectoryEntries; ++i)
        directory.MapPointerTable[i] = Word(raw + 2 * i);
}

TMapHeader ReadMapHeader(RomImage& rom, const TMapDirectory& directory, uint8_t mapIndex,
                         TAddressing addressing) {
    TMapHeader header;
    if (!directory.HasEntry(mapIndex))
        return header;

    const uint8_t bank = directory.MapBankTable[mapIndex];
    rom.Position = RomAddress(addressing, bank, directory.MapPointerTable[mapIndex]);

    uint8_t fixed[10] = {};
    rom.Read(fixed, sizeof fixed);
    header.TilesetNumber = fixed[0];
    header.Height = fixed[1];
    header.Width = fixed[2];
    header.DataPtr = Word(fixed + 3);
    header.TextPtr = Word(fixed + 5);
    header.OtherPtr = Word(fixed + 7);
    header.ConnectionFlags = fixed[9];

    // Records are stored just for the flags that are set, so this loop also decides where the
    // object pointer is read. With flags 9 (north and east), two 11-byte records follow the 10
    // fixed bytes and the pointer lies at offset 32.
    for (int d = North; d <= East; ++d)
        if (header.HasConnection(d))
            rom.Read(&header.Connections[d], sizeof(TMapConnection));

    uint8_t objectPtr[2] = {};
    rom.Read(objectPtr, 2);
    header.ObjectPtr = Word(objectPtr);

    rom.Position = RomAddress(addressing, bank, header.ObjectPtr);
    rom.Read(&header.BorderBlock, 1);
    return header;
}
