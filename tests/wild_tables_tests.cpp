#include "data/Wild.h"
#include "fixtures/WildFixtures.h"
#include "testkit/RomBuilder.h"
#include "ui/DeferredWildPage.h"
#include "ui/PokemonNames.h"
#include "ui/WildPage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// --- Reading and writing the tables -----------------------------------------

TEST(WildTables, FourCasesReadAndWriteBackInPlace) {
    const struct {
        uint8_t land, water;
        int wildOffset; // from B; -1: 0, nothing to write
        int waterOffset;
    } cases[] = {
        {200, 7, 0, 21}, // a rate above 100 stays as read
        {25, 0, 0, 21},
        {0, 12, 1, 1},
        {0, 0, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "land " << int(c.land) << " water " << int(c.water));
        TRomBuilder rom(0x20000);
        // Bytes around the block that no write may touch.
        rom.Put(0xD000 - 4, std::vector<uint8_t>(60, 0xA5));
        const int32_t b = PutEncounters(rom, 7, 0x5000, c.land, c.water);
        RomImage image;
        image.Data() = rom.Bytes;

        TWildTables t;
        ReadWildTables(image, 7, t);
        EXPECT_EQ(t.BlockOffset, 0xD000);
        EXPECT_EQ(t.WildTableOffset, c.wildOffset < 0 ? 0 : b + c.wildOffset);
        EXPECT_EQ(t.WaterOffset, b + c.waterOffset);
        EXPECT_EQ(t.LandTable.Rate, c.land);
        EXPECT_EQ(t.WaterTable.Rate, c.water);
        if (c.land) {
            EXPECT_EQ(SlotBytes(t.LandTable), Slots(10, 0x24));
        }
        if (c.water) {
            EXPECT_EQ(SlotBytes(t.WaterTable), Slots(30, 0x99));
        }

        // Every slot of both records changes; only present tables go back.
        for (auto* table : {&t.LandTable, &t.WaterTable})
            for (auto& s : table->Slots)
                s = {0x42, 0x43};
        std::vector<uint8_t> expected = rom.Bytes;
        auto stored = [&](int32_t at) {
            for (int i = 0; i < 10; ++i)
                expected[size_t(at + 1 + 2 * i)] = 0x42, expected[size_t(at + 2 + 2 * i)] = 0x43;
        };
        if (c.land)
            stored(b);
        if (c.water)
            stored(b + c.waterOffset);
        WriteWildTables(image, t);
        EXPECT_EQ(image.Data(), expected);
    }
}

TEST(WildTables, PointerBecomesBlockOffsetWithoutBank) {
    const struct {
        uint16_t pointer;
        int32_t block;
    } cases[] = {{0x5000, 0xD000}, {0x8123, 0x10123}, {0x0000, 0x8000}, {0xFFFF, 0x17FFF}};
    for (const auto& c : cases) {
        TRomBuilder rom(0x20000);
        rom.PutWildPointer(255, c.pointer); // the last map index, at 0xCEEB + 510
        RomImage image;
        image.Data() = rom.Bytes;
        TWildTables t;
        ReadWildTables(image, 255, t);
        EXPECT_EQ(t.BlockOffset, c.block) << std::hex << c.pointer;
    }
}

// At the end of the image: rates there count as absent, slot bytes beyond it
// keep what the records held, and a write never makes the image longer.
TEST(WildTables, TablesAtTheEndOfTheImage) {
    TRomBuilder rom(0x20000);
    const int32_t b = PutEncounters(rom, 3, 0x5000, 9, 0);
    rom.Bytes.resize(size_t(b) + 8); // rate and the first 7 slot bytes
    RomImage image;
    image.Data() = rom.Bytes;
    TWildTables t;
    std::memset(&t.LandTable, 0x77, sizeof(TWildTable));
    std::memset(&t.WaterTable, 0x77, sizeof(TWildTable));
    ReadWildTables(image, 3, t);
    EXPECT_EQ(t.WildTableOffset, b);
    EXPECT_EQ(t.LandTable.Rate, 9);
    EXPECT_EQ(t.WaterTable.Rate, 0); // its rate byte lies past the end
    std::vector<uint8_t> landSlots = SlotBytes(t.LandTable);
    EXPECT_EQ(std::vector<uint8_t>(landSlots.begin(), landSlots.begin() + 7),
              std::vector<uint8_t>(rom.Bytes.begin() + b + 1, rom.Bytes.end()));
    EXPECT_EQ(landSlots[7], 0x77);

    t.LandTable.Slots[0] = {50, 0x15};
    WriteWildTables(image, t);
    ASSERT_EQ(image.Size(), b + 8);
    EXPECT_EQ(image.Data()[size_t(b) + 1], 50);
    EXPECT_EQ(image.Data()[size_t(b) + 2], 0x15);

    image.Data().resize(size_t(b)); // the land rate itself is past the end now
    ReadWildTables(image, 3, t);
    EXPECT_EQ(t.WildTableOffset, 0);
    EXPECT_EQ(t.LandTable.Rate, 0);
}

// --- Species names ------------------------------------------------------------

} // namespace
