#include "fixtures/MapFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/MapCanvas.h"

#include <QAction>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

const QString HeaderError = "There seems be error in map header. Map will not be loaded.";
const QString TooBig = "Map is too big to be read from file.";
const QString TilesetError =
    "Tileset information in rom seem to be corrupted. Loading will be cancelled.";

// StandardRom plus refusable maps:
//  20: size 0;  21: tileset 1, whose header is bad;  22: 4 x 3 whose blocks run
//  one byte past the end;  23: 4 x 3 ending exactly at the end;
//  24: size 0 and a bad tileset;  25: a bad tileset and too big.
TRomBuilder RefusingRom() {
    TRomBuilder rom = StandardRom();
    rom.PutTilesetHeader(1, 0, 0x4000, 0x4000); // both offsets 0
    TRomBuilder::TMapSpec spec;
    auto add = [&](int map, uint16_t header, uint8_t tileset, uint8_t w, uint8_t h, uint8_t bank,
                   uint16_t data) {
        spec.Tileset = tileset, spec.Width = w, spec.Height = h, spec.DataPtr = data;
        spec.ObjectPtr = 0x4080;
        rom.SetMapEntry(map, bank, header);
        rom.PutMapHeader(bank, header, spec);
    };
    // The image is 0x80000 bytes; bank 0x1F ends there.
    add(20, 0x4300, 0, 0, 5, 6, 0x4100);
    add(21, 0x4320, 1, 4, 3, 6, 0x4100);
    add(22, 0x4340, 0, 4, 3, 0x1F, 0x7FF5);
    add(23, 0x4360, 0, 4, 3, 0x1F, 0x7FF4);
    add(24, 0x4380, 1, 0, 3, 6, 0x4100);
    add(25, 0x43A0, 1, 4, 3, 0x1F, 0x7FF5);
    rom.Put(0x1F * 0x4000 + 0x3FF4 - 1, {0}); // keep the bank's object byte in range
    rom.Bytes.resize(0x80000);
    return rom;
}

struct MapLoad : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    void SetUp() override { f.Open(RefusingRom()); }
};

TEST_F(MapLoad, OpenLoadsMapZeroAndSizesTheCanvas) {
    EXPECT_TRUE(f.Script->Messages().isEmpty());
    EXPECT_EQ(form.Document().MapDataOffset, StandardMap0Data);
    EXPECT_EQ(form.Controls().MapBox->size(), QSize(512, 480)); // 10 x 9
    EXPECT_TRUE(form.Controls().MapScrollBox->isVisibleTo(&form));
    EXPECT_EQ(form.StatusText(1), "ROM Loaded...");
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 0);
    form.ChooseMap(1);
    EXPECT_EQ(form.Controls().MapBox->size(), QSize(4 * 32 + 192, 3 * 32 + 192));
    EXPECT_EQ(form.Document().MapBlocks, std::vector<uint8_t>(12, 7));
    EXPECT_TRUE(form.MenuItem("SaveMapPic1")->isEnabled());
}

TEST_F(MapLoad, OneByOneMapGivesTheSmallestCanvas) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec spec;
    spec.DataPtr = 0x4100, spec.ObjectPtr = 0x4080;
    rom.AddMap(0, 6, 0x4000, spec, {3}, 5);
    f.Open(rom);
    EXPECT_EQ(form.Controls().MapBox->size(), QSize(224, 224));
}

// Each refused load names its first failed check and leaves map 0 in force.
TEST_F(MapLoad, RefusedLoadsShowTheFirstFailedCheckAndKeepThePreviousMap) {
    const struct {
        int map;
        QString message;
        bool logged;
    } cases[] = {
        {20, HeaderError, false}, {21, TilesetError, true}, {22, TooBig, true},
        {24, HeaderError, false}, {25, TilesetError, true}, {249, HeaderError, false},
        {254, HeaderError, false},
    };
    form.Document().MapBlocks[3] = 77; // an edit in progress
    form.Document().MapDirty = true;
    f.Script->Answers = {};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        f.Script->Warnings.clear(), f.Script->Errors.clear(), f.Script->DebugLines.clear();
        f.Script->Answers.push_back(TAnswer::No);
        form.ChooseMap(c.map);
        EXPECT_EQ(f.Script->Messages(), QStringList{c.message});
        EXPECT_EQ(f.Script->DebugLines.size(), c.logged ? 1 : 0);
        EXPECT_EQ(form.Document().MapDataOffset, StandardMap0Data);
        EXPECT_EQ(form.Document().MapHeader.Width, 10);
        EXPECT_EQ(form.Document().MapBlocks[3], 77);
        EXPECT_TRUE(form.Document().MapDirty);
        EXPECT_EQ(form.Controls().MapBox->size(), QSize(512, 480));
        EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 0); // the list shows the map in force
    }
    // Save afterwards writes the previous map back where it came from.
    form.MenuItem("SaveRom1")->trigger();
    EXPECT_EQ(f.FileBytes()[StandardMap0Data + 3], 77);
}

TEST_F(MapLoad, SizeCheckAcceptsAnArrayEndingExactlyAtTheEnd) {
    form.ChooseMap(23);
    EXPECT_TRUE(f.Script->Messages().isEmpty());
    EXPECT_EQ(form.Document().MapDataOffset, 0x1F * 0x4000 + 0x3FF4);
    EXPECT_EQ(form.Document().MapDataOffset + 12, form.Document().Rom->Size());
}

TEST_F(MapLoad, EveryLoadPastTheSizeCheckLogsTheBank) {
    f.Script->DebugLines.clear();
    form.ChooseMap(1);
    ASSERT_EQ(f.Script->DebugLines.size(), 1);
    EXPECT_TRUE(f.Script->DebugLines[0].startsWith("[LoadMap]["));
    EXPECT_TRUE(f.Script->DebugLines[0].endsWith("] 6"));
    form.ChooseMap(23);
    EXPECT_TRUE(f.Script->DebugLines[1].endsWith("] 31"));
}

TEST_F(MapLoad, QuestionCancelNoYes) {
    const std::vector<uint8_t> original = f.FileBytes();
    // Cancel: nothing changes, the edit stays and is still unsaved.
    form.Document().MapBlocks[0] = 99;
    form.Document().MapDirty = true;
    f.Script->Answers = {TAnswer::Cancel};
    form.ChooseMap(1);
    EXPECT_EQ(f.Script->Questions, QStringList{"Save changes?"});
    EXPECT_EQ(form.Document().MapDataOffset, StandardMap0Data);
    EXPECT_EQ(form.Document().MapBlocks[0], 99);
    EXPECT_TRUE(form.Document().MapDirty);
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 0);

    // No: the edit is dropped; map 0 comes back as the image holds it.
    f.Script->Answers = {TAnswer::No};
    form.ChooseMap(1);
    EXPECT_EQ(form.Document().MapDataOffset, StandardMap1Data);
    EXPECT_FALSE(form.Document().MapDirty);
    form.ChooseMap(0);
    EXPECT_EQ(form.Document().MapBlocks[0], 0);
    EXPECT_EQ(f.Script->Questions.size(), 2);

    // Yes: the edit goes into the image before map 1 is read; the file is untouched.
    form.Document().MapBlocks[0] = 99;
    form.Document().MapDirty = true;
    f.Script->Answers = {TAnswer::Yes};
    form.ChooseMap(1);
    EXPECT_EQ(form.Document().Rom->Data()[StandardMap0Data], 99);
    EXPECT_EQ(f.FileBytes(), original);
    form.ChooseMap(0);
    EXPECT_EQ(form.Document().MapBlocks[0], 99);
}

TEST_F(MapLoad, PaletteFollowsTheMapNumber) {
    const struct {
        int map, palette;
    } cases[] = {{0, 1}, {10, 11}, {11, 0}, {0x24, 0}, {5, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        form.ChooseMap(c.map); // every unlisted map points at map 0's header
        EXPECT_EQ(form.Document().TilePalette4, PaletteColors(form.Document().PaletteTable, c.palette));
        // The tile sheet is decoded in that palette: tile 0 is colour 0 throughout.
        EXPECT_EQ(form.Document().TileSheet.pixel(0, 0) & 0xFFFFFF,
                  PixelFromColor(form.Document().TilePalette4[0]) & 0xFFFFFF);
    }
}

TEST_F(MapLoad, ConnectionsReadOnlyForTheirFlags) {
    TRomBuilder rom = ConnectedRom();
    f.Open(rom);
    ASSERT_TRUE(f.Script->Messages().isEmpty());
    EXPECT_EQ(form.Document().ConnectedHeaders[East].Width, 4);
    EXPECT_EQ(form.Document().ConnectionBlocks[South].size(), 15u);

    // Map 5: flags 0x0A (north to map 3, west to map 1); south and east keep
    // what the previous load left.
    TRomBuilder::TMapSpec spec;
    spec.Width = 2, spec.Height = 2, spec.DataPtr = 0x4600, spec.ObjectPtr = 0x4094, spec.Flags = 0x0A;
    spec.Connections = {{3, 0x4400, 0xC6E8, 2, {}}, {1, 0x4200, 0xC6E8 + 8 * 3, 2, {}}};
    rom.AddMap(5, 6, 0x4700, spec, {1, 2, 3, 4}, 5);
    f.Open(rom);
    form.ChooseMap(5);
    ASSERT_TRUE(f.Script->Messages().isEmpty());
    EXPECT_EQ(form.Document().ConnectedHeaders[North].Width, 3);
    EXPECT_EQ(form.Document().ConnectionBlocks[North].size(), 12u);
    EXPECT_EQ(form.Document().ConnectedHeaders[West].Width, 4);
    EXPECT_EQ(form.Document().ConnectionBlocks[West][0], 20);
    EXPECT_EQ(form.Document().ConnectionBlocks[South].size(), 15u); // from map 0's load
    EXPECT_EQ(form.Document().ConnectedHeaders[East].Width, 4);
}

TEST_F(MapLoad, ConnectedMapWithoutSizeOrEntryGivesAnEmptyArray) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec spec;
    spec.Width = 2, spec.Height = 2, spec.DataPtr = 0x4600, spec.ObjectPtr = 0x4094, spec.Flags = 0x0C;
    // North names map 20 (size 0), south map 250 (no directory entry).
    spec.Connections = {{20, 0x4100, 0xC6E8, 2, {}}, {250, 0x4100, 0xC6E8 + 8 * 5, 2, {}}};
    rom.AddMap(0, 6, 0x4000, spec, {1, 2, 3, 4}, 5);
    TRomBuilder::TMapSpec empty;
    empty.Width = 0, empty.Height = 4, empty.DataPtr = 0x4100;
    rom.SetMapEntry(20, 6, 0x4300);
    rom.PutMapHeader(6, 0x4300, empty);
    f.Open(rom);
    EXPECT_TRUE(f.Script->Messages().isEmpty());
    EXPECT_EQ(form.Document().MapDataOffset, TRomBuilder::Offset(6, 0x4600));
    EXPECT_TRUE(form.Document().ConnectionBlocks[North].empty());
    EXPECT_TRUE(form.Document().ConnectionBlocks[South].empty());
    (void)RenderCanvas(form); // drawing reads nothing outside the empty arrays
}

// Open asks about the whole file once; the map-change question does not
// come on top of it.
TEST_F(MapLoad, OpenAfterDiscardDropsUnsavedEdits) {
    form.Document().MapBlocks[0] = 42;
    form.Document().MapDirty = true;
    f.Script->SaveChoices = {TSaveChoice::Discard};
    f.Open(RefusingRom());
    EXPECT_EQ(f.Script->SaveQuestions, QStringList{"Save changes to game.gb?"});
    EXPECT_TRUE(f.Script->Questions.isEmpty());
    EXPECT_EQ(form.Document().MapBlocks[0], 0);
    EXPECT_FALSE(form.Document().MapDirty);
}

// When map 0 of a newly opened file cannot be loaded, nothing of the old
// file's map may reach the new image, and the old map is no longer on show.
TEST_F(MapLoad, NewFileWhoseFirstMapFailsNeverReceivesTheOldMap) {
    form.Document().MapBlocks[0] = 42;
    form.Document().MapDirty = true;
    TRomBuilder second = RefusingRom();
    TRomBuilder::TMapSpec bad;
    bad.Width = 0;
    second.PutMapHeader(6, 0x4000, bad); // map 0 (and all maps sharing it) size 0
    second.Save(f.RomFile);
    const std::vector<uint8_t> before = f.FileBytes();
    f.Script->NextOpenPath = f.RomFile;
    f.Script->SaveChoices = {TSaveChoice::Discard};
    form.MenuItem("LoadRom1")->trigger();
    EXPECT_EQ(f.Script->Warnings, QStringList{HeaderError});
    EXPECT_EQ(form.Document().MapDataOffset, 0);
    EXPECT_FALSE(form.Controls().MapScrollBox->isVisibleTo(&form));
    form.MenuItem("SaveRom1")->trigger();
    EXPECT_EQ(f.FileBytes(), before);
}

TEST_F(MapLoad, LoadScrollsTheCanvasToItsTopLeft) {
    form.resize(400, 300);
    form.show();
    TRomBuilder rom = RefusingRom();
    TRomBuilder::TMapSpec big;
    big.Width = 60, big.Height = 60, big.DataPtr = 0x4000, big.ObjectPtr = 0x7FFF;
    rom.AddMap(30, 0x10, 0x7F00, big, std::vector<uint8_t>(3600, 1), 2);
    f.Open(rom);
    form.ChooseMap(30);
    ASSERT_TRUE(f.Script->Messages().isEmpty());
    form.Controls().MapScrollBox->horizontalScrollBar()->setValue(500);
    form.Controls().MapScrollBox->verticalScrollBar()->setValue(700);
    form.ChooseMap(30);
    EXPECT_EQ(form.Controls().MapScrollBox->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(form.Controls().MapScrollBox->verticalScrollBar()->value(), 0);
}

} // namespace
