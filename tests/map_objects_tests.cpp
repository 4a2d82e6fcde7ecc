// A map's object data: warps, signs and objects read from the ROM, bounded
// by the file, and their positions written back byte for byte.

#include "data/MapObjects.h"
#include "fixtures/Bytes.h"
#include "testkit/RomBuilder.h"

#include <gtest/gtest.h>

namespace {

using TObjectData = TRomBuilder::TObjectData;

// Map 2 of the standard ROM, 6 x 5 in bank 6, its object data at file 0x18800.
constexpr uint8_t EventMap = 2;
constexpr uint8_t Bank = 6;
constexpr uint16_t EventsPtr = 0x4800;
// Bank 6 starts at file 6 * 0x4000 = 0x18000 and its pointers count from 0x4000, so pointer 0x4800
// lies 0x800 into it, at 0x18800. This must follow Bank and EventsPtr if either changes.
constexpr int32_t EventsAt = 0x18800;

// Two of each kind but objects: a person, a trainer, an item, one with both
// the trainer and item bits (a trainer to the game) and a person after them,
// where the extra bytes before it put it. Positions at both ends of a byte.
TObjectData EveryKind() {
    // Every record stores y before x: the first warp stands at y 3, x 5 and leads to warp 0 of map
    // 12. Many expected offsets and cut lengths below are worked out from these exact lists, so
    // adding or removing a record here shifts them.
    TObjectData data;
    data.Border = 0x0B;
    data.Warps = {{3, 5, 0, 12}, {0, 255, 2, PreviousMapWarp}};
    data.Signs = {{7, 1, 4}, {255, 0, 9}};
    // Sprite, y + 4, x + 4, movement, range, text byte, the bytes after.
    data.Objects = {
        {0x0C, 4 + 6, 4 + 2, 0xFE, 1, 0x01, {}},
        {0x21, 0, 255, 0xFF, 0xD0, 0x42, {0xC8, 3}},
        {0x3D, 4 + 1, 4 + 9, 0xFF, 0, 0x83, {0x14}},
        {0x05, 255, 3, 0, 0, 0xFF, {0xE1, 1}},
        {0x48, 4, 4, 0xFE, 2, 0x3F, {}},
    };
    return data;
}

// Header, blocks and object data share bank 6 without touching: the header is at 0x4600, the 30
// blocks (6 x 5) run from 0x4700 to 0x471D, and the object data starts at 0x4800.
TRomBuilder RomWithEvents(const TObjectData& data) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec spec;
    spec.Width = 6, spec.Height = 5, spec.DataPtr = 0x4700, spec.ObjectPtr = EventsPtr;
    rom.AddMap(EventMap, Bank, 0x4600, spec, std::vector<uint8_t>(30, 1), data.Border);
    rom.PutObjectData(Bank, EventsPtr, data);
    return rom;
}

// Goes the whole way from directory to header to object data, so the object pointer under test is
// the one the ROM itself holds. The image must therefore keep the directory and the map's header
// even when a test cuts it short.
TMapObjects Read(RomImage& image, uint8_t map = EventMap,
                 TAddressing addressing = TAddressing::Game) {
    TMapDirectory directory;
    ReadMapPointers(image, directory);
    const TMapHeader header = ReadMapHeader(image, directory, map, addressing);
    return ReadMapObjects(image, directory, map, header, addressing);
}

// ---- Reading ----

TEST(MapObjects, EveryKindReadsItsFieldsAndWhereItsPositionLies) {
    RomImage image = ImageOf(RomWithEvents(EveryKind()));
    const TMapObjects events = Read(image);
    // The text after << is evaluated only when the check fails, that is when Problem holds a
    // message, so the empty optional is not dereferenced on success.
    EXPECT_FALSE(events.Problem) << events.Problem->toStdString();
    EXPECT_EQ(events.MapIndex, EventMap);
    EXPECT_EQ(events.Offset, EventsAt);
    EXPECT_EQ(events.BorderBlock, 0x0B);

    // Border, warp count, two warps of 4, sign count, two signs of 3, object count.
    const int32_t warps = EventsAt + 2, signs = warps + 8 + 1, objects = signs + 6 + 1;
    // The last member is the file offset of the y byte, which comes first in a warp or sign, so it
    // is also the record's start. With the data at 0x18800 the warps start at 0x18802, the signs
    // at 0x1880B and the objects at 0x18812.
    EXPECT_EQ(events.Warps,
              (std::vector<TWarp>{{3, 5, 0, 12, warps}, {0, 255, 2, 255, warps + 4}}));
    EXPECT_EQ(events.Signs, (std::vector<TSign>{{7, 1, 4, signs}, {255, 0, 9, signs + 3}}));

    // Coordinates are ints because the stored byte is the position plus 4: byte 0 reads as -4 and
    // byte 255 as 251. Records differ in length, so each offset adds up those before it: 6 for the
    // person, 8 for the trainer (14), 7 for the item (21), 8 for the one with both bits (29).
    const struct {
        uint8_t sprite;
        int y, x;
        uint8_t movement, range, text, textByte;
        std::optional<uint8_t> trainerClass, trainerNumber, item;
        int32_t record; // 6 bytes, then 2 for a trainer or 1 for an item
    } expected[] = {
        {0x0C, 6, 2, 0xFE, 1, 0x01, 0x01, {}, {}, {}, objects},
        {0x21, -4, 251, 0xFF, 0xD0, 0x02, 0x42, 0xC8, 3, {}, objects + 6},
        {0x3D, 1, 9, 0xFF, 0, 0x03, 0x83, {}, {}, 0x14, objects + 14},
        {0x05, 251, -1, 0, 0, 0x3F, 0xFF, 0xE1, 1, {}, objects + 21},
        {0x48, 0, 0, 0xFE, 2, 0x3F, 0x3F, {}, {}, {}, objects + 29},
    };
    // This has to stop the test on a mismatch, since the loop indexes events.Objects by the length
    // of the expected table.
    ASSERT_EQ(events.Objects.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const TMapObject& o = events.Objects[i];
        const auto& e = expected[i];
        EXPECT_EQ(o.Sprite, e.sprite);
        EXPECT_EQ(o.Y, e.y);
        EXPECT_EQ(o.X, e.x);
        EXPECT_EQ(o.Movement, e.movement);
        EXPECT_EQ(o.Range, e.range);
        // Text is the low six bits of the text byte, while TextByte keeps it whole: 0x42 is text 2
        // with the trainer bit 0x40, 0x83 is text 3 with the item bit 0x80.
        EXPECT_EQ(o.Text, e.text);
        EXPECT_EQ(o.TextByte, e.textByte);
        EXPECT_EQ(o.TrainerClass, e.trainerClass);
        EXPECT_EQ(o.TrainerNumber, e.trainerNumber);
        EXPECT_EQ(o.Item, e.item);
        // The fourth object has both bits set in 0xFF, yet must count as a trainer alone: it has a
        // class and number, and Item stays empty.
        EXPECT_EQ(o.IsTrainer(), e.trainerClass.has_value());
        EXPECT_EQ(o.IsItem(), e.item.has_value());
        // The sprite byte comes first in an object, so its position starts one byte into the
        // record, unlike that of a warp or sign.
        EXPECT_EQ(o.PositionOffset, e.record + 1);
    }
}

// Empty lists, also when the object data ends exactly at the end of the file.
TEST(MapObjects, CountsOfZeroGiveEmptyLists) {
    TObjectData empty;
    empty.Border = 3;
    const TRomBuilder rom = RomWithEvents(empty);
    // Empty object data is 4 bytes: the border block and three counts of zero. The second size
    // ends the file right after the last count, which must not be taken for data cut short.
    for (const size_t size : {rom.Bytes.size(), size_t(EventsAt + 4)}) {
        SCOPED_TRACE(size);
        RomImage image = ImageOf(rom, size);
        const TMapObjects events = Read(image);
        EXPECT_FALSE(events.Problem);
        EXPECT_EQ(events.BorderBlock, 3);
        EXPECT_TRUE(events.Warps.empty());
        EXPECT_TRUE(events.Signs.empty());
        EXPECT_TRUE(events.Objects.empty());
    }
}

// The file ends n bytes into the object data: the records read whole are
// those of the full read, and the message says where it ended.
TEST(MapObjects, DataCutShortByTheEndOfTheFileGivesWhatWasReadWhole) {
    const TRomBuilder rom = RomWithEvents(EveryKind());
    RomImage whole = ImageOf(rom);
    const TMapObjects full = Read(whole);
    // Taken from the builder's own bytes and checked against the sum by hand: 18 up to and
    // including the object count, then the five objects, 53 in all. The cut lengths below rely on
    // that layout.
    const int total = int(TRomBuilder::ObjectDataBytes(EveryKind()).size());
    ASSERT_EQ(total, 18 + 6 + 8 + 7 + 8 + 6);
    const QString prefix = QStringLiteral("Object data of map 2 ends at the end of the file");
    // A record counts only when all its bytes are there. With n = 9 the border, the count and the
    // first warp take 6 bytes, leaving 3 of the second warp's 4, so one warp is read. With n = 31
    // the first object ends at 24 and the trainer needs 8 more, up to 32.
    const struct {
        int n;
        size_t warps, signs, objects;
        const char* problem;
    } cases[] = {
        {1, 0, 0, 0, " before the number of warps."},
        {2, 0, 0, 0, ": 0 of 2 warps read."},
        {9, 1, 0, 0, ": 1 of 2 warps read."},
        {10, 2, 0, 0, " before the number of signs."},
        {16, 2, 1, 0, ": 1 of 2 signs read."},
        {17, 2, 2, 0, " before the number of objects."},
        {23, 2, 2, 0, ": 0 of 5 objects read."},
        {31, 2, 2, 1, ": 1 of 5 objects read."}, // the trainer's number is missing
        {38, 2, 2, 2, ": 2 of 5 objects read."}, // the item is missing
        {total - 1, 2, 2, 4, ": 4 of 5 objects read."},
        {total, 2, 2, 5, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        RomImage image = ImageOf(rom, size_t(EventsAt + c.n));
        const TMapObjects cut = Read(image);
        if (c.problem) {
            EXPECT_EQ(cut.Problem, prefix + QLatin1String(c.problem));
        } else {
            EXPECT_FALSE(cut.Problem);
        }
        EXPECT_EQ(cut.BorderBlock, full.BorderBlock);
        // Compares with the leading part of the full read, so a record that is only partly there
        // may not appear with made-up values, and those before it must come out unchanged.
        EXPECT_EQ(cut.Warps, std::vector<TWarp>(full.Warps.begin(), full.Warps.begin() + c.warps));
        EXPECT_EQ(cut.Signs, std::vector<TSign>(full.Signs.begin(), full.Signs.begin() + c.signs));
        EXPECT_EQ(cut.Objects,
                  std::vector<TMapObject>(full.Objects.begin(), full.Objects.begin() + c.objects));
        // Reading beyond the end must not lengthen the image.
        EXPECT_EQ(image.Size(), EventsAt + c.n);
    }
}

// Here the count is wrong rather than the file short: 255 records are announced, and reading must
// stop at the end of the file with those that fit.
TEST(MapObjects, CountsRunningPastTheEndReadWhatIsThere) {
    TObjectData warps;
    warps.Warps.assign(3, {1, 2, 3, 4});
    TObjectData objects;
    // Text byte 0x40 has the trainer bit, so each of these objects takes 8 bytes, its class 1 and
    // number 2 included.
    objects.Objects.assign(2, {7, 4, 4, 0, 0, 0x40, {1, 2}});
    const struct {
        TObjectData data;
        // The warp count follows the border block, at 1. With no warps and no signs the object
        // count is at 3.
        int countAt; // where the count of 255 goes
        size_t warps, objects;
        const char* problem;
    } cases[] = {
        {warps, 1, 3, 0, "Object data of map 2 ends at the end of the file: 3 of 255 warps read."},
        {objects, 3, 0, 2,
         "Object data of map 2 ends at the end of the file: 2 of 255 objects read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        TRomBuilder rom = RomWithEvents(c.data);
        // The count is overwritten after the data is built, so the records behind it stay as few
        // as they were.
        rom.Bytes[size_t(EventsAt + c.countAt)] = 255;
        // The file must end with the object data, or the bytes after it would be read as more
        // records. In the warp case two bytes, the sign and object counts, remain after the third
        // warp, too few for a fourth.
        RomImage image = ImageOf(rom, EventsAt + TRomBuilder::ObjectDataBytes(c.data).size());
        const TMapObjects events = Read(image);
        EXPECT_EQ(events.Problem, QLatin1String(c.problem));
        EXPECT_EQ(events.Warps.size(), c.warps);
        EXPECT_EQ(events.Objects.size(), c.objects);
    }
}

// Object data whose first byte lies past the end, (in the beta's addressing)
// before the start of the file, and of a map number without a directory entry.
TEST(MapObjects, PointerToNowhereReadsNothing) {
    TRomBuilder rom = RomWithEvents(EveryKind());
    TRomBuilder::TMapSpec spec;
    spec.Width = 1, spec.Height = 1, spec.DataPtr = 0x4700, spec.ObjectPtr = 0x0100;
    rom.SetMapEntry(3, 0, 0x4600); // file 0x600 in either addressing
    rom.PutMapHeader(0, 0x4600, spec);
    // The first case cuts the file just before the border block, with the map's header at 0x18600
    // still inside. The second gives 0x0100 - 0x4000 = -0x3F00, a negative offset that is reported
    // as it is but must not be read from. The third has no header to take a pointer from, so its
    // offset stays 0.
    const struct {
        uint8_t map;
        TAddressing addressing;
        size_t size;
        int32_t offset;
        const char* problem;
    } cases[] = {
        {EventMap, TAddressing::Game, EventsAt, EventsAt,
         "Object data of map 2 lies outside the file (pointer $4800 in bank $6)."},
        {3, TAddressing::Beta, 0, 0x0100 - 0x4000,
         "Object data of map 3 lies outside the file (pointer $100 in bank $0)."},
        {250, TAddressing::Game, 0, 0, "Map 250 has no entry in the map directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        RomImage image = ImageOf(rom, c.size);
        const TMapObjects events = Read(image, c.map, c.addressing);
        EXPECT_EQ(events.Offset, c.offset);
        EXPECT_EQ(events.Problem, QLatin1String(c.problem));
        EXPECT_EQ(events.BorderBlock, 0);
        EXPECT_TRUE(events.Warps.empty() && events.Signs.empty() && events.Objects.empty());
    }
}

// ---- Writing positions back ----

TEST(EventPosition, WritingBackUnmovedChangesNoByte) {
    const TRomBuilder rom = RomWithEvents(EveryKind());
    RomImage image = ImageOf(rom);
    const TMapObjects events = Read(image);
    // An empty result means the position was written. The three loops cover both ends of the byte,
    // where a wrong conversion would show: an object at 251 must go back as 255 and one at -4 as
    // 0.
    for (int i = 0; i < int(events.Warps.size()); ++i)
        EXPECT_FALSE(WriteEventPosition(image, events, TEventKind::Warp, i, events.Warps[i].X,
                                        events.Warps[i].Y));
    for (int i = 0; i < int(events.Signs.size()); ++i)
        EXPECT_FALSE(WriteEventPosition(image, events, TEventKind::Sign, i, events.Signs[i].X,
                                        events.Signs[i].Y));
    for (int i = 0; i < int(events.Objects.size()); ++i)
        EXPECT_FALSE(WriteEventPosition(image, events, TEventKind::Object, i, events.Objects[i].X,
                                        events.Objects[i].Y));
    EXPECT_TRUE(image.Data() == rom.Bytes);
}

// A moved event changes its two position bytes and nothing else; read again,
// it stands where it was put.
TEST(EventPosition, MovingWritesTheTwoPositionBytesOnly) {
    const TRomBuilder rom = RomWithEvents(EveryKind());
    // The cases give x before y, but the file holds y first. Objects gain 4 on the way: x 10, y 3
    // is stored as 7, 14. Warps and signs are stored as they are.
    const struct {
        TEventKind kind;
        int index, x, y;
        uint8_t storedY, storedX;
    } cases[] = {
        {TEventKind::Warp, 0, 255, 0, 0, 255},    {TEventKind::Warp, 1, 9, 8, 8, 9},
        {TEventKind::Sign, 1, 0, 255, 255, 0},    {TEventKind::Object, 0, -4, 251, 255, 0},
        {TEventKind::Object, 4, 251, -4, 0, 255}, {TEventKind::Object, 2, 10, 3, 7, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.index);
        // Each case starts from a fresh image, so the comparison with the original bytes sees one
        // move only.
        RomImage image = ImageOf(rom);
        const TMapObjects events = Read(image);
        ASSERT_FALSE(WriteEventPosition(image, events, c.kind, c.index, c.x, c.y));

        std::vector<uint8_t> expected = rom.Bytes;
        // The offset comes from the events as read before the move. Moving changes no record's
        // length, so it holds afterwards as well.
        const int32_t at = c.kind == TEventKind::Warp   ? events.Warps[c.index].PositionOffset
                           : c.kind == TEventKind::Sign ? events.Signs[c.index].PositionOffset
                                                        : events.Objects[c.index].PositionOffset;
        expected[size_t(at)] = c.storedY;
        expected[size_t(at) + 1] = c.storedX;
        EXPECT_TRUE(image.Data() == expected);

        // Reads the changed image from the directory on, which also shows that the counts and the
        // neighbouring records still parse.
        const TMapObjects again = Read(image);
        switch (c.kind) {
        case TEventKind::Warp:
            EXPECT_EQ(std::pair(int(again.Warps[c.index].X), int(again.Warps[c.index].Y)),
                      std::pair(c.x, c.y));
            break;
        case TEventKind::Sign:
            EXPECT_EQ(std::pair(int(again.Signs[c.index].X), int(again.Signs[c.index].Y)),
                      std::pair(c.x, c.y));
            break;
        case TEventKind::Object:
            EXPECT_EQ(std::pair(again.Objects[c.index].X, again.Objects[c.index].Y),
                      std::pair(c.x, c.y));
            break;
        }
    }
}

// The bounds are what fits in a byte: an object at 252 would need 256 and one at -5 would need -1.
// Indexes are refused at both ends, at -1 and at the list's size.
TEST(EventPosition, RefusedMovesChangeNothing) {
    const TRomBuilder rom = RomWithEvents(EveryKind());
    const struct {
        TEventKind kind;
        int index, x, y;
        const char* message;
    } cases[] = {
        {TEventKind::Object, 1, 252, 0,
         "Object 1 of map 2 cannot stand at X: 252, Y: 0: positions of objects lie between -4 "
         "and 251."},
        {TEventKind::Object, 0, 3, -5,
         "Object 0 of map 2 cannot stand at X: 3, Y: -5: positions of objects lie between -4 and "
         "251."},
        {TEventKind::Warp, 0, -1, 0,
         "Warp 0 of map 2 cannot stand at X: -1, Y: 0: positions of warps lie between 0 and "
         "255."},
        {TEventKind::Sign, 1, 4, 256,
         "Sign 1 of map 2 cannot stand at X: 4, Y: 256: positions of signs lie between 0 and "
         "255."},
        {TEventKind::Warp, 2, 0, 0, "Map 2 has no warp 2."},
        {TEventKind::Sign, -1, 0, 0, "Map 2 has no sign -1."},
        {TEventKind::Object, 5, 0, 0, "Map 2 has no object 5."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.index);
        RomImage image = ImageOf(rom);
        const TMapObjects events = Read(image);
        const std::optional<QString> refused =
            WriteEventPosition(image, events, c.kind, c.index, c.x, c.y);
        // The message names kind, index and map, and for a bad position both coordinates, even
        // when only one is out of range.
        EXPECT_EQ(refused, QLatin1String(c.message));
        EXPECT_TRUE(image.Data() == rom.Bytes);
    }
}

// Events read from a longer image than the one written to: the position
// bytes past its end are not written, and the image does not grow.
TEST(EventPosition, PositionOutsideTheImageIsRefused) {
    const TRomBuilder rom = RomWithEvents(EveryKind());
    RomImage image = ImageOf(rom);
    const TMapObjects events = Read(image);
    const int32_t last = events.Objects.back().PositionOffset;
    // The offsets in events now describe a longer image than this one, so the write has to check
    // them against the image it is given. Both bytes must fit, and having room for y alone is not
    // enough.
    image.Data().resize(size_t(last) + 1); // y inside, x outside
    const std::vector<uint8_t> before = image.Data();
    const std::optional<QString> refused =
        WriteEventPosition(image, events, TEventKind::Object, 4, 0, 0);
    ASSERT_TRUE(refused);
    // The offset named is that of the y byte, not of the record: the last object starts at 0x18812
    // + 29 = 0x1882F, so the message says $18830.
    EXPECT_EQ(*refused, QStringLiteral("Object 4 of map 2 cannot be moved: its position lies "
                                       "outside the file (offset $%1).")
                            .arg(QString::number(last, 16).toUpper()));
    EXPECT_TRUE(image.Data() == before);
}

} // namespace
