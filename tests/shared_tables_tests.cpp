// A malformed file may lay a map's block array over its own encounter
// tables: a painted cell and an edited slot each reach the saved file and
// show in the other, and undone, the file is as it was.

#include "fixtures/WildFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/DeferredWildPage.h"
#include "ui/WildPage.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int32_t Tables = 0xD000; // map 0's cells from here on are its encounter tables

// StandardRom with map 0 (10 x 9) moved to bank 3, its block array at 0xD000
// where its encounter tables lie: cell 0 the land rate, cell 1 slot 0's
// level, cell 2 its species.
TRomBuilder TablesUnderTheMap() {
    TRomBuilder rom = StandardRom();
    PutEncounters(rom, 0, 0x5000, 25, 5);
    TRomBuilder::TMapSpec spec;
    spec.Width = 10, spec.Height = 9, spec.DataPtr = 0x5000, spec.ObjectPtr = 0x7080;
    const auto at = rom.Bytes.begin() + Tables;
    rom.AddMap(0, 3, 0x7000, spec, std::vector<uint8_t>(at, at + 90), 5);
    return rom;
}

struct SharedTables : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    TWildPage& page = *WildPageOf(form.Encounters());
    const TRomBuilder rom = TablesUnderTheMap();

    void SetUp() override {
        form.resize(983, 700);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        f.Open(rom);
        ASSERT_EQ(form.Document().MapDataOffset, Tables);
        ASSERT_EQ(page.WildTableOffset(), Tables);
    }
    void Trigger(const char* item) { form.MenuItem(QString::fromLatin1(item))->trigger(); }
    uint8_t Saved(int32_t offset) {
        Trigger("SaveRom1");
        return f.FileBytes()[size_t(offset)];
    }
};

TEST_F(SharedTables, APaintedCellReachesTheFileAndTheTables) {
    form.SelectBlock(7);
    QTest::mouseClick(form.Controls().MapBox, Qt::LeftButton, {}, QPoint(32 * 5 + 10, 32 * 3 + 10));
    ASSERT_EQ(form.Document().MapBlocks[2], 7);
    EXPECT_EQ(Saved(Tables + 2), 7);
    EXPECT_EQ(page.Tables.LandTable.Slots[0].Species, 7);
    Trigger("Undo1");
    EXPECT_EQ(Saved(Tables + 2), rom.Bytes[Tables + 2]);
    EXPECT_EQ(page.Tables.LandTable.Slots[0].Species, rom.Bytes[Tables + 2]);
}

TEST_F(SharedTables, AnEditedSlotReachesTheFileAndTheMap) {
    form.Controls().PageControl1->setCurrentIndex(2);
    QTest::mouseClick(page.LandPkmnBox->viewport(), Qt::LeftButton, {},
                      page.LandPkmnBox->visualItemRect(page.LandPkmnBox->item(0)).center());
    page.LandPkmnCombo->setCurrentIndex(0x13);
    QTest::mouseClick(page.LandReplaceBtn, Qt::LeftButton);
    EXPECT_EQ(Saved(Tables + 2), 0x13);
    EXPECT_EQ(form.Document().MapBlocks[2], 0x13);
    Trigger("Undo1");
    EXPECT_EQ(Saved(Tables + 2), rom.Bytes[Tables + 2]);
    EXPECT_EQ(form.Document().MapBlocks[2], rom.Bytes[Tables + 2]);
}

// Both edited between two saves, then undone in turn: the file is as it was.
TEST_F(SharedTables, BothEditedAndUndoneGiveTheFileBack) {
    form.SelectBlock(7);
    QTest::mouseClick(form.Controls().MapBox, Qt::LeftButton, {}, QPoint(32 * 5 + 10, 32 * 3 + 10));
    EXPECT_EQ(Saved(Tables + 2), 7);
    form.Controls().PageControl1->setCurrentIndex(2);
    QTest::mouseClick(page.LandPkmnBox->viewport(), Qt::LeftButton, {},
                      page.LandPkmnBox->visualItemRect(page.LandPkmnBox->item(0)).center());
    page.LandPkmnCombo->setCurrentIndex(0x13);
    QTest::mouseClick(page.LandReplaceBtn, Qt::LeftButton);
    Trigger("Undo1");
    Trigger("Undo1");
    Trigger("SaveRom1");
    std::vector<uint8_t> saved = f.FileBytes();
    for (size_t at : {0x14E, 0x14F}) // the global checksum, made right at the saves between
        saved[at] = rom.Bytes[at];
    EXPECT_EQ(saved, rom.Bytes);
}

} // namespace
