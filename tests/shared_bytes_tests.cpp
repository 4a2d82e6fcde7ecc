// A malformed file may lay a map's block array over bytes the user edits in
// another way (a block definition, tile graphics): an edit of either shows in
// the other, and undoing every edit gives the file back whenever the map was
// written into the image on the way (a save, a map change).

#include "data/DocumentEdits.h"
#include "data/MapLoad.h"
#include "data/StructuralEdit.h"
#include "data/TileEdits.h"
#include "fixtures/MapFixtures.h"

#include <gtest/gtest.h>

namespace {

// StandardRom with map 2 (16 x 2, bank 1) whose cells are the bytes of
// blocks 0 and 1 of its own blockset at 0x5000, and map 3 (16 x 1, bank 0)
// whose cells 8 to 15 are the first bytes of tile 0 at 0x4000.
TRomBuilder OverlappingRom() {
    TRomBuilder rom = StandardRom();
    const auto add = [&](int map, uint8_t bank, uint16_t header, uint16_t data, uint8_t height) {
        TRomBuilder::TMapSpec spec;
        spec.Width = 16, spec.Height = height, spec.DataPtr = data;
        spec.ObjectPtr = uint16_t(header + 0x80);
        const int32_t at = TRomBuilder::Offset(bank, data);
        const std::vector<uint8_t> same(rom.Bytes.begin() + at,
                                        rom.Bytes.begin() + at + 16 * height);
        rom.AddMap(map, bank, header, spec, same, 5);
    };
    add(2, 1, 0x7000, 0x5000, 2);
    add(3, 0, 0x7F00, 0x7FF8, 1);
    return rom;
}

// An image edit over a map's cells from Cell on: the fourth of its bytes
// takes 0x2A.
struct TImageEdit {
    const char* Name;
    uint8_t Map;
    int Cell;
    void (*Edit)(TEditorDocument& document, TEditView& view);
};

void EditBlockZero(TEditorDocument& document, TEditView& view) {
    TBlockDefinition definition = ReadBlockDefinition(*document.Rom, StandardBlocksetOffset);
    definition[3] = 0x2A;
    ASSERT_FALSE(EditBlockDefinition(document, view, StandardBlocksetOffset, definition));
}

// Tile 0's second row (bytes 2 and 3) painted so that byte 3 becomes 0x2A.
void PaintTileZero(TEditorDocument& document, TEditView& view) {
    TTileData bytes = ReadTileData(*document.Rom, document.GraphicsOffset);
    bytes[3] = 0x2A;
    uint64_t stroke = 0;
    const TTileWrite write = PaintTilePixels(document, view, QStringLiteral("Paint Tile"), 0,
                                             TilePixelsOf(bytes), stroke);
    ASSERT_FALSE(write.Refusal) << write.Refusal->toStdString();
}

const TImageEdit ImageEdits[] = {
    {"BlockDefinition", 2, 0, EditBlockZero},
    {"TilePixels", 3, 8, PaintTileZero},
};

struct SharedBytes : ::testing::TestWithParam<TImageEdit> {
    const TRomBuilder rom = OverlappingRom();
    std::unique_ptr<TEditorDocument> doc = DocumentWithMap(rom, GetParam().Map);
    TDocumentView view{*doc};
    const int Cell = GetParam().Cell;
    size_t At(int byte) const { return size_t(doc->MapDataOffset + Cell + byte); }
    void Paint(int cell, uint8_t block) {
        ApplyCells(*doc, view, QStringLiteral("Paint"), {{uint16_t(cell), 0, block}});
    }
    // What Save would write now.
    std::vector<uint8_t> Saved() const { return ImageWithMap(*doc).Data(); }
};

// A cell painted and saved into the image, then the image edit over the
// same bytes: undone and redone in every order, with the map written in
// between as a save or a map change does, the file is the one opened or the
// one edited.
TEST_P(SharedBytes, UndoGivesTheFileBackAndRedoTheEdits) {
    ASSERT_TRUE(doc->HasMap());
    Paint(Cell, 0x67);
    SaveMap(*doc); // a save of the edits so far
    GetParam().Edit(*doc, view);
    const std::vector<uint8_t> edited = Saved();
    ASSERT_EQ(edited[At(0)], 0x67);
    ASSERT_EQ(edited[At(3)], 0x2A);
    for (int round = 0; round < 2; ++round) {
        doc->History.Undo();
        doc->History.Undo();
        SaveMap(*doc); // the map written in as a map change does
        EXPECT_EQ(Saved(), rom.Bytes) << round;
        doc->History.Redo();
        doc->History.Redo();
        EXPECT_EQ(Saved(), edited) << round;
    }
}

// The map's cells over what the image edit wrote show it, undone and
// redone; a cell painted over it and undone gives it back.
TEST_P(SharedBytes, TheMapShowsWhatTheImageEditWrote) {
    GetParam().Edit(*doc, view);
    const size_t cell = size_t(Cell + 3);
    EXPECT_EQ(doc->MapBlocks[cell], 0x2A);
    Paint(int(cell), 0x11);
    doc->History.Undo();
    EXPECT_EQ(Saved()[At(3)], 0x2A);
    doc->History.Undo();
    EXPECT_EQ(doc->MapBlocks[cell], rom.Bytes[At(3)]);
    EXPECT_EQ(Saved(), rom.Bytes);
    doc->History.Redo();
    EXPECT_EQ(doc->MapBlocks[cell], 0x2A);
}

INSTANTIATE_TEST_SUITE_P(ImageEdits, SharedBytes, ::testing::ValuesIn(ImageEdits),
                         [](const auto& info) { return std::string(info.param.Name); });

// StandardRom with map 2 (16 x 1, bank 3) whose cells are the banks of maps
// 0 to 15 in the map directory at 0xC23D.
TRomBuilder DirectoryUnderTheMap() {
    TRomBuilder rom = StandardRom();
    rom.SetMapEntry(2, 3, 0x7000);
    TRomBuilder::TMapSpec spec;
    spec.Width = 16, spec.Height = 1, spec.DataPtr = 0x423D, spec.ObjectPtr = 0x7080;
    const auto banks = rom.Bytes.begin() + RomLocations::MapBankTable;
    rom.AddMap(2, 3, 0x7000, spec, std::vector<uint8_t>(banks, banks + 16), 5);
    return rom;
}

// Whatever writes the directory's bytes, the directory the editor goes by
// (to load a map, to find where an event's data lies) is the one the image,
// and so the saved file, holds: the map's cells written in, a block
// definition over them, its undo.
TEST(SharedDirectory, IsReadAgainWhenTheImageChangesIt) {
    std::unique_ptr<TEditorDocument> doc = DocumentWithMap(DirectoryUnderTheMap(), 2);
    ASSERT_TRUE(doc->HasMap());
    TDocumentView view{*doc};
    const auto expectDirectoryOfImage = [&](const char* after) {
        TMapDirectory read;
        ReadMapPointers(*doc->Rom, read);
        EXPECT_EQ(doc->MapDirectory.MapBankTable, read.MapBankTable) << after;
    };
    ApplyCells(*doc, view, QStringLiteral("Paint"), {{1, 0, 3}}); // map 1 in bank 3
    SaveMap(*doc);
    ASSERT_EQ(doc->Rom->Data()[size_t(RomLocations::MapBankTable + 1)], 3);
    expectDirectoryOfImage("the map written in");
    TBlockDefinition definition{};
    definition.fill(6);
    definition[2] = 3; // map 2 itself stays in bank 3
    ASSERT_FALSE(EditBlockDefinition(*doc, view, RomLocations::MapBankTable, definition));
    expectDirectoryOfImage("a block edit");
    doc->History.Undo();
    expectDirectoryOfImage("its undo");
}

} // namespace
