// Tile pixels written as the game stores them, the pictures redrawn from
// them, their undo, and the tileset's tiles as a picture and back.

#include "data/TileEdits.h"
#include "data/TilesPicture.h"
#include "fixtures/Bytes.h"
#include "fixtures/MapFixtures.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

constexpr TPalette4 Distinct = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FFFFFF};

// Keeps each redraw notice in order, so a test can count them and read what they named. The other
// callbacks do nothing, and ShowMapFor agrees to any map.
struct TRecordingView : TEditView {
    std::vector<TPicturesRedrawn> Redrawn;
    bool ShowMapFor(int) override { return true; }
    void MapCellsChanged(const std::vector<int>&) override {}
    void BlockDefinitionChanged(int32_t) override {}
    void EncountersChanged() override {}
    void EventsChanged() override {}
    void TilePicturesChanged(const TPicturesRedrawn& redrawn) override {
        Redrawn.push_back(redrawn);
    }
};

// Checks TilePixelsOf against DecodeTile on the same bytes, then packs the pixels again to show
// that TileBytesOf is its inverse. The fixed seed makes a failure repeat with the same bytes.
TEST(TilePixels, AgreeWithTheSheetDecoderBothWays) {
    std::mt19937 random(29);
    for (int n = 0; n < 64; ++n) {
        TTileData bytes;
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        RomImage image = ImageOf(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        QImage decoded = NewBitmap(8, 8);
        DecodeTile(image, Distinct, decoded, 0, 0);
        const TTilePixels pixels = TilePixelsOf(bytes);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(decoded.pixel(i % 8, i / 8), PixelFromColor(Distinct[pixels[size_t(i)]]))
                << n << ": " << i;
        ASSERT_EQ(TileBytesOf(pixels), bytes) << n;
    }
}

// StandardRom with map 0 loaded: tileset 0, tile t solid in shade t % 4,
// block b showing tile b % 96; block 20 shows tile 5 in one place only.
struct Painting : ::testing::Test {
    // Must stand before doc, which is built from it: members are initialised in the order they are
    // declared. Entry 9 of the 4 x 4 definition is column 1 of row 2.
    TRomBuilder rom = [] {
        TRomBuilder r = StandardRom();
        std::array<uint8_t, 16> twenty;
        twenty.fill(20);
        twenty[9] = 5;
        r.PutBlock(StandardBlocksetOffset, 20, twenty);
        return r;
    }();
    std::unique_ptr<TEditorDocument> doc = DocumentWithMap(rom);
    int32_t TileOffset(int t) const { return doc->GraphicsOffset + 16 * t; }

    // The offsets at which the image differs from before.
    std::vector<int32_t> Differences(const std::vector<uint8_t>& before) const {
        std::vector<int32_t> at;
        for (size_t i = 0; i < before.size(); ++i)
            if (doc->Rom->Data()[i] != before[i])
                at.push_back(int32_t(i));
        return at;
    }
};

// All sixteen pairs of shades are tried. Bit 0 of a shade lies in the first byte of the row and
// bit 1 in the second, so from 1 to 2 both bytes change, from 2 to 3 just the first, and from a
// shade to itself none.
TEST_F(Painting, APixelWritesExactlyTheBytesOfItsRowThatChange) {
    const int x = 3, y = 2;
    for (int from = 0; from < 4; ++from) {
        for (int to = 0; to < 4; ++to) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            // A fresh load for each pair, as the write below leaves the tile no longer solid for
            // the next one.
            doc = DocumentWithMap(rom);
            const int tile = from; // solid in shade `from`
            const std::vector<uint8_t> before = doc->Rom->Data();
            TTilePixels pixels = CurrentTilePixels(*doc, tile);
            ASSERT_EQ(pixels[8 * y + x], from);
            pixels[8 * y + x] = uint8_t(to);
            const TTileWrite write = WriteTilePixels(*doc, tile, pixels);
            ASSERT_FALSE(write.Refusal);

            std::vector<int32_t> expected;
            if ((from ^ to) & 1)
                expected.push_back(TileOffset(tile) + 2 * y); // the low plane
            if ((from ^ to) & 2)
                expected.push_back(TileOffset(tile) + 2 * y + 1); // the high plane
            EXPECT_EQ(Differences(before), expected);
            ASSERT_EQ(write.Changes.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                const TByteChange& c = write.Changes[i];
                EXPECT_EQ(c.Offset, expected[i]);
                EXPECT_EQ(c.Before, before[size_t(c.Offset)]);
                EXPECT_EQ(c.After, doc->Rom->Data()[size_t(c.Offset)]);
            }
            EXPECT_EQ(CurrentTilePixels(*doc, tile), pixels);
        }
    }
}

// Blocks 5 and 101 show the tile because b % 96 is 5, and block 20 through its one odd cell. The
// redrawn pictures are compared with those of a document loaded from the changed bytes, so a
// picture left stale would differ.
TEST_F(Painting, EveryPictureShowingTheTileIsDrawnAgainAsAFreshLoadWould) {
    const uint64_t stamp = doc->BlockImagesStamp;
    TTilePixels pixels = CurrentTilePixels(*doc, 5);
    // Tile 5 is solid in shade 1, so both pixels really change, one in the first row and one in
    // the last.
    pixels[0] = 0, pixels[63] = 2;
    const TTileWrite write = WriteTilePixels(*doc, 5, pixels);
    EXPECT_EQ(write.Redrawn.Tiles, std::vector<int>{5});
    EXPECT_EQ(write.Redrawn.Blocks, (std::vector<int>{5, 20, 101}));
    EXPECT_NE(doc->BlockImagesStamp, stamp);

    TRomBuilder changed;
    changed.Bytes = doc->Rom->Data();
    const auto fresh = DocumentWithMap(changed);
    EXPECT_EQ(doc->TileSheet, fresh->TileSheet);
    for (int b = 0; b <= 128; ++b)
        ASSERT_EQ(doc->BlockImages[size_t(b)], fresh->BlockImages[size_t(b)]) << b;
    // Shows that the edit can be seen at all; without this the comparisons above would also pass
    // if no byte had been written.
    EXPECT_NE(doc->BlockImages[5], DocumentWithMap(rom)->BlockImages[5]);

    // Bytes of a block's definition changed by the same kind of edit: the
    // block is composed again, and only it.
    const int32_t at = doc->BlocksetOffset + 16 * 7 + 3;
    // Entry 3 of block 7, the right end of its top row, goes from tile 7 to tile 30. No tile's own
    // pixels change, hence the empty Tiles.
    const TPicturesRedrawn definition =
        ApplyByteChanges(*doc, {{at, doc->Rom->Data()[size_t(at)], 30}}, true);
    EXPECT_TRUE(definition.Tiles.empty());
    EXPECT_EQ(definition.Blocks, std::vector<int>{7});
    changed.Bytes = doc->Rom->Data();
    EXPECT_EQ(doc->BlockImages[7], DocumentWithMap(changed)->BlockImages[7]);
}

// Three calls share one stroke variable and end up as one command holding the net change. Each
// call still tells the view at once, so notices and commands are counted apart.
TEST_F(Painting, AStrokeIsOneEditThatUndoesToTheSameBytes) {
    TRecordingView view;
    TEditHistory& history = doc->History;
    const std::vector<uint8_t> before = doc->Rom->Data();
    const QImage sheet = doc->TileSheet.copy();

    // Three pixels painted one after the other, one of them back as it was.
    uint64_t stroke = 0;
    TTilePixels pixels = CurrentTilePixels(*doc, 6); // shade 2 throughout
    // Going from shade 2 to 1 flips both bits of pixel 0, so the third step has to take two bytes
    // back out of the edit.
    for (auto [i, shade] : {std::pair{0, 1}, {9, 3}, {0, 2}}) {
        pixels[size_t(i)] = uint8_t(shade);
        PaintTilePixels(*doc, view, QStringLiteral("Paint Tile"), 6, pixels, stroke);
    }
    EXPECT_EQ(view.Redrawn.size(), 3u); // each shown as it was painted
    const std::vector<uint8_t> after = doc->Rom->Data();
    ASSERT_EQ(history.Stack.count(), 1);
    const auto* edit = dynamic_cast<const TTileEditCommand*>(history.Stack.command(0));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(history.UndoText(), "Paint Tile");
    // Pixel 0 is back as it was; pixel 9 (row 1) went from shade 2 to 3,
    // which sets its bit of the low plane alone.
    ASSERT_EQ(edit->Changes().size(), 1u);
    EXPECT_EQ(edit->Changes()[0].Offset, TileOffset(6) + 2);
    EXPECT_EQ(Differences(before), std::vector<int32_t>{TileOffset(6) + 2});

    history.Undo();
    EXPECT_EQ(doc->Rom->Data(), before);
    EXPECT_EQ(doc->TileSheet, sheet);
    ASSERT_EQ(view.Redrawn.size(), 4u);
    EXPECT_EQ(view.Redrawn.back().Tiles, std::vector<int>{6});
    // Block 102 shows the tile too, as 102 % 96 is 6.
    EXPECT_EQ(view.Redrawn.back().Blocks, (std::vector<int>{6, 102}));
    history.Redo();
    EXPECT_EQ(doc->Rom->Data(), after);

    // After a save the stroke goes on as a new edit; a new stroke is one too,
    // and a pixel that stays as it is makes none.
    history.MarkSaved();
    pixels[1] = 0;
    PaintTilePixels(*doc, view, QStringLiteral("Paint Tile"), 6, pixels, stroke);
    EXPECT_EQ(history.Stack.count(), 2);
    // A variable starting at 0 opens a new stroke. The first call with it adds a command; the
    // second, given the same pixels, has no byte to change.
    uint64_t next = 0;
    pixels[2] = 0;
    PaintTilePixels(*doc, view, QStringLiteral("Paint Tile"), 6, pixels, next);
    PaintTilePixels(*doc, view, QStringLiteral("Paint Tile"), 6, pixels, next);
    EXPECT_EQ(history.Stack.count(), 3);
    history.Undo();
    history.Undo();
    EXPECT_EQ(doc->Rom->Data(), after);
}

// Each entry is offset, old value, new value. Byte 10 goes 1 to 2, then 2 to 3, and is kept as 1
// to 3. Byte 11 goes 5 to 6 and back to 5, so nothing is left to undo and its entry goes.
TEST(Strokes, KeepTheFirstValueAndTheNewestAndDropBytesBackAsTheyWere) {
    TByteChanges stroke;
    MergeByteChanges(stroke, {{10, 1, 2}, {11, 5, 6}});
    MergeByteChanges(stroke, {{10, 2, 3}, {12, 0, 9}});
    EXPECT_EQ(stroke, (TByteChanges{{10, 1, 3}, {11, 5, 6}, {12, 0, 9}}));
    MergeByteChanges(stroke, {{11, 6, 5}});
    EXPECT_EQ(stroke, (TByteChanges{{10, 1, 3}, {12, 0, 9}}));
}

// Tileset 5 holds 60 tiles, its blockset right behind them; map 40 uses it.
TRomBuilder ShortTilesetRom() {
    TRomBuilder rom = StandardRom();
    // Bank $10 starts at $40000 in the file, so address $5000 is offset $41000, and 60 tiles of 16
    // bytes put the blockset at $53C0.
    rom.PutTilesetHeader(5, 0x10, 0x5000 + 16 * 60, 0x5000);
    // Tiles 60 to 95 fall where the blockset begins, so a picture of all 96 tiles shows known
    // shades there too.
    for (int t = 0; t < 96; ++t)
        rom.PutSolidTile(0x41000 + 16 * t, uint8_t(t % 4));
    TRomBuilder::TMapSpec spec;
    spec.Tileset = 5, spec.Width = 2, spec.Height = 2, spec.DataPtr = 0x4100;
    spec.ObjectPtr = 0x4080;
    rom.AddMap(40, 7, 0x4000, spec, {1, 2, 3, 4}, 0);
    return rom;
}

// Tile 59 is the last the tileset owns and 60 the first that overlaps the blockset. For each case
// WriteTilePixels and TilePaintRefusal must give the same answer, and a refused write must leave
// the image as it was and report no changes.
TEST(PaintingRefused, PastTheTilesetsEndAndForTilesetsItCannotWrite) {
    TRomBuilder rom = ShortTilesetRom();
    rom.PutTilesetHeader(6, 0x10, 0x5000 + 16 * 60, 0x3000); // not into a bank's window
    TRomBuilder::TMapSpec spec;
    spec.Tileset = 6, spec.Width = 2, spec.Height = 2, spec.DataPtr = 0x4200;
    spec.ObjectPtr = 0x4090;
    rom.AddMap(41, 7, 0x4040, spec, {1, 2, 3, 4}, 0);
    const struct {
        uint8_t Map;
        int Tile;
        const char* Said; // nullptr: painted
    } cases[] = {
        {40, 59, nullptr},
        {40, 60, "Tile $3C lies past the end of tileset 5's graphics"},
        {40, 95, "the blockset of tileset 5"},
        {41, 0, "does not lead into a bank"},
        {40, 0x60, "Tile $60 is not one of the tileset's 96 tiles"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Tile);
        const auto doc = DocumentWithMap(rom, c.Map);
        const std::vector<uint8_t> before = doc->Rom->Data();
        TTilePixels pixels = CurrentTilePixels(*doc, c.Tile);
        // Flipping one bit makes sure that there is a change to write, so an image left as it was
        // can only come from the refusal.
        pixels[0] ^= 1;
        const TTileWrite write = WriteTilePixels(*doc, c.Tile, pixels);
        const std::optional<QString> refused = TilePaintRefusal(*doc, c.Tile);
        EXPECT_EQ(bool(write.Refusal), c.Said != nullptr);
        EXPECT_EQ(write.Refusal, refused);
        if (c.Said) {
            EXPECT_TRUE(write.Refusal->contains(c.Said)) << write.Refusal->toStdString();
            EXPECT_EQ(doc->Rom->Data(), before);
            EXPECT_TRUE(write.Changes.empty());
        } else {
            EXPECT_NE(doc->Rom->Data(), before);
        }
    }
}

// ---- Pictures ----

QImage Grey(const QImage& picture) { return picture.convertToFormat(QImage::Format_RGB32); }

// Sixteen tiles of 8 pixels make 128 across, and 96 / 16 = 6 rows make 48 down. The pixels are
// held against what DrawTileGraphics draws, and the tiles read back against the ROM's own bytes.
TEST(TilesPictures, ShowTheTilesInFourGreysSixteenARowAndReadBackToTheSameBytes) {
    TRomBuilder rom = ConnectedRom(); // distinct tiles
    const auto doc = DocumentOf(rom);
    const QImage picture = TilesPicture(*doc->Rom, 0x4000);
    ASSERT_EQ(picture.size(), QSize(128, 48));
    EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
    ASSERT_EQ(picture.colorCount(), 4);
    EXPECT_EQ(picture.color(0), qRgb(255, 255, 255)); // the lightest shade is colour 0
    for (int k = 1; k < 4; ++k)
        EXPECT_LT(qGray(picture.color(k)), qGray(picture.color(k - 1)));

    // The sheet decoder draws the same picture in the same four colours.
    TPalette4 greys;
    // The multiplication repeats one byte in all three channels, so $55 would become $555555 and
    // the order of the channels does not matter.
    for (int k = 0; k < 4; ++k)
        greys[size_t(k)] = qRed(PictureShades[size_t(k)]) * 0x010101u;
    TTilesetHeader header{};
    ReadTilesetHeader(*doc->Rom, 0, header);
    QImage sheet = NewBitmap(128, 48);
    DrawTileGraphics(*doc->Rom, header, greys, sheet);
    EXPECT_EQ(Grey(picture), sheet);

    const TPictureTiles tiles = TilesOfPicture(picture);
    ASSERT_FALSE(tiles.Refusal);
    ASSERT_EQ(tiles.Tiles.size(), 96u);
    for (int t = 0; t < 96; ++t)
        ASSERT_EQ(tiles.Tiles[size_t(t)], ReadTileData(*doc->Rom, 0x4000 + 16 * t)) << t;
    EXPECT_TRUE(PlanTilesImport(*doc, 0, picture).Changes.empty());
    EXPECT_FALSE(PlanTilesImport(*doc, 0, picture).Refusal);
}

TEST(TilesPictures, OtherColoursTakeTheNearestShadeByLightness) {
    // Pure green, red and blue take shades 1, 2 and 3, so the channels are weighted: a plain
    // average of 85 would give all three the same. A fully transparent pixel counts as shade 0
    // although its colour is black.
    const struct {
        QRgb Colour;
        uint8_t Shade;
    } cases[] = {
        {qRgb(255, 255, 255), 0},    {qRgb(0xAA, 0xAA, 0xAA), 1}, {qRgb(0x55, 0x55, 0x55), 2},
        {qRgb(0, 0, 0), 3},          {qRgb(0xF0, 0xE8, 0xF8), 0}, {qRgb(0xB8, 0xA0, 0xB0), 1},
        {qRgb(0x60, 0x50, 0x48), 2}, {qRgb(0x10, 0x20, 0x08), 3}, {qRgb(0, 255, 0), 1},
        {qRgb(255, 0, 0), 2},        {qRgb(0, 0, 255), 3},        {qRgba(0, 0, 0, 0), 0},
        {qRgba(0, 0, 0, 255), 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestShade(c.Colour), c.Shade) << std::hex << c.Colour;

    // A picture repainted in near colours, as a paint program may leave it,
    // reads as the original.
    TRomBuilder rom = ConnectedRom();
    const auto doc = DocumentOf(rom);
    const QImage exact = TilesPicture(*doc->Rom, 0x4000);
    QImage near = Grey(exact);
    for (int y = 0; y < near.height(); ++y)
        for (int x = 0; x < near.width(); ++x) {
            const int g = qGray(near.pixel(x, y));
            // Tints each grey while keeping its green: 170 becomes (200, 170, 140). White and
            // black are clamped, giving (255, 255, 225) and (30, 0, 0).
            near.setPixel(x, y, qRgb(std::clamp(g + 30, 0, 255), g, std::clamp(g - 30, 0, 255)));
        }
    EXPECT_EQ(TilesOfPicture(near).Tiles, TilesOfPicture(exact).Tiles);
}

// One pixel short, one pixel over, the exact double, and the size turned on its side.
// TilesOfPicture and PlanTilesImport must refuse each with the same text, and reading it from a
// file must give a null image with the size and the path in the error.
TEST(TilesPictures, OtherSizesAreRefusedWithTheirSize) {
    TRomBuilder rom = StandardRom();
    const auto doc = DocumentOf(rom);
    QTemporaryDir folder;
    for (QSize size : {QSize(127, 48), QSize(128, 49), QSize(256, 96), QSize(48, 128)}) {
        SCOPED_TRACE(size.width());
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const QString said = QStringLiteral("%1 \u00d7 %2").arg(size.width()).arg(size.height());
        const TPictureTiles tiles = TilesOfPicture(picture);
        ASSERT_TRUE(tiles.Refusal);
        EXPECT_TRUE(tiles.Refusal->contains(said)) << tiles.Refusal->toStdString();
        EXPECT_TRUE(tiles.Refusal->contains(QStringLiteral("128 \u00d7 48")));
        const TTilesImport import = PlanTilesImport(*doc, 0, picture);
        EXPECT_EQ(import.Refusal, tiles.Refusal);
        EXPECT_TRUE(import.Changes.empty());

        const QString path = folder.filePath(QStringLiteral("tiles.png"));
        ASSERT_TRUE(picture.save(path));
        QString error;
        EXPECT_TRUE(ReadTilesPicture(path, &error).isNull());
        EXPECT_TRUE(error.contains(said) && error.contains(path)) << error.toStdString();
    }
    const QString text = folder.filePath(QStringLiteral("notes.png"));
    WriteFile(text, {'h', 'e', 'l', 'l', 'o'});
    QString error;
    EXPECT_TRUE(ReadTilesPicture(text, &error).isNull());
    EXPECT_TRUE(error.contains(QStringLiteral("Cannot read the picture"))) << error.toStdString();
}

TEST(TilesImport, ChangesOnlyWhatThePictureChangesAndNothingPastTheEnd) {
    TRomBuilder rom = ShortTilesetRom();
    const auto doc = DocumentOf(rom);
    const QImage exported = TilesPicture(*doc->Rom, 0x41000);
    // Each call starts from a new copy, so one case does not carry the pixels of another. The
    // picture is indexed, so setPixel takes a shade number. Tile 59 sits in column 11 of row 3,
    // which puts its pixel at (90, 25).
    const auto paint = [&](std::initializer_list<int> tiles) {
        QImage picture = exported.copy();
        for (int t : tiles) // pixel (2, 1) of each tile takes another shade
            picture.setPixel(8 * (t % 16) + 2, 8 * (t / 16) + 1,
                             (picture.pixelIndex(8 * (t % 16) + 2, 8 * (t / 16) + 1) + 1) % 4);
        return picture;
    };

    const TTilesImport inside = PlanTilesImport(*doc, 5, paint({10, 59}));
    ASSERT_FALSE(inside.Refusal);
    std::set<int> tiles;
    for (const TByteChange& c : inside.Changes) {
        // From offset back to tile: row 1 of tile 59 is bytes 946 and 947 past $41000, and 946 /
        // 16 gives 59.
        tiles.insert((c.Offset - 0x41000) / 16);
        EXPECT_EQ(c.Before, doc->Rom->Data()[size_t(c.Offset)]);
        EXPECT_EQ((c.Offset - 0x41000) % 16 / 2, 1); // row 1
    }
    EXPECT_EQ(tiles, (std::set<int>{10, 59}));

    // In the second case tile 10 could be painted by itself, yet the whole import is refused and
    // 10 stays out of the message, so the picture is not taken in part.
    for (auto painted : {std::initializer_list<int>{60}, std::initializer_list<int>{10, 70, 95}}) {
        const TTilesImport past = PlanTilesImport(*doc, 5, paint(painted));
        ASSERT_TRUE(past.Refusal);
        EXPECT_TRUE(past.Changes.empty());
        EXPECT_TRUE(past.Refusal->contains(TileName(*std::prev(painted.end()))))
            << past.Refusal->toStdString();
        EXPECT_FALSE(past.Refusal->contains(TileName(10)));
        EXPECT_TRUE(past.Refusal->contains("the blockset of tileset 5"));
        EXPECT_TRUE(past.Refusal->contains("Nothing was written"));
    }
}

TEST(TilesImport, IsOneEditThatUndoes) {
    TRomBuilder rom = ConnectedRom();
    const auto doc = DocumentWithMap(rom);
    TRecordingView view;
    const std::vector<uint8_t> before = doc->Rom->Data();
    QImage picture = TilesPicture(*doc->Rom, doc->GraphicsOffset);
    // The result is a refusal or nothing, hence EXPECT_FALSE where the import should go through.
    EXPECT_FALSE(ImportTilesPicture(*doc, view, 0, picture));
    EXPECT_EQ(doc->History.Stack.count(), 0); // the tiles as they are: no edit

    // Tile 35 is column 3 of row 2. Its top row reads 3 3 0 0 2 2 0 0, so pixel 5, looked at
    // below, turns from 2 to 3.
    for (int x = 0; x < 8; ++x)
        picture.setPixel(8 * 3 + x, 8 * 2, 3); // tile 35's top row black
    EXPECT_FALSE(ImportTilesPicture(*doc, view, 0, picture));
    ASSERT_EQ(doc->History.Stack.count(), 1);
    EXPECT_EQ(doc->History.UndoText(), "Import Tiles");
    EXPECT_EQ(TilePixelsOf(ReadTileData(*doc->Rom, doc->GraphicsOffset + 16 * 35))[5], 3);
    // One notice in total: the first import, which changed nothing, told the view nothing.
    ASSERT_EQ(view.Redrawn.size(), 1u);
    EXPECT_EQ(view.Redrawn[0].Tiles, std::vector<int>{35});
    doc->History.Undo();
    EXPECT_EQ(doc->Rom->Data(), before);

    EXPECT_TRUE(ImportTilesPicture(*doc, view, 0, picture.copy(0, 0, 64, 48)));
    EXPECT_EQ(doc->Rom->Data(), before);
}

// Every tileset the demo's maps use goes out as a picture and comes back
// without a byte changed.
TEST(TilesPictures, TheDemoRomGoesOutAndComesBackUnchanged) {
    TRomBuilder demo;
    demo.Bytes = ReadFile(QStringLiteral(TESSARY_DEMO_ROM));
    ASSERT_FALSE(demo.Bytes.empty());
    // The tileset checked is the one map 0 uses.
    const auto doc = DocumentWithMap(demo, 0);
    const int tileset = doc->CurrentTileset;
    const QImage picture = TilesPicture(*doc->Rom, doc->GraphicsOffset);
    QBuffer png;
    // The picture passes through PNG encoding in memory, so what is compared has been through the
    // same format as an exported file.
    ASSERT_TRUE(png.open(QIODevice::WriteOnly) && picture.save(&png, "PNG"));
    const QImage read = QImage::fromData(png.data(), "PNG");
    const TTilesImport import = PlanTilesImport(*doc, tileset, read);
    EXPECT_FALSE(import.Refusal);
    EXPECT_TRUE(import.Changes.empty());
    // All 96 tiles count as the tileset's graphics here, so no part of the picture lies past their
    // end.
    EXPECT_EQ(GraphicsExtent(*doc, doc->GraphicsOffset).Tiles, 96);
}

} // namespace
