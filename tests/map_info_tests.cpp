// A map's header, connections and events as JSON, read back as a program
// taking it would.

#include "data/MapInfo.h"
#include "fixtures/MapFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QJsonObject Parsed(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(document.isObject());
    return document.object();
}

// ConnectedRom, its maps' events moved to room of their own in bank 6:
//  map 0 (connected on all sides) has a warp back to where the player came
//  from and a person; map 1 a sign, a trainer and an item.
TRomBuilder EventRom() {
    TRomBuilder rom = ConnectedRom();
    // Map 0's header at file 0x18000: text and script pointers, and the
    // object pointer after its four connections.
    rom.PutWord(0x18005, 0x5123);
    rom.PutWord(0x18007, 0x5456);
    rom.PutWord(0x18000 + 10 + 4 * 11, 0x4800);
    TRomBuilder::TObjectData map0;
    map0.Border = ConnectedBorder;
    map0.Warps = {{8, 4, 1, PreviousMapWarp}};
    map0.Objects = {{2, 4 + 3, 4 + 5, 0xFE, 0x01, 0x01, {}}}; // a person
    rom.PutObjectData(6, 0x4800, map0);
    // Map 1's header at file 0x18040, no connections.
    rom.PutWord(0x18040 + 10, 0x4900);
    TRomBuilder::TObjectData map1;
    map1.Border = 9;
    map1.Signs = {{1, 2, 3}};
    map1.Objects = {
        {0x0D, 4 + 0, 4 + 1, 0xFF, 0xD0, 0x42, {0xCB, 4}}, // a trainer
        {0x3D, 4 + 2, 4 + 3, 0xFF, 0x00, 0x83, {0x14}},    // an item
    };
    rom.PutObjectData(6, 0x4900, map1);
    rom.Put(RomLocations::MapMusicTable, {0xBA, 0x02, 0xEB, 0x08}); // songs of maps 0 and 1
    return rom;
}

// The offsets are where the strips lie: map 1's column 0 next to map 0's
// column 1, map 2's next to its column 2, map 3's row 0 next to its row 1;
// the east record, whose source is not of the game's form, keeps the offset
// its alignment byte gives.
TEST(MapInfo, HeaderConnectionsAndEventsOfTwoMaps) {
    const auto document = DocumentOf(EventRom());
    const struct {
        uint8_t map;
        const char* name;
        const char* expected;
    } cases[] = {
        {0, "Pallet Town", R"({
            "map": 0, "name": "Pallet Town", "bank": 6, "tileset": 0, "width": 10, "height": 9,
            "dataPointer": 16640, "textPointer": 20771, "scriptPointer": 21590,
            "objectPointer": 18432, "borderBlock": 5,
            "music": {"song": 186, "bank": 2},
            "connections": [{"direction": "north", "map": 1, "offset": 1},
                            {"direction": "south", "map": 2, "offset": 2},
                            {"direction": "west", "map": 3, "offset": 1},
                            {"direction": "east", "map": 4, "offset": 0}],
            "warps": [{"x": 4, "y": 8, "map": 255, "warp": 1}],
            "signs": [],
            "objects": [{"x": 5, "y": 3, "sprite": 2, "movement": 254, "range": 1, "text": 1}]
        })"},
        {1, "Route 1", R"({
            "map": 1, "name": "Route 1", "bank": 6, "tileset": 0, "width": 4, "height": 3,
            "dataPointer": 16896, "textPointer": 0, "scriptPointer": 0,
            "objectPointer": 18688, "borderBlock": 9,
            "music": {"song": 235, "bank": 8},
            "connections": [],
            "warps": [],
            "signs": [{"x": 2, "y": 1, "text": 3}],
            "objects": [{"x": 1, "y": 0, "sprite": 13, "movement": 255, "range": 208, "text": 2,
                         "trainerClass": 203, "trainerNumber": 4},
                        {"x": 3, "y": 2, "sprite": 61, "movement": 255, "range": 0, "text": 3,
                         "item": 20}]
        })"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const QByteArray json = MapInfoJson(*document, c.map, QString::fromUtf8(c.name), &error);
        EXPECT_TRUE(error.isEmpty());
        const QJsonObject info = Parsed(json);
        const QJsonObject expected = Parsed(c.expected);
        EXPECT_EQ(info, expected) << json.toStdString();
        EXPECT_TRUE(info["width"].isDouble()); // a number, not a string of one
    }
}

// Refused as the loader refuses the map, with its message.
TEST(MapInfo, MapsOfSizeZeroAreRefusedWithTheLoadersMessage) {
    const auto document = DocumentOf(RefusingRom());
    for (int map : {20, 24, 249, 255}) {
        SCOPED_TRACE(map);
        QString error;
        EXPECT_TRUE(MapInfoJson(*document, uint8_t(map), QStringLiteral("x"), &error).isEmpty());
        EXPECT_EQ(error, HeaderErrorText);
    }
}

// Object data cut off by the end of the file: what was read, and why no more.
TEST(MapInfo, ObjectDataCutShortIsNamedUnderProblem) {
    TRomBuilder rom = EventRom();
    rom.PutWord(0x18040 + 10, 0x7FFE); // map 1's object data: the last two bytes of bank 6
    rom.Put(0x1BFFE, {9, 3});          // border block, 3 warps
    rom.Bytes.resize(0x1C000);
    const auto document = DocumentOf(rom);
    QString error;
    const QJsonObject info = Parsed(MapInfoJson(*document, 1, QStringLiteral("Route 1"), &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(
        info["problem"].toString(),
        QStringLiteral("Object data of map 1 ends at the end of the file: 0 of 3 warps read."));
    EXPECT_EQ(info["borderBlock"].toInt(), 9);
    EXPECT_TRUE(info["warps"].toArray().isEmpty());
    EXPECT_EQ(info["width"].toInt(), 4);
}

} // namespace
