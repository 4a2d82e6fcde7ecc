// The map directory and the map headers as the game stores them.

#include "data/Map.h"
#include "fixtures/Bytes.h"
#include "testkit/RomBuilder.h"

#include <gtest/gtest.h>

namespace {

uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) {
    return uint16_t(bytes[at] | (bytes[at + 1] << 8));
}

// ---- Map directory and headers ----

// A stored header in bank 0x12 at pointer 0x4123 (file 0x48123): every byte
// distinct, the flags at position 9, the object pointer where the number of
// set direction bits puts it, and the border block in the object data.
TEST(MapHeader, StoredLayoutsBecomeFixedSlots) {
    struct Case {
        uint8_t flags;
        std::vector<int> filled; // directions filled, in stored order
    };
    const Case cases[] = {
        {0x00, {}},      {0x0A, {North, West}}, {0x0F, {North, South, West, East}},
        {0xF4, {South}}, // bits 4-7 take no part
        {0x01, {East}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        TRomBuilder rom(0x50000);
        rom.SetMapEntry(7, 0x12, 0x4123);
        const int32_t at = 0x48123;
        std::vector<uint8_t> stored(80);
        for (size_t i = 0; i < stored.size(); ++i)
            stored[i] = uint8_t(0x20 + 3 * i);
        stored[9] = c.flags;
        const size_t objectAt = 10 + 11 * c.filled.size();
        stored[objectAt] = 0x10, stored[objectAt + 1] = 0x7F; // object data at file 0x4BF10
        rom.Put(at, stored);
        rom.Put(0x4BF10, {0xB7});

        RomImage image = ImageOf(rom);
        TMapDirectory directory;
        ReadMapPointers(image, directory);
        const TMapHeader h = ReadMapHeader(image, directory, 7);

        EXPECT_EQ(h.TilesetNumber, stored[0]);
        EXPECT_EQ(h.Height, stored[1]);
        EXPECT_EQ(h.Width, stored[2]);
        EXPECT_EQ(h.DataPtr, Word(stored, 3));
        EXPECT_EQ(h.TextPtr, Word(stored, 5));
        EXPECT_EQ(h.OtherPtr, Word(stored, 7));
        EXPECT_EQ(h.ConnectionFlags, c.flags);
        EXPECT_EQ(h.ObjectPtr, 0x7F10);
        EXPECT_EQ(h.BorderBlock, 0xB7);
        for (int d = North; d <= East; ++d) {
            SCOPED_TRACE(d);
            const TMapConnection& slot = h.Connections[d];
            const auto k = std::find(c.filled.begin(), c.filled.end(), d) - c.filled.begin();
            if (size_t(k) == c.filled.size()) {
                EXPECT_EQ(slot.MapIndex, 0);
                EXPECT_EQ(uint16_t(slot.StripSourcePtr), 0);
                EXPECT_EQ(uint16_t(slot.StripDestPtr), 0);
                EXPECT_EQ(slot.StripLength, 0);
                continue;
            }
            const size_t record = 10 + 11 * size_t(k);
            EXPECT_EQ(slot.MapIndex, stored[record]);
            EXPECT_EQ(uint16_t(slot.StripSourcePtr), Word(stored, record + 1));
            EXPECT_EQ(uint16_t(slot.StripDestPtr), Word(stored, record + 3));
            EXPECT_EQ(slot.StripLength, stored[record + 5]);
            EXPECT_EQ(slot.Unused[4], stored[record + 10]);
        }
    }
}

TEST(MapHeader, DirectoryIsReadLittleEndianFromItsTwoTables) {
    TRomBuilder rom(0xD000);
    rom.SetMapEntry(0, 0x06, 0x4321);
    rom.SetMapEntry(248, 0x3A, 0x7ABC);
    RomImage image = ImageOf(rom);
    TMapDirectory directory;
    ReadMapPointers(image, directory);
    EXPECT_EQ(directory.MapBankTable[0], 0x06);
    EXPECT_EQ(directory.MapPointerTable[0], 0x4321);
    EXPECT_EQ(directory.MapBankTable[248], 0x3A);
    EXPECT_EQ(directory.MapPointerTable[248], 0x7ABC);
}

// Maps 249..255 have no directory entry: whatever the image holds, their
// header reads as zeros (and so is refused by the map loader).
TEST(MapHeader, MapsWithoutDirectoryEntryReadAsZero) {
    TRomBuilder rom(0x50000);
    std::fill(rom.Bytes.begin(), rom.Bytes.end(), 0x11);
    RomImage image = ImageOf(rom);
    TMapDirectory directory;
    ReadMapPointers(image, directory);
    for (int m = 249; m <= 255; ++m) {
        SCOPED_TRACE(m);
        const TMapHeader h = ReadMapHeader(image, directory, uint8_t(m));
        EXPECT_EQ(h.Width, 0);
        EXPECT_EQ(h.Height, 0);
        EXPECT_EQ(h.TilesetNumber, 0);
        EXPECT_EQ(h.DataPtr, 0);
        EXPECT_EQ(h.ConnectionFlags, 0);
        EXPECT_EQ(h.ObjectPtr, 0);
        EXPECT_EQ(h.BorderBlock, 0);
        EXPECT_EQ(directory.Bank(m), 0);
    }
}

// Header, connection and border bytes beyond the end of the image are not
// supplied and stay zero.
TEST(MapHeader, BytesPastTheEndStayZero) {
    TRomBuilder rom(0xD000);
    rom.SetMapEntry(0, 3, 0x4000 + 0xD000 - 0xC000 - 4); // 4 bytes before the end
    rom.SetMapEntry(1, 3, 0x7FFF);                       // far beyond
    rom.Put(0xD000 - 4, {0x05, 0x06, 0x07, 0x34});
    RomImage image = ImageOf(rom);
    ASSERT_EQ(image.Size(), 0xD000);
    TMapDirectory directory;
    ReadMapPointers(image, directory);

    const TMapHeader cut = ReadMapHeader(image, directory, 0);
    EXPECT_EQ(cut.TilesetNumber, 0x05);
    EXPECT_EQ(cut.Height, 0x06);
    EXPECT_EQ(cut.Width, 0x07);
    EXPECT_EQ(cut.DataPtr, 0x0034);
    EXPECT_EQ(cut.ObjectPtr, 0);
    EXPECT_EQ(cut.BorderBlock, 0);

    const TMapHeader beyond = ReadMapHeader(image, directory, 1);
    EXPECT_EQ(beyond.Width * beyond.Height, 0);
    EXPECT_EQ(beyond.BorderBlock, 0);
}

// A short image supplies only part of the pointer table; the bytes it cannot
// supply keep what the table held.
TEST(MapHeader, ShortImageFillsThePointerTablePartly) {
    TRomBuilder rom(0x1AE + 3);
    rom.PutWord(0x1AE, 0x5678);
    rom.Put(0x1AE + 2, {0x34});
    RomImage image = ImageOf(rom);
    TMapDirectory directory;
    directory.MapPointerTable[1] = 0xAB00;
    directory.MapPointerTable[2] = 0x4444;
    directory.MapBankTable[0] = 9;
    ReadMapPointers(image, directory);
    EXPECT_EQ(directory.MapPointerTable[0], 0x5678);
    EXPECT_EQ(directory.MapPointerTable[1], 0xAB34);
    EXPECT_EQ(directory.MapPointerTable[2], 0x4444);
    EXPECT_EQ(directory.MapBankTable[0], 9);
}

// ---- Colours, tiles, palettes ----

} // namespace
