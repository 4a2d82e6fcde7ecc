// A map's tileset, border block and music changed as exactly their bytes and
// undone; a tileset whose blockset lacks blocks the map holds, listed; and
// --apply's keys for them and for the connections, with --info's own output
// changing nothing on every map of the demo.

#include "data/ConnectionEdits.h"
#include "data/HeaderEdits.h"
#include "data/MapChanges.h"
#include "data/MapInfo.h"
#include "data/MapProperties.h"
#include "fixtures/StructureFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// StandardRom with tileset 1, whose blockset holds 16 blocks before its
// graphics begin, tileset 2 whose header the tileset check refuses, and the
// music table's first entries.
constexpr int32_t ShortBlockset = 0x6000;
// The ROM the tests below share. Its tilesets stand for the three outcomes of a tileset change: 0
// can hold any block number, 1 is usable but short, and 2 is refused.
TRomBuilder PropertiesRom() {
    TRomBuilder rom = StandardRom();
    // The blockset starts at $6000 and the graphics at $6100, so $100 bytes lie between them: at
    // 16 bytes a block that is 16 blocks, $00 to $0F. In bank 1 an address equals its file offset,
    // which is why ShortBlockset can be compared with BlocksetOffset later.
    rom.PutTilesetHeader(1, 1, 0x6000, 0x6100);
    for (int b = 0; b < 16; ++b)
        rom.PutBlock(ShortBlockset, b, {});
    rom.PutTilesetHeader(2, 0, 0x4000, 0x4000); // offset 0
    // Two bytes a map, the song and then its bank: map 0 gets song $BA in bank $02, map 1 song $BD
    // in bank $02. The tests compare against these values, so a change here must be made there
    // too.
    rom.Put(RomLocations::MapMusicTable, {0xBA, 0x02, 0xBD, 0x02});
    return rom;
}

// The document is opened on map 1, so changes to map 1 must also show in the loaded state, while
// changes to map 0 concern a map that is not shown. The members are initialised in the order
// declared, each from the one before it: rom, then doc, then view.
struct Properties : ::testing::Test {
    TRomBuilder rom = PropertiesRom();
    std::unique_ptr<TEditorDocument> doc = DocumentWithMap(rom, 1);
    TDocumentView view{*doc};

    // Applies a plan and puts it on the undo history, as the tests need before they can undo it. A
    // failed ASSERT leaves only this helper, not the calling test, so the checks after a call
    // still run.
    void Apply(const TStructuralPlan& plan) {
        // What follows << is evaluated only when the check fails, so the optional Refusal is
        // dereferenced only when it holds a text.
        ASSERT_FALSE(plan.IsRefused()) << plan.Refusal->toStdString();
        auto edit = ApplyStructuralEdit(*doc, view, plan);
        ASSERT_TRUE(edit);
        // release() gives up the edit, so the local pointer does not delete it when the helper
        // returns.
        doc->History.Push(edit.release());
    }
};

TEST_F(Properties, EachFieldIsWrittenAsItsBytesAndUndone) {
    // Map 1's header and object data in bank 6, as file offsets: 6 * $4000 + $40 = $18040 for the
    // header. The tileset number is the header's first byte and the border block the object data's
    // first, so the expected writes need no further offset.
    const int32_t header1 = TRomBuilder::Offset(6, 0x4040),
                  objects1 = TRomBuilder::Offset(6, 0x4090);
    const int32_t music1 = RomLocations::MapMusicTable + 2;
    const struct {
        const char* Name;
        std::function<TStructuralPlan(const TEditorDocument&)> Plan;
        std::vector<TByteWrite> Writes;
        QString Text;
    } cases[] = {
        {"tileset",
         [](auto& d) { return PlanTilesetChange(d, 1, 1); },
         {{header1, {1}}},
         "Change Tileset"},
        {"border block",
         [](auto& d) { return PlanBorderBlockChange(d, 1, 0x20); },
         {{objects1, {0x20}}},
         "Change Border Block"},
        {"song",
         [](auto& d) {
             // Map 1 has bank $02 already, so only the song byte is expected among the writes. The
             // next case changes both bytes and expects a single write of two.
             return PlanMusicChange(d, 1, {0xC0, 0x02});
         },
         {{music1, {0xC0}}},
         "Change Music"},
        {"song and bank",
         [](auto& d) {
             return PlanMusicChange(d, 1, {0xC0, 0x08});
         },
         {{music1, {0xC0, 0x08}}},
         "Change Music"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<uint8_t> before = doc->Rom->Data();
        const TStructuralPlan plan = c.Plan(*doc);
        EXPECT_EQ(plan.Writes, c.Writes);
        EXPECT_EQ(plan.Text, c.Text);
        Apply(plan);
        // The expected image is the old one with only the listed writes laid over it. Comparing
        // whole images catches any other byte the edit touched, which a look at the written
        // offsets would miss.
        std::vector<uint8_t> after = before;
        for (const TByteWrite& w : c.Writes)
            std::copy(w.Bytes.begin(), w.Bytes.end(), after.begin() + w.Offset);
        EXPECT_EQ(doc->Rom->Data(), after);
        doc->History.Undo();
        EXPECT_EQ(doc->Rom->Data(), before);
        doc->History.Redo();
        EXPECT_EQ(doc->Rom->Data(), after);
        // Leaves the image as the case found it. The next case plans against it, and the checks
        // after the loop count on the map's first values.
        doc->History.Undo();
    }
    // Values the map has already write nothing.
    EXPECT_TRUE(PlanTilesetChange(*doc, 1, 0).ChangesNothing());
    // 9 is the border block StandardRom gives map 1, and $BD with bank $02 below is what
    // PropertiesRom put in its music entry.
    EXPECT_TRUE(PlanBorderBlockChange(*doc, 1, 9).ChangesNothing());
    EXPECT_TRUE(PlanMusicChange(*doc, 1, {0xBD, 0x02}).ChangesNothing());
}

// The map shown is read again: its tileset's blocks and its border block.
TEST_F(Properties, TheMapShownFollows) {
    Apply(PlanTilesetChange(*doc, 1, 1));
    EXPECT_EQ(doc->CurrentTileset, 1);
    EXPECT_EQ(doc->BlocksetOffset, ShortBlockset);
    EXPECT_EQ(doc->MapHeader.TilesetNumber, 1);
    Apply(PlanBorderBlockChange(*doc, 1, 0x0B));
    EXPECT_EQ(doc->MapHeader.BorderBlock, 0x0B);
    // The undos run backwards: the first takes back the border block, the second the tileset. Both
    // values must return in the loaded header, not only in the image.
    doc->History.Undo();
    doc->History.Undo();
    EXPECT_EQ(doc->CurrentTileset, 0);
    EXPECT_EQ(doc->MapHeader.BorderBlock, 9);
}

TEST_F(Properties, BlocksPastTheNewBlocksetsEndAreListed) {
    EXPECT_EQ(BlocksetExtent(*doc, 1).Blocks, 16);
    EXPECT_EQ(BlocksetExtent(*doc, 1).EndsAt, QStringLiteral("the graphics of tileset 1"));
    // A block number is one byte, so 256 blocks is the most a map can name: with tileset 0 no
    // block can lie past the end.
    EXPECT_EQ(BlocksetExtent(*doc, 0).Blocks, 256);
    // Map 0 holds blocks (x + y) % 128 for x < 10, y < 9: 0 to 17.
    const TTilesetPlan plan = PlanTilesetChange(*doc, 0, 1);
    ASSERT_FALSE(plan.IsRefused());
    // The highest block is 9 + 8 = 17, or $11, and tileset 1 ends at $0F, which leaves $10 and
    // $11. $10 stands in two cells, (9, 7) and (8, 8), but is listed once.
    EXPECT_EQ(plan.PastTheEnd, (std::vector<uint8_t>{0x10, 0x11}));
    EXPECT_EQ(plan.PastTheEndText,
              QStringLiteral("Blocks $10 and $11 of map 0 lie past the end of tileset 1's "
                             "blockset, which holds 16 blocks ($00 to $0F, up to the graphics of "
                             "tileset 1): they would show as empty squares."));
    // Unsaved cells count: map 1 (block 7) painted with $12.
    doc->MapBlocks[5] = 0x12;
    // Map 1 is the map shown, so its blocks are taken from MapBlocks, where the painted cell is,
    // and not from the image, which still holds 7 there. With one block listed the sentence turns
    // to the singular, checked next.
    EXPECT_EQ(PlanTilesetChange(*doc, 1, 1).PastTheEnd, std::vector<uint8_t>{0x12});
    EXPECT_TRUE(PlanTilesetChange(*doc, 1, 1).PastTheEndText.startsWith("Block $12 of map 1 lies"));
}

// The numbers sit at the edges of the tables: 24 is the first tileset past 0 to 23, and 248 the
// first map past the music table's 0 to 247. All the plans are made on the same unchanged
// document, since planning writes nothing.
TEST_F(Properties, RefusalsSayWhyAndWriteNothing) {
    const struct {
        TStructuralPlan Plan;
        const char* Said;
    } cases[] = {
        {PlanTilesetChange(*doc, 1, 24),
         "There is no tileset 24: the game's tileset table holds tilesets 0 to 23."},
        {PlanTilesetChange(*doc, 1, 2),
         "Tileset 2 cannot be used: its header in the tileset table seems to be corrupted."},
        {PlanMusicChange(*doc, 248, {1, 2}),
         "There is no entry for map 248 in the game's music table, which holds maps 0 to 247."},
        {PlanBorderBlockChange(*doc, 250, 1), "Map 250 has no entry in the map directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said);
        // ASSERT, not EXPECT: the next line dereferences Refusal, which must hold a value.
        ASSERT_TRUE(c.Plan.IsRefused());
        EXPECT_EQ(*c.Plan.Refusal, QString::fromUtf8(c.Said));
        EXPECT_TRUE(c.Plan.Writes.empty());
    }
}

// Object data that two maps share gives both the border block: said first.
TEST(BorderBlock, SharedObjectDataIsSaid) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec twin;
    // $4090 is map 1's own object pointer, and that is what makes the two maps share. The size,
    // the blocks (4 * 3 = 12 of block 7) and the border block 9 repeat map 1's too, so the twin
    // puts no different values where map 1 reads.
    twin.Width = 4, twin.Height = 3, twin.DataPtr = 0x4200, twin.ObjectPtr = 0x4090;
    rom.AddMap(2, 6, 0x4400, twin, std::vector<uint8_t>(12, 7), 9);
    auto doc = DocumentOf(rom);
    const TStructuralPlan plan = PlanBorderBlockChange(*doc, 1, 3);
    // Sharing is a warning and not a refusal: the plan can still be applied, and the caller
    // decides whether to say it first.
    ASSERT_FALSE(plan.IsRefused());
    EXPECT_EQ(plan.Warnings,
              QStringList{"The object data of map 1 is shared with map 2: the border block "
                          "changes there too."});
    EXPECT_TRUE(PlanBorderBlockChange(*doc, 0, 3).Warnings.isEmpty());
}

// In a malformed file the bytes a field change writes may be part of another
// map: map 2's header and object data lie in map 1's block array, map 4's
// header on the music table, map 5's on the map directory. Such a change is
// refused and writes nothing.
TEST(HeaderFields, BytesOfAnotherMapAreNotWrittenOver) {
    TRomBuilder rom = PropertiesRom();
    // A 12-byte header laid over map 1's 12 blocks at $4200: tileset 0, height 1, width 1, blocks
    // at $4300, no connections, and object data at $4206. The object pointer leads back into the
    // same 12 bytes, so both the tileset byte and the border block byte of map 2 are blocks of map
    // 1.
    rom.Put(StandardMap1Data, {0, 1, 1, 0x00, 0x43, 0, 0, 0, 0, 0, 0x06, 0x42});
    rom.SetMapEntry(2, 6, 0x4200);
    rom.SetMapEntry(4, 3, 0x404D);
    // A header's first 12 bytes from here cover one bank byte for each of those 12 maps. Writing
    // map 5's tileset would therefore change the bank of map 20.
    rom.SetMapEntry(5, 3, 0x4251); // on the banks of maps 20 to 31
    auto doc = DocumentOf(rom);
    const struct {
        TStructuralPlan Plan;
        const char* Said;
    } cases[] = {
        {PlanTilesetChange(*doc, 2, 1),
         "The tileset of map 2 cannot be changed: its header overlaps the block array of map 1 "
         "in this file, which would be damaged."},
        {PlanBorderBlockChange(*doc, 2, 3),
         "The border block of map 2 cannot be changed: its object data overlaps the block array "
         "of map 1 in this file, which would be damaged."},
        {PlanTilesetChange(*doc, 5, 1),
         "The tileset of map 5 cannot be changed: its header overlaps the map directory in this "
         "file, which would be damaged."},
        {PlanMusicChange(*doc, 0, {1, 2}),
         "The music of map 0 cannot be changed: its entry of the music table overlaps the header "
         "of map 4 in this file, which would be damaged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said);
        ASSERT_TRUE(c.Plan.IsRefused());
        EXPECT_EQ(*c.Plan.Refusal, QString::fromUtf8(c.Said));
        EXPECT_TRUE(c.Plan.Writes.empty());
        EXPECT_TRUE(c.Plan.Warnings.isEmpty());
    }
    // The maps' own fields change as they did.
    EXPECT_FALSE(PlanTilesetChange(*doc, 1, 1).IsRefused());
    // Only the bytes to be written count. Map 1's block array is overlapped, but its header and
    // object data are not, so its fields stay editable. Map 10's music entry starts 20 bytes into
    // the table, past the part that map 4's header covers.
    EXPECT_FALSE(PlanBorderBlockChange(*doc, 1, 3).IsRefused());
    EXPECT_FALSE(PlanMusicChange(*doc, 10, {1, 2}).IsRefused());
}

// ---- The dialog's changes ----

TEST_F(Properties, EachFieldChangedIsOneEditAndARefusalUndoesThemAll) {
    const std::vector<uint8_t> before = doc->Rom->Data();
    // Starting from what the map has means that a field left alone is equal to the present one and
    // makes no edit. Only the four set below count.
    TMapProperties wanted = *ReadMapProperties(*doc, 1);
    EXPECT_EQ(wanted.Tileset, 0);
    EXPECT_EQ(wanted.BorderBlock, 9);
    EXPECT_EQ(wanted.Music, (TMapMusic{0xBD, 0x02}));
    wanted.Tileset = 1;
    wanted.BorderBlock = 3;
    wanted.Music = TMapMusic{0x10, 0x08};
    wanted.Connections[East] = TConnectionLink{0, 0};
    // The last argument says whether blocks past the new blockset's end may be kept. Map 1 holds
    // only block 7, within tileset 1's 16, so false does not refuse here.
    const TPropertiesApplied applied = ApplyMapProperties(*doc, view, 1, wanted, false);
    ASSERT_FALSE(applied.Refusal) << applied.Refusal->toStdString();
    EXPECT_EQ(applied.Edits, 4);
    EXPECT_EQ(ReadMapProperties(*doc, 1), wanted);
    // The connection is applied last, so its edit is on top of the history. It reads "Add" because
    // map 1 had no east connection before.
    EXPECT_EQ(doc->History.UndoText(), QStringLiteral("Add Connection"));
    for (int i = 0; i < 4; ++i)
        doc->History.Undo();
    EXPECT_EQ(doc->Rom->Data(), before);

    // The same with a connection the game cannot use: nothing is left.
    wanted.Connections[East] = TConnectionLink{0, 40};
    // Shifted by 40 rows, map 0 begins far below map 1's 3 rows, so the edges never touch. The
    // other three fields are still valid, so this shows that a refused connection also takes them
    // back.
    const TPropertiesApplied refused = ApplyMapProperties(*doc, view, 1, wanted, false);
    ASSERT_TRUE(refused.Refusal);
    EXPECT_TRUE(refused.Refusal->contains("does not meet map 1 at all"))
        << refused.Refusal->toStdString();
    EXPECT_EQ(refused.Edits, 0);
    EXPECT_EQ(doc->Rom->Data(), before);
    // The four undos above brought the history to its start, so anything left to undo here would
    // come from the refused call.
    EXPECT_FALSE(doc->History.CanUndo());
}

TEST_F(Properties, BlocksPastTheEndAreKeptOnlyWhenAsked) {
    TMapProperties wanted = *ReadMapProperties(*doc, 0);
    wanted.Tileset = 1;
    const std::vector<uint8_t> before = doc->Rom->Data();
    // The same wish is applied twice, and only the last argument differs: false refuses with the
    // list of blocks, true makes the change and leaves the blocks in the map.
    const TPropertiesApplied refused = ApplyMapProperties(*doc, view, 0, wanted, false);
    ASSERT_TRUE(refused.Refusal);
    EXPECT_TRUE(refused.Refusal->startsWith("Blocks $10 and $11 of map 0"));
    EXPECT_EQ(doc->Rom->Data(), before);
    const TPropertiesApplied kept = ApplyMapProperties(*doc, view, 0, wanted, true);
    EXPECT_FALSE(kept.Refusal);
    EXPECT_EQ(ReadMapProperties(*doc, 0)->Tileset, 1);
}

// ---- --apply ----

QByteArray Json(const QJsonObject& object) { return QJsonDocument(object).toJson(); }

TEST(ApplyProperties, InfosOwnOutputChangesNothingOnEveryMapOfTheDemo) {
    const TRomBuilder demo = BuiltDemo();
    auto doc = DocumentOf(demo);
    TDocumentView view(*doc);
    // Read once, before the loop. It stays right because no map may change the image, which is
    // checked after each one.
    const TImageLayout layout = LayoutOf(*doc);
    int maps = 0;
    for (int m : layout.DistinctMaps()) {
        if (!layout.Maps[size_t(m)].HasSize())
            continue;
        ++maps;
        SCOPED_TRACE(m);
        const QJsonObject info = ReadMapInfo(*doc, uint8_t(m), "x", nullptr);
        // Without this key the round trip would pass without ever trying the music.
        ASSERT_TRUE(info.contains("music"));
        const TChangesApplied applied = ApplyMapChanges(*doc, view, m, Json(info), "x");
        EXPECT_FALSE(applied.Refusal) << applied.Refusal->toStdString();
        EXPECT_EQ(applied.Edits, 0);
        // One document serves all the maps, so a stray write would carry over to the later ones.
        // Comparing here names the map that made it.
        EXPECT_EQ(doc->Rom->Data(), demo.Bytes);
    }
    // Keeps the test from passing on an empty loop, or when maps drop out of the layout unnoticed.
    EXPECT_EQ(maps, 7);
}

// Pallet Town of the demo: each key applied, --info showing it afterwards.
TEST(ApplyProperties, EachKeyIsWhatInfoShowsAfterwards) {
    const TRomBuilder demo = BuiltDemo();
    const QJsonArray connections =
        ReadMapInfo(*DocumentOf(demo), 0, "x", nullptr).value("connections").toArray();
    QJsonArray shifted = connections;
    // toObject() gives a copy, so the changed object has to be put back into the array below.
    // North's offset goes from -1 to 1.
    QJsonObject north = shifted[0].toObject();
    ASSERT_EQ(north.value("direction"), "north");
    north["offset"] = 1;
    shifted[0] = north;
    // The list stands for all of a map's connections: one left out is removed. This one leaves out
    // north and keeps the other three as they are.
    const QJsonArray removed = QJsonArray{connections[1], connections[2], connections[3]};
    const struct {
        const char* Key;
        QJsonValue Value;
    } cases[] = {
        {"tileset", 0}, // the demo has tileset 0 only; the same is fine
        {"borderBlock", 3},       {"music", QJsonObject{{"song", 0x77}, {"bank", 8}}},
        {"connections", shifted}, {"connections", removed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        auto doc = DocumentOf(demo);
        TDocumentView view(*doc);
        const TChangesApplied applied =
            ApplyMapChanges(*doc, view, 0, Json({{c.Key, c.Value}}), "x");
        ASSERT_FALSE(applied.Refusal) << applied.Refusal->toStdString();
        EXPECT_EQ(ReadMapInfo(*doc, 0, "x", nullptr).value(c.Key), c.Value);
        // The tileset case gives the value the map has and must make no edit. Each of the others
        // changes bytes and must make exactly one, even where a connection changes the records of
        // two maps.
        EXPECT_EQ(applied.Edits, doc->Rom->Data() != demo.Bytes ? 1 : 0);
    }
    // Route 1 follows: shifted the other way, then gone.
    auto doc = DocumentOf(demo);
    TDocumentView view(*doc);
    ASSERT_FALSE(ApplyMapChanges(*doc, view, 0, Json({{"connections", shifted}}), "x").Refusal);
    // The record back has the opposite sign: with Route 1 shifted by 1 from map 0, map 0 is
    // shifted by -1 from Route 1.
    EXPECT_EQ(ReadConnections(*doc->Rom, doc->MapDirectory, 12)[South], (TConnectionLink{0, -1}));
    // An offset left out keeps the one the neighbour has.
    QJsonObject bare = north;
    // The document now holds north at 1, not the demo's -1. An absent offset read as 0 would make
    // an edit, so zero edits shows that the present offset was taken.
    bare.remove("offset");
    QJsonArray same = shifted;
    same[0] = bare;
    const TChangesApplied kept = ApplyMapChanges(*doc, view, 0, Json({{"connections", same}}), "x");
    EXPECT_FALSE(kept.Refusal);
    EXPECT_EQ(kept.Edits, 0);
}

TEST(ApplyProperties, BadValuesAreRefusedAndNothingIsChanged) {
    // Never changed, so it serves both as the source of each case's document and as the bytes
    // expected afterwards.
    const TRomBuilder rom = PropertiesRom();
    const struct {
        const char* Json;
        const char* Said;
    } cases[] = {
        {R"({"tileset": 1})", "Blocks $10 and $11 of map 0 lie past the end of tileset 1's "
                              "blockset"},
        {R"({"tileset": 1})", "Change those blocks first, or choose the tileset in Map "
                              "Properties, which asks."},
        {R"({"tileset": 30})", "There is no tileset 30"},
        {R"({"borderBlock": -1})", "\"borderBlock\" must be a whole number from 0 to 255, not -1."},
        {R"({"music": 3})", "\"music\" must be an object with \"song\" and \"bank\""},
        {R"({"music": {"song": 1, "tempo": 2}})", "\"music\" takes \"song\" and \"bank\", not "
                                                  "\"tempo\"."},
        {R"({"music": {"bank": 256}})", "\"bank\" must be a whole number from 0 to 255"},
        {R"({"connections": {}})", "\"connections\" must be a list of objects"},
        {R"({"connections": [3]})", "\"connections\" must be a list of objects"},
        {R"({"connections": [{"direction": "up", "map": 1}]})",
         "A connection's \"direction\" must be \"north\", \"south\", \"west\" or \"east\"."},
        {R"({"connections": [{"direction": "east", "map": 1, "shift": 1}]})",
         "as --info prints it, not \"shift\"."},
        {R"({"connections": [{"direction": "east", "map": 1},
                             {"direction": "east", "map": 1}]})",
         "There are two connections to the east."},
        {R"({"connections": [{"direction": "east", "map": 1, "offset": 0.5}]})",
         "\"offset\" must be a whole number from -255 to 255, not 0.5."},
        {R"({"connections": [{"direction": "east", "map": 256}]})",
         "\"map\" must be a whole number from 0 to 255, not 256."},
        {R"({"connections": [{"direction": "east", "map": 1, "offset": 30}]})",
         "does not meet map 0 at all"},
        // A later refusal undoes what came before it.
        {R"({"borderBlock": 1, "connections": [{"direction": "east", "map": 1, "offset": 30}]})",
         "does not meet map 0 at all"},
    };
    // Each case gets its own document, so none depends on the one before. Said is only a part of
    // the message, which is why the same tileset change can stand twice above, for the beginning
    // and the end of one text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Json);
        auto doc = DocumentOf(rom);
        TDocumentView view(*doc);
        const TChangesApplied applied = ApplyMapChanges(*doc, view, 0, c.Json, "x");
        ASSERT_TRUE(applied.Refusal);
        EXPECT_TRUE(applied.Refusal->contains(QString::fromUtf8(c.Said)))
            << applied.Refusal->toStdString();
        // Matters most for the last case: border block 1 is valid by itself, and its byte would
        // differ here if the refused connection did not take it back.
        EXPECT_EQ(doc->Rom->Data(), rom.Bytes);
    }
}

} // namespace
