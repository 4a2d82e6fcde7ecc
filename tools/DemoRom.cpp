#include "DemoRom.h"

#include "data/ConnectionRecords.h"
#include "data/GameSpots.h"
#include "data/ToggleLocations.h"
#include "data/WarpArrival.h"
#include "rom/RomLocations.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr int TilesPerTileset = 96;
constexpr int BlocksPerTileset = 129; // 0..128: the editor reads one block past the palette
constexpr int GraphicsSize = TilesPerTileset * 16;
constexpr int BlocksetSize = BlocksPerTileset * 16;
constexpr int TilesetCount = 24;
constexpr int PaletteCount = 12;
constexpr int WildEntries = 256;
constexpr int SpriteCount = 72; // entries of the game's sprite table, ids 1..72
constexpr int SpriteSide = 16;  // a sprite's first frame: 2 x 2 tiles
constexpr int SpriteFrameBytes = 4 * 16;
constexpr int EventListMax = 255; // each list of a map's object data counts itself in a byte
constexpr int ObjectBias = 4;     // people store their step 4 further right and down

const char* const DirectionNames[] = {"north", "south", "west", "east"};

struct TFault {
    int Line;
    QString Text;
};

[[noreturn]] void Fail(int line, const QString& text) { throw TFault{line, text}; }

using TTilePixels = std::array<std::array<uint8_t, 8>, 8>;

struct TTilesetDesc {
    int Number = 0;
    std::vector<TTilePixels> Tiles;
    QHash<QString, int> TileNames;
    std::map<int, std::array<uint8_t, 16>> Blocks;
    QHash<QChar, int> Symbols; // map symbol -> block number
};

struct TMapDesc {
    int Index = 0;
    int Line = 0;
    int Width = 0, Height = 0;
    int Tileset = 0;
    uint8_t Border = 0;
    std::vector<uint8_t> Blocks;
    // The warps, signs and people written after the map, in their order;
    // the lines of the warps and people, whose destinations and sprites are
    // checked once the whole text is read.
    TRomBuilder::TObjectData Events;
    std::vector<int> WarpLines, PersonLines;
    int SharesBlocksOf = -1; // the map whose block array this one reads, as its own
    std::optional<std::array<uint8_t, 2>> Music; // song and its bank
    // The toggleable-people entries of the map: person (from 1), shown or not.
    std::vector<std::pair<int, bool>> Toggles;
};

// A spot of bank 1 on a map: where flying to it lands, or where one of its
// warps puts the player as a dungeon warp.
struct TSpotDesc {
    int Line = 0;
    int Map = 0;
    uint8_t X = 0, Y = 0;
    int Warp = -1; // a dungeon warp's warp number
};

// A sprite's first frame: its top-left, top-right, bottom-left and bottom-right tiles.
using TSpriteTiles = std::array<TRomBuilder::TTileRows, 4>;

struct TLinkDesc {
    int Line = 0;
    int From = 0, Direction = 0, To = 0, Shift = 0;
};

struct TWildDesc {
    int Line = 0;
    int Map = 0;
    bool Water = false;
    std::array<uint8_t, 21> Table{};
};

// A line of the description without its comment, with its number.
struct TLine {
    int Number = 0;
    QString Text;
    QStringList Words;
};

class TReader {
public:
    explicit TReader(const QString& text) {
        const QStringList lines = text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            const qsizetype comment = line.indexOf(u';');
            if (comment >= 0)
                line.truncate(comment);
            line = line.trimmed();
            if (line.isEmpty())
                continue;
            TLine l;
            l.Number = i + 1;
            l.Text = line;
            l.Words = line.split(QRegularExpression(QStringLiteral("\\s+")));
            Lines.push_back(l);
        }
    }
    bool AtEnd() const { return Next >= Lines.size(); }
    const TLine& Take(int after, const char* what) {
        if (AtEnd())
            Fail(after, QStringLiteral("the description ends where %1 should follow")
                            .arg(QString::fromLatin1(what)));
        return Lines[Next++];
    }

private:
    std::vector<TLine> Lines;
    size_t Next = 0;
};

int Number(const TLine& line, const QString& word, int low, int high, const char* what) {
    bool ok = false;
    const int value = word.toInt(&ok, 10);
    if (!ok || value < low || value > high)
        Fail(line.Number, QStringLiteral("%1 must be a number from %2 to %3, not \"%4\"")
                              .arg(QString::fromLatin1(what))
                              .arg(low)
                              .arg(high)
                              .arg(word));
    return value;
}

// Block and species numbers are written in hexadecimal, as the editor shows
// them; a leading "$" is allowed.
int HexNumber(const TLine& line, QString word, int high, const char* what) {
    if (word.startsWith(u'$'))
        word.remove(0, 1);
    bool ok = false;
    const int value = word.toInt(&ok, 16);
    if (!ok || word.size() > 2 || value < 0 || value > high)
        Fail(line.Number,
             QStringLiteral("%1 must be a hexadecimal number from 00 to %2, not \"%3\"")
                 .arg(QString::fromLatin1(what))
                 .arg(high, 2, 16, QLatin1Char('0'))
                 .arg(word));
    return value;
}

// "12x10" -> (12, 10).
std::pair<int, int> Size(const TLine& line, const QString& word, int high, const char* what) {
    const QStringList parts = word.split(u'x');
    if (parts.size() != 2)
        Fail(line.Number, QStringLiteral("%1 must be given as WIDTHxHEIGHT, not \"%2\"")
                              .arg(QString::fromLatin1(what), word));
    return {Number(line, parts[0], 1, high, what), Number(line, parts[1], 1, high, what)};
}

void ExpectWords(const TLine& line, int count, const char* form) {
    if (line.Words.size() != count)
        Fail(line.Number, QStringLiteral("expected \"%1\"").arg(QString::fromLatin1(form)));
}

int PixelIndex(QChar c) {
    switch (c.unicode()) {
    case '.':
        return 0;
    case '+':
        return 1;
    case 'o':
        return 2;
    case '#':
        return 3;
    default:
        return -1;
    }
}

// The game's 15-bit colour nearest to "#RRGGBB".
uint16_t Rgb15(const TLine& line, const QString& word) {
    bool ok = word.size() == 7 && word.startsWith(u'#');
    const uint value = ok ? word.mid(1).toUInt(&ok, 16) : 0;
    if (!ok)
        Fail(line.Number, QStringLiteral("a colour must be written #RRGGBB, not \"%1\"").arg(word));
    const auto five = [](uint c8) { return (c8 * 31 + 127) / 255; };
    return uint16_t(five((value >> 16) & 0xFF) | five((value >> 8) & 0xFF) << 5 |
                    five(value & 0xFF) << 10);
}

struct TDescription {
    std::array<std::optional<std::array<uint16_t, 4>>, PaletteCount> Palettes;
    std::map<int, TTilesetDesc> Tilesets;
    std::map<int, TMapDesc> Maps;
    std::vector<TLinkDesc> Links;
    std::vector<TWildDesc> Wild;
    std::map<int, TSpriteTiles> Sprites;
    std::vector<TSpotDesc> FlySpots, DungeonWarps;
};

class TParser {
public:
    TParser(const QString& text, TDescription& out) : Reader(text), Out(out) {}

    void Run() {
        while (!Reader.AtEnd()) {
            const TLine& line = Reader.Take(0, "a statement");
            const QString& what = line.Words[0];
            if (what == QLatin1String("palette"))
                Palette(line);
            else if (what == QLatin1String("tileset"))
                Tileset(line);
            else if (what == QLatin1String("tile"))
                Tile(line);
            else if (what == QLatin1String("block"))
                Block(line);
            else if (what == QLatin1String("symbol"))
                Symbol(line);
            else if (what == QLatin1String("map"))
                Map(line);
            else if (what == QLatin1String("connect"))
                Connect(line);
            else if (what == QLatin1String("wild"))
                Wild(line);
            else if (what == QLatin1String("warp"))
                Warp(line);
            else if (what == QLatin1String("sign"))
                Sign(line);
            else if (what == QLatin1String("person"))
                Person(line);
            else if (what == QLatin1String("sprite"))
                Sprite(line);
            else if (what == QLatin1String("fly"))
                Fly(line);
            else if (what == QLatin1String("dungeonwarp"))
                DungeonWarp(line);
            else if (what == QLatin1String("music"))
                Music(line);
            else if (what == QLatin1String("toggle"))
                Toggle(line);
            else
                Fail(line.Number, QStringLiteral("unknown statement \"%1\"").arg(what));
        }
    }

private:
    TReader Reader;
    TDescription& Out;
    TTilesetDesc* Current = nullptr;
    TMapDesc* CurrentMap = nullptr; // the map that warps, signs and people belong to

    TTilesetDesc& CurrentTileset(const TLine& line) {
        if (!Current)
            Fail(line.Number,
                 QStringLiteral("\"%1\" needs a \"tileset\" line before it").arg(line.Words[0]));
        return *Current;
    }

    TMapDesc& MapOfEvent(const TLine& line) {
        if (!CurrentMap)
            Fail(line.Number,
                 QStringLiteral("\"%1\" needs a \"map\" line before it").arg(line.Words[0]));
        return *CurrentMap;
    }

    // Rows of pixels after line, each checked for its length and symbols.
    std::vector<QString> PixelRows(const TLine& line, int width, int height, const QString& what) {
        std::vector<QString> rows;
        for (int r = 0; r < height; ++r) {
            const TLine& row = Reader.Take(line.Number, "a row of pixels");
            if (row.Text.size() != width)
                Fail(row.Number,
                     QStringLiteral("a row of %1 must have %2 pixels").arg(what).arg(width));
            for (QChar c : row.Text)
                if (PixelIndex(c) < 0)
                    Fail(row.Number, QStringLiteral("pixel \"%1\" is not one of . + o #").arg(c));
            rows.push_back(row.Text);
        }
        return rows;
    }

    void Palette(const TLine& line) {
        ExpectWords(line, 6, "palette N #RRGGBB #RRGGBB #RRGGBB #RRGGBB");
        const int n = Number(line, line.Words[1], 0, PaletteCount - 1, "a palette number");
        if (Out.Palettes[n])
            Fail(line.Number, QStringLiteral("palette %1 is described twice").arg(n));
        std::array<uint16_t, 4> colours{};
        for (int k = 0; k < 4; ++k)
            colours[k] = Rgb15(line, line.Words[2 + k]);
        Out.Palettes[n] = colours;
    }

    void Tileset(const TLine& line) {
        ExpectWords(line, 2, "tileset N");
        const int n = Number(line, line.Words[1], 0, TilesetCount - 1, "a tileset number");
        if (Out.Tilesets.count(n))
            Fail(line.Number, QStringLiteral("tileset %1 is described twice").arg(n));
        Current = &Out.Tilesets[n];
        Current->Number = n;
    }

    // "tile NAME" and 8 rows of 8 pixels, or "tile NAME WxH" and a picture
    // of W x H tiles, which become NAME.0, NAME.1, ... row by row. Tiles with
    // the same pixels are stored once.
    void Tile(const TLine& line) {
        TTilesetDesc& set = CurrentTileset(line);
        if (line.Words.size() != 2 && line.Words.size() != 3)
            Fail(line.Number, QStringLiteral("expected \"tile NAME\" or \"tile NAME WxH\""));
        const QString name = line.Words[1];
        int across = 1, down = 1;
        if (line.Words.size() == 3)
            std::tie(across, down) = Size(line, line.Words[2], 8, "the size of a tile picture");
        const std::vector<QString> rows =
            PixelRows(line, 8 * across, 8 * down, QStringLiteral("tile \"%1\"").arg(name));
        for (int ty = 0; ty < down; ++ty) {
            for (int tx = 0; tx < across; ++tx) {
                TTilePixels pixels{};
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        pixels[y][x] = uint8_t(PixelIndex(rows[8 * ty + y][8 * tx + x]));
                const QString tileName =
                    across * down == 1 ? name
                                       : QStringLiteral("%1.%2").arg(name).arg(ty * across + tx);
                if (set.TileNames.contains(tileName))
                    Fail(line.Number,
                         QStringLiteral("tile \"%1\" is described twice").arg(tileName));
                auto same = std::find(set.Tiles.begin(), set.Tiles.end(), pixels);
                if (same == set.Tiles.end()) {
                    if (int(set.Tiles.size()) == TilesPerTileset)
                        Fail(line.Number,
                             QStringLiteral("a tileset holds at most %1 different tiles")
                                 .arg(TilesPerTileset));
                    set.Tiles.push_back(pixels);
                    same = set.Tiles.end() - 1;
                }
                set.TileNames.insert(tileName, int(same - set.Tiles.begin()));
            }
        }
    }

    void NewSymbol(const TLine& line, TTilesetDesc& set, const QString& word, int block) {
        if (word.size() != 1)
            Fail(line.Number,
                 QStringLiteral("a map symbol is one character, not \"%1\"").arg(word));
        if (set.Symbols.contains(word[0]))
            Fail(line.Number, QStringLiteral("map symbol \"%1\" is used twice").arg(word));
        set.Symbols.insert(word[0], block);
    }

    // "block NN S" and 4 rows of 4 tile names: block NN, drawn with symbol S.
    void Block(const TLine& line) {
        TTilesetDesc& set = CurrentTileset(line);
        ExpectWords(line, 3, "block NN SYMBOL");
        const int b = HexNumber(line, line.Words[1], BlocksPerTileset - 1, "a block number");
        if (set.Blocks.count(b))
            Fail(line.Number, QStringLiteral("block %1 is described twice").arg(line.Words[1]));
        NewSymbol(line, set, line.Words[2], b);
        std::array<uint8_t, 16> tiles{};
        for (int r = 0; r < 4; ++r) {
            const TLine& row = Reader.Take(line.Number, "a row of four tile names");
            if (row.Words.size() != 4)
                Fail(row.Number, QStringLiteral("a row of a block names four tiles"));
            for (int c = 0; c < 4; ++c) {
                const auto t = set.TileNames.find(row.Words[c]);
                if (t == set.TileNames.end())
                    Fail(row.Number, QStringLiteral("unknown tile \"%1\"").arg(row.Words[c]));
                tiles[4 * r + c] = uint8_t(*t);
            }
        }
        set.Blocks[b] = tiles;
    }

    // "symbol S NN": a map symbol for a block number that has no definition.
    void Symbol(const TLine& line) {
        TTilesetDesc& set = CurrentTileset(line);
        ExpectWords(line, 3, "symbol SYMBOL NN");
        NewSymbol(line, set, line.Words[1], HexNumber(line, line.Words[2], 0xFF, "a block number"));
    }

    uint8_t Lookup(const TLine& line, const TTilesetDesc& set, QChar symbol) {
        const auto b = set.Symbols.find(symbol);
        if (b == set.Symbols.end())
            Fail(line.Number, QStringLiteral("map symbol \"%1\" is not a block of tileset %2")
                                  .arg(symbol)
                                  .arg(set.Number));
        return uint8_t(*b);
    }

    // "map N WxH tileset T border S" and H rows of W symbols, or "map N WxH
    // tileset T border S blocks M" and no rows: the block array of map M,
    // described before and of the same size, serves this map too.
    void Map(const TLine& line) {
        const char* form = "map N WxH tileset T border SYMBOL [blocks M]";
        const bool shares = line.Words.size() == 9 && line.Words[7] == QLatin1String("blocks");
        if ((line.Words.size() != 7 && !shares) || line.Words[3] != QLatin1String("tileset") ||
            line.Words[5] != QLatin1String("border"))
            Fail(line.Number, QStringLiteral("expected \"%1\"").arg(QLatin1String(form)));
        TMapDesc map;
        map.Line = line.Number;
        map.Index =
            Number(line, line.Words[1], 0, RomLocations::MapDirectoryEntries - 1, "a map number");
        if (Out.Maps.count(map.Index))
            Fail(line.Number, QStringLiteral("map %1 is described twice").arg(map.Index));
        std::tie(map.Width, map.Height) = Size(line, line.Words[2], 255, "the size of a map");
        map.Tileset = Number(line, line.Words[4], 0, TilesetCount - 1, "a tileset number");
        const auto set = Out.Tilesets.find(map.Tileset);
        if (set == Out.Tilesets.end())
            Fail(line.Number, QStringLiteral("tileset %1 is not described").arg(map.Tileset));
        if (line.Words[6].size() != 1)
            Fail(line.Number, QStringLiteral("a map symbol is one character"));
        map.Border = Lookup(line, set->second, line.Words[6][0]);
        if (shares) {
            const int owner = Number(line, line.Words[8], 0, RomLocations::MapDirectoryEntries - 1,
                                     "a map number");
            const auto o = Out.Maps.find(owner);
            if (o == Out.Maps.end() || o->second.SharesBlocksOf >= 0)
                Fail(line.Number, QStringLiteral("map %1 must be described before, with rows of "
                                                 "its own")
                                      .arg(owner));
            if (o->second.Width != map.Width || o->second.Height != map.Height)
                Fail(line.Number, QStringLiteral("map %1 is %2x%3, not %4x%5")
                                      .arg(owner)
                                      .arg(o->second.Width)
                                      .arg(o->second.Height)
                                      .arg(map.Width)
                                      .arg(map.Height));
            map.SharesBlocksOf = owner;
            map.Blocks = o->second.Blocks;
        }
        for (int r = 0; !shares && r < map.Height; ++r) {
            const TLine& row = Reader.Take(line.Number, "a row of the map");
            if (row.Text.size() != map.Width)
                Fail(row.Number, QStringLiteral("a row of map %1 must have %2 blocks")
                                     .arg(map.Index)
                                     .arg(map.Width));
            for (QChar c : row.Text)
                map.Blocks.push_back(Lookup(row, set->second, c));
        }
        CurrentMap = &(Out.Maps[map.Index] = map);
    }

    // A step of the current map along one axis: half a block, so a map W
    // blocks wide has 2W steps across. Its byte holds the step plus bias.
    int Step(const TLine& line, const QString& word, int blocks, int bias, const char* axis) {
        const int last = std::min(2 * blocks, 256 - bias) - 1;
        bool ok = false;
        const int value = word.toInt(&ok, 10);
        if (!ok || value < 0 || value > last)
            Fail(line.Number,
                 QStringLiteral("%1 must be a step of map %2, from 0 to %3, not \"%4\"")
                     .arg(QLatin1String(axis))
                     .arg(CurrentMap->Index)
                     .arg(last)
                     .arg(word));
        return value;
    }

    template <typename T>
    void Room(const TLine& line, const std::vector<T>& list, const char* what) {
        if (int(list.size()) == EventListMax)
            Fail(line.Number, QStringLiteral("map %1 holds at most %2 %3")
                                  .arg(CurrentMap->Index)
                                  .arg(EventListMax)
                                  .arg(QLatin1String(what)));
    }

    // "warp X Y DESTWARP DESTMAP": destinations are checked by the layout,
    // once every map is known.
    void Warp(const TLine& line) {
        TMapDesc& map = MapOfEvent(line);
        ExpectWords(line, 5, "warp X Y DESTWARP DESTMAP");
        Room(line, map.Events.Warps, "warps");
        TRomBuilder::TWarpSpec warp;
        warp.X = uint8_t(Step(line, line.Words[1], map.Width, 0, "X"));
        warp.Y = uint8_t(Step(line, line.Words[2], map.Height, 0, "Y"));
        warp.DestWarp =
            uint8_t(Number(line, line.Words[3], 0, EventListMax - 1, "a destination warp"));
        const int dest = Number(line, line.Words[4], 0, 255, "a destination map");
        if (dest >= RomLocations::MapDirectoryEntries && dest != 255)
            Fail(line.Number, QStringLiteral("a destination map is a map number from 0 to %1, or "
                                             "255 for the map the player came from, not %2")
                                  .arg(RomLocations::MapDirectoryEntries - 1)
                                  .arg(dest));
        warp.DestMap = uint8_t(dest);
        map.Events.Warps.push_back(warp);
        map.WarpLines.push_back(line.Number);
    }

    // "sign X Y TEXT".
    void Sign(const TLine& line) {
        TMapDesc& map = MapOfEvent(line);
        ExpectWords(line, 4, "sign X Y TEXT");
        Room(line, map.Events.Signs, "signs");
        TRomBuilder::TSignSpec sign;
        sign.X = uint8_t(Step(line, line.Words[1], map.Width, 0, "X"));
        sign.Y = uint8_t(Step(line, line.Words[2], map.Height, 0, "Y"));
        sign.Text = uint8_t(Number(line, line.Words[3], 0, 255, "a sign's text id"));
        map.Events.Signs.push_back(sign);
    }

    // "person X Y SPRITE stays|walks TEXT", then "trainer CLASS NUMBER" or
    // "item NN" for a trainer or an item ball. The text byte keeps the id in
    // its low six bits and marks a trainer with bit 6, an item with bit 7.
    void Person(const TLine& line) {
        TMapDesc& map = MapOfEvent(line);
        const char* form = "person X Y SPRITE stays|walks TEXT [trainer CLASS NUMBER | item NN]";
        const qsizetype words = line.Words.size();
        const bool trainer = words == 9 && line.Words[6] == QLatin1String("trainer");
        const bool item = words == 8 && line.Words[6] == QLatin1String("item");
        if (words != 6 && !trainer && !item)
            Fail(line.Number, QStringLiteral("expected \"%1\"").arg(QLatin1String(form)));
        Room(line, map.Events.Objects, "people");
        TRomBuilder::TObjectSpec person;
        person.StoredX =
            uint8_t(ObjectBias + Step(line, line.Words[1], map.Width, ObjectBias, "X"));
        person.StoredY =
            uint8_t(ObjectBias + Step(line, line.Words[2], map.Height, ObjectBias, "Y"));
        person.Sprite = uint8_t(Number(line, line.Words[3], 1, SpriteCount, "a sprite number"));
        if (line.Words[4] == QLatin1String("stays"))
            person.Movement = 0xFF;
        else if (line.Words[4] == QLatin1String("walks"))
            person.Movement = 0xFE;
        else
            Fail(line.Number,
                 QStringLiteral("a person stays or walks, not \"%1\"").arg(line.Words[4]));
        person.Text = uint8_t(Number(line, line.Words[5], 0, 63, "a person's text id"));
        if (trainer) {
            person.Text |= 0x40;
            person.Extra = {uint8_t(Number(line, line.Words[7], 0, 255, "a trainer class")),
                            uint8_t(Number(line, line.Words[8], 0, 255, "a trainer number"))};
        } else if (item) {
            person.Text |= 0x80;
            person.Extra = {uint8_t(HexNumber(line, line.Words[7], 0xFF, "an item number"))};
        }
        map.Events.Objects.push_back(person);
        map.PersonLines.push_back(line.Number);
    }

    // "fly X Y": flying to the current map lands at step X, Y.
    void Fly(const TLine& line) {
        TMapDesc& map = MapOfEvent(line);
        ExpectWords(line, 3, "fly X Y");
        if (int(Out.FlySpots.size()) == SpotLocations::FlyListMax)
            Fail(line.Number, QStringLiteral("the game has room for %1 fly spots")
                                  .arg(SpotLocations::FlyListMax));
        TSpotDesc spot;
        spot.Line = line.Number;
        spot.Map = map.Index;
        spot.X = uint8_t(Step(line, line.Words[1], map.Width, 0, "X"));
        spot.Y = uint8_t(Step(line, line.Words[2], map.Height, 0, "Y"));
        Out.FlySpots.push_back(spot);
    }

    // "music SONG BANK": the current map's entry of the music table.
    void Music(const TLine& line) {
        TMapDesc& map = MapOfEvent(line);
        ExpectWords(line, 3, "music SONG BANK");
        if (map.Index >= RomLocations::MapMusicEntries)
            Fail(line.Number, QStringLiteral("the music table holds maps 0 to %1")
                                  .arg(RomLocations::MapMusicEntries - 1));
        map.Music = {uint8_t(HexNumber(line, line.Words[1], 0xFF, "a song number")),
                     uint8_t(HexNumber(line, line.Words[2], 0xFF, "a bank number"))};
    }

    // "dungeonwarp WARP": warp WARP of the current map is one of the game's
    // dungeon warps, which place the player at its step.
    void DungeonWarp(const TLine& line) {
        TMapDesc& map = MapOfEvent(line);
        ExpectWords(line, 2, "dungeonwarp WARP");
        if (int(Out.DungeonWarps.size()) == SpotLocations::DungeonWarpsMax)
            Fail(line.Number, QStringLiteral("the game has room for %1 dungeon warps")
                                  .arg(SpotLocations::DungeonWarpsMax));
        const int warp = Number(line, line.Words[1], 0, EventListMax - 1, "a warp number");
        if (warp >= int(map.Events.Warps.size()))
            Fail(line.Number, QStringLiteral("map %1 has no warp %2 (its warps count from 0)")
                                  .arg(map.Index)
                                  .arg(warp));
        TSpotDesc spot;
        spot.Line = line.Number;
        spot.Map = map.Index;
        spot.Warp = warp;
        spot.X = map.Events.Warps[size_t(warp)].X;
        spot.Y = map.Events.Warps[size_t(warp)].Y;
        Out.DungeonWarps.push_back(spot);
    }

    // "toggle PERSON shown|hidden": the current map's person PERSON (from 1)
    // is on the game's list of people a script shows and hides.
    void Toggle(const TLine& line) {
        TMapDesc& map = MapOfEvent(line);
        ExpectWords(line, 3, "toggle PERSON shown|hidden");
        const int person =
            Number(line, line.Words[1], 1, int(map.Events.Objects.size()), "a person number");
        if (line.Words[2] != QLatin1String("shown") && line.Words[2] != QLatin1String("hidden"))
            Fail(line.Number,
                 QStringLiteral("a person is shown or hidden, not \"%1\"").arg(line.Words[2]));
        map.Toggles.push_back({person, line.Words[2] == QLatin1String("shown")});
    }

    // "sprite N" and 16 rows of 16 pixels: its first frame.
    void Sprite(const TLine& line) {
        ExpectWords(line, 2, "sprite N");
        const int n = Number(line, line.Words[1], 1, SpriteCount, "a sprite number");
        if (Out.Sprites.count(n))
            Fail(line.Number, QStringLiteral("sprite %1 is described twice").arg(n));
        const std::vector<QString> rows =
            PixelRows(line, SpriteSide, SpriteSide, QStringLiteral("sprite %1").arg(n));
        TSpriteTiles& tiles = Out.Sprites[n];
        for (int t = 0; t < 4; ++t)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    tiles[size_t(t)][size_t(y)][size_t(x)] =
                        uint8_t(PixelIndex(rows[size_t(8 * (t / 2) + y)][8 * (t % 2) + x]));
    }

    // "connect FROM DIRECTION TO SHIFT": map TO lies beyond the DIRECTION edge
    // of FROM; its first column (north, south) or row (west, east) lies next
    // to FROM's column or row SHIFT, which may be negative.
    void Connect(const TLine& line) {
        ExpectWords(line, 5, "connect FROM north|south|west|east TO SHIFT");
        TLinkDesc link;
        link.Line = line.Number;
        link.From =
            Number(line, line.Words[1], 0, RomLocations::MapDirectoryEntries - 1, "a map number");
        link.Direction = -1;
        for (int d = North; d <= East; ++d)
            if (line.Words[2] == QLatin1String(DirectionNames[d]))
                link.Direction = d;
        if (link.Direction < 0)
            Fail(line.Number,
                 QStringLiteral("a direction is north, south, west or east, not \"%1\"")
                     .arg(line.Words[2]));
        link.To =
            Number(line, line.Words[3], 0, RomLocations::MapDirectoryEntries - 1, "a map number");
        link.Shift = Number(line, line.Words[4], -255, 255, "a shift");
        for (const TLinkDesc& other : Out.Links)
            if (other.From == link.From && other.Direction == link.Direction)
                Fail(line.Number, QStringLiteral("map %1 already has a connection to the %2")
                                      .arg(link.From)
                                      .arg(QLatin1String(DirectionNames[link.Direction])));
        Out.Links.push_back(link);
    }

    // "wild MAP land|water RATE" and ten LEVEL:SPECIES pairs, species in hex.
    void Wild(const TLine& line) {
        ExpectWords(line, 14, "wild MAP land|water RATE and ten LEVEL:SPECIES");
        TWildDesc wild;
        wild.Line = line.Number;
        wild.Map =
            Number(line, line.Words[1], 0, RomLocations::MapDirectoryEntries - 1, "a map number");
        if (line.Words[2] != QLatin1String("land") && line.Words[2] != QLatin1String("water"))
            Fail(line.Number,
                 QStringLiteral("a table is land or water, not \"%1\"").arg(line.Words[2]));
        wild.Water = line.Words[2] == QLatin1String("water");
        for (const TWildDesc& other : Out.Wild)
            if (other.Map == wild.Map && other.Water == wild.Water)
                Fail(line.Number, QStringLiteral("map %1 already has a %2 table")
                                      .arg(wild.Map)
                                      .arg(line.Words[2]));
        // A rate of 0 would mean "no table"; an absent table is simply not written.
        wild.Table[0] = uint8_t(Number(line, line.Words[3], 1, 255, "an encounter rate"));
        for (int i = 0; i < 10; ++i) {
            const QStringList pair = line.Words[4 + i].split(u':');
            if (pair.size() != 2)
                Fail(line.Number, QStringLiteral("a slot is written LEVEL:SPECIES, not \"%1\"")
                                      .arg(line.Words[4 + i]));
            wild.Table[1 + 2 * i] = uint8_t(Number(line, pair[0], 1, 255, "a level"));
            wild.Table[2 + 2 * i] = uint8_t(HexNumber(line, pair[1], 0xFF, "a species number"));
        }
        Out.Wild.push_back(wild);
    }
};

// Hands out room in 16 KiB banks for data reached through banked pointers.
class TBankSpace {
public:
    TBankSpace(int firstBank, int lastBank) : Bank(firstBank), LastBank(lastBank) {}
    // The bank and pointer of size bytes that share one bank.
    std::pair<uint8_t, uint16_t> Take(int size, const QString& what) {
        if (Pointer + size > 0x8000) {
            ++Bank;
            Pointer = 0x4000;
        }
        if (Bank > LastBank || size > 0x4000)
            Fail(0, QStringLiteral("no room left in the ROM for %1").arg(what));
        const std::pair<uint8_t, uint16_t> at{uint8_t(Bank), uint16_t(Pointer)};
        Pointer += size;
        return at;
    }

private:
    int Bank, LastBank;
    int Pointer = 0x4000;
};

// Banks of the layout: bank 3 holds the game's directory, tileset, and
// encounter tables and stays clear; the palettes sit in bank 28, the
// sprites' tiles in bank 29. The game's sprite table lies in bank 5, past
// all the tilesets that bank can hold.
constexpr int FirstTilesetBank = 4, LastTilesetBank = 9;
constexpr int FirstMapBank = 10, LastMapBank = 27;
constexpr int SpriteBank = 29;
constexpr int32_t SpriteTable = 0x17B27;
static_assert(0x4000 / (GraphicsSize + BlocksetSize) * (GraphicsSize + BlocksetSize) <=
              SpriteTable - 5 * 0x4000);
constexpr int32_t WildDataStart = 0xD100; // behind the encounter pointer table
constexpr int32_t WildDataEnd = 0x10000;  // pointers stay below 0x8000

struct TPlacedMap {
    uint8_t Bank = 0;
    uint16_t HeaderPtr = 0, ObjectPtr = 0, DataPtr = 0;
};

// The connection record the game holds for link: the strip of the
// neighbour that the margin shows, where it starts in the neighbour's block
// array and where in the block buffer at 0xC6E8 (row stride W + 6), and where
// the player lands on crossing, by the game's formulas.
TRomBuilder::TConnection Connection(const TLinkDesc& link, const TMapDesc& from, const TMapDesc& to,
                                    const TPlacedMap& placedTo) {
    const bool vertical = link.Direction == North || link.Direction == South;
    if (vertical ? to.Height < 3 : to.Width < 3)
        Fail(link.Line, QStringLiteral("map %1 is too small to show three rows of it along an edge")
                            .arg(to.Index));
    const TConnectionGeometry g{link.Direction, from.Width,       from.Height,      to.Width,
                                to.Height,      placedTo.DataPtr, uint8_t(to.Index)};
    if (StripLengthFor(g, link.Shift) < 1)
        Fail(link.Line, QStringLiteral("map %1 does not meet map %2 with this shift")
                            .arg(to.Index)
                            .arg(from.Index));
    const TConnectionBytes r = ConnectionRecord(g, link.Shift);
    const int lastSource = placedTo.DataPtr + to.Width * to.Height - 1;
    if (lastSource > 0x7FFF)
        Fail(link.Line, QStringLiteral("the strip of map %1 cannot be addressed").arg(to.Index));
    TRomBuilder::TConnection c;
    c.MapIndex = r[ConnectionFields::Map];
    c.SourcePtr = RecordWord(r, ConnectionFields::Source);
    c.DestPtr = RecordWord(r, ConnectionFields::Destination);
    c.Length = r[ConnectionFields::Length];
    std::copy(r.begin() + ConnectionFields::NeighbourWidth, r.end(), c.Rest.begin());
    return c;
}

// Every warp leads to the map the player came from or to a warp of a map
// described; every person is drawn with a sprite described.
void CheckEvents(const TDescription& d) {
    for (const auto& [index, map] : d.Maps) {
        for (size_t w = 0; w < map.Events.Warps.size(); ++w) {
            const TRomBuilder::TWarpSpec& warp = map.Events.Warps[w];
            if (warp.DestMap == 255)
                continue;
            const auto dest = d.Maps.find(warp.DestMap);
            if (dest == d.Maps.end())
                Fail(map.WarpLines[w], QStringLiteral("map %1 is not described").arg(warp.DestMap));
            if (warp.DestWarp >= dest->second.Events.Warps.size())
                Fail(map.WarpLines[w], QStringLiteral("map %1 has no warp %2 (its warps count "
                                                      "from 0)")
                                           .arg(warp.DestMap)
                                           .arg(warp.DestWarp));
        }
        for (size_t o = 0; o < map.Events.Objects.size(); ++o)
            if (!d.Sprites.count(map.Events.Objects[o].Sprite))
                Fail(
                    map.PersonLines[o],
                    QStringLiteral("sprite %1 is not described").arg(map.Events.Objects[o].Sprite));
    }
}

// The dungeon warp list and its spots, and the fly spots, at the game's
// places in bank 1: each list ended by $FF, the fly spots right after theirs.
void PutSpots(const TDescription& d, TRomBuilder& rom) {
    using namespace SpotLocations;
    const auto spot = [&](const TSpotDesc& s, int32_t at) {
        const auto bytes = SpotBytes(d.Maps.at(s.Map).Width, s.Y, s.X);
        rom.Put(at, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    };
    for (size_t i = 0; i < d.DungeonWarps.size(); ++i) {
        const TSpotDesc& s = d.DungeonWarps[i];
        rom.Put(DungeonWarps + 2 * int32_t(i), {uint8_t(s.Map), uint8_t(s.Warp)});
        spot(s, DungeonSpots + SpotSize * int32_t(i));
    }
    rom.Put(DungeonWarps + 2 * int32_t(d.DungeonWarps.size()), {ListEnd});
    const int32_t flySpots = FlyList + 4 * int32_t(d.FlySpots.size()) + 1;
    for (size_t i = 0; i < d.FlySpots.size(); ++i) {
        const TSpotDesc& s = d.FlySpots[i];
        const int32_t at = flySpots + SpotSize * int32_t(i);
        rom.Put(FlyList + 4 * int32_t(i), {uint8_t(s.Map), 0});
        rom.PutWord(FlyList + 4 * int32_t(i) + 2, uint16_t(at)); // bank 1 lies at $4000
        spot(s, at);
    }
    rom.Put(FlyList + 4 * int32_t(d.FlySpots.size()), {ListEnd});
}

// The toggleable-people list in bank 3: one pointer a map at $C8F5 to the
// map's entries (map, person, shown $15 or hidden $11), the maps' entries one
// after another and ended by one $FF, which maps without entries point at.
void PutToggles(const TDescription& d, TRomBuilder& rom) {
    using namespace ToggleLocations;
    constexpr int32_t List = 0xCB00; // past the pointers, before the encounter pointers
    int32_t at = List;
    std::map<int, int32_t> starts;
    for (const auto& [index, map] : d.Maps) {
        if (!map.Toggles.empty())
            starts[index] = at;
        for (const auto& [person, shown] : map.Toggles) {
            rom.Put(at, {uint8_t(index), uint8_t(person), shown ? ToggleShown : ToggleHidden});
            at += EntrySize;
        }
    }
    rom.Put(at, {0xFF});
    for (int m = 0; m < RomLocations::MapDirectoryEntries; ++m) {
        const auto start = starts.find(m);
        const int32_t entry = start == starts.end() ? at : start->second;
        rom.PutWord(Pointers + 2 * m, uint16_t(entry - Bank * 0x4000 + 0x4000));
    }
}

void Layout(const TDescription& d, TRomBuilder& rom) {
    CheckEvents(d);
    // Palettes; those not described repeat palette 0 (or a plain grey ramp).
    const std::array<uint16_t, 4> grey = {0x7FFF, 0x56B5, 0x294A, 0x0000};
    for (int p = 0; p < PaletteCount; ++p)
        rom.PutPalette(p, d.Palettes[p] ? *d.Palettes[p] : d.Palettes[0] ? *d.Palettes[0] : grey);

    // Tilesets: 96 tiles of graphics and 129 block definitions, in one bank.
    TBankSpace tilesetSpace(FirstTilesetBank, LastTilesetBank);
    for (const auto& [n, set] : d.Tilesets) {
        const auto [bank, graphicsPtr] =
            tilesetSpace.Take(GraphicsSize + BlocksetSize, QStringLiteral("tileset %1").arg(n));
        const uint16_t blocksetPtr = uint16_t(graphicsPtr + GraphicsSize);
        rom.PutTilesetHeader(n, bank, blocksetPtr, graphicsPtr);
        const int32_t graphics = TRomBuilder::Offset(bank, graphicsPtr);
        for (int t = 0; t < TilesPerTileset; ++t) {
            if (t < int(set.Tiles.size()))
                rom.PutTile(graphics + 16 * t, set.Tiles[t]);
            else
                rom.PutSolidTile(graphics + 16 * t, 0);
        }
        const int32_t blockset = TRomBuilder::Offset(bank, blocksetPtr);
        for (int b = 0; b < BlocksPerTileset; ++b) {
            const auto defined = set.Blocks.find(b);
            std::array<uint8_t, 16> tiles{}; // a block not described is tile 0 throughout
            if (defined != set.Blocks.end())
                tiles = defined->second;
            rom.PutBlock(blockset, b, tiles);
        }
    }

    // Sprites: the first frame's four tiles of each, behind its table entry.
    TBankSpace spriteSpace(SpriteBank, SpriteBank);
    for (const auto& [n, tiles] : d.Sprites) {
        const auto [bank, pointer] =
            spriteSpace.Take(SpriteFrameBytes, QStringLiteral("sprite %1").arg(n));
        rom.PutSprite(n, bank, pointer, SpriteFrameBytes, tiles);
    }

    // Maps: header, object data (the border block, then the warps, signs
    // and people, then the warp arrival table) and block array of each map
    // in one bank, as the game keeps them. A map that shares another's block
    // array comes after it, in its bank.
    TBankSpace mapSpace(FirstMapBank, LastMapBank);
    std::map<int, TPlacedMap> placed;
    std::map<int, TRomBuilder::TObjectData> events;
    for (const bool sharers : {false, true}) {
        for (const auto& [index, map] : d.Maps) {
            if ((map.SharesBlocksOf >= 0) != sharers)
                continue;
            int links = 0;
            for (const TLinkDesc& l : d.Links)
                links += l.From == index;
            TRomBuilder::TObjectData& data = events[index] = map.Events;
            data.Border = map.Border;
            data.ArrivalWidth = map.Width;
            const int headerSize = 12 + 11 * links;
            const int objectSize = int(TRomBuilder::ObjectDataBytes(data).size());
            const int blocksSize = sharers ? 0 : map.Width * map.Height;
            const auto [bank, headerPtr] = mapSpace.Take(headerSize + objectSize + blocksSize,
                                                         QStringLiteral("map %1").arg(index));
            TPlacedMap& p = placed[index];
            p.Bank = bank;
            p.HeaderPtr = headerPtr;
            p.ObjectPtr = uint16_t(headerPtr + headerSize);
            p.DataPtr = uint16_t(p.ObjectPtr + objectSize);
            if (sharers) {
                const TPlacedMap& owner = placed[map.SharesBlocksOf];
                if (owner.Bank != bank)
                    Fail(map.Line, QStringLiteral("map %1 finds no room in the bank of map %2")
                                       .arg(index)
                                       .arg(map.SharesBlocksOf));
                p.DataPtr = owner.DataPtr;
            }
        }
    }
    // Directory entries of maps not described lead to a header of size 0,
    // which the editor refuses with its header message.
    const auto [emptyBank, emptyPtr] = mapSpace.Take(16, QStringLiteral("the empty map header"));
    TRomBuilder::TMapSpec empty;
    empty.Width = 0, empty.Height = 0, empty.ObjectPtr = uint16_t(emptyPtr + 12);
    rom.PutMapHeader(emptyBank, emptyPtr, empty);
    for (int m = 0; m < RomLocations::MapDirectoryEntries; ++m)
        rom.SetMapEntry(m, emptyBank, emptyPtr);

    for (const TLinkDesc& l : d.Links) {
        if (!d.Maps.count(l.From) || !d.Maps.count(l.To))
            Fail(l.Line, QStringLiteral("map %1 is not described")
                             .arg(d.Maps.count(l.From) ? l.To : l.From));
    }
    for (const auto& [index, map] : d.Maps) {
        const TPlacedMap& p = placed[index];
        TRomBuilder::TMapSpec spec;
        spec.Tileset = uint8_t(map.Tileset);
        spec.Width = uint8_t(map.Width);
        spec.Height = uint8_t(map.Height);
        spec.DataPtr = p.DataPtr;
        spec.ObjectPtr = p.ObjectPtr;
        for (int dir = North; dir <= East; ++dir) {
            for (const TLinkDesc& l : d.Links) {
                if (l.From != index || l.Direction != dir)
                    continue;
                spec.Flags |= uint8_t(8 >> dir);
                spec.Connections.push_back(Connection(l, map, d.Maps.at(l.To), placed[l.To]));
            }
        }
        rom.AddMap(index, p.Bank, p.HeaderPtr, spec, map.Blocks, map.Border);
        rom.PutObjectData(p.Bank, p.ObjectPtr, events[index]);
        if (map.Music)
            rom.Put(RomLocations::MapMusicTable + 2 * index, {(*map.Music)[0], (*map.Music)[1]});
    }
    PutSpots(d, rom);
    PutToggles(d, rom);

    // Encounter blocks: the land table (when there is one) then the water
    // table, each behind its rate; a map without tables shares a block of two
    // zero rates.
    int32_t at = WildDataStart;
    const int32_t none = at;
    rom.Put(none, {0, 0});
    at += 2;
    for (int m = 0; m < WildEntries; ++m)
        rom.PutWildPointer(m, uint16_t(none - RomLocations::WildBlockBase));
    for (const TWildDesc& w : d.Wild)
        if (!d.Maps.count(w.Map))
            Fail(w.Line, QStringLiteral("map %1 is not described").arg(w.Map));
    for (const auto& [index, map] : d.Maps) {
        const TWildDesc *land = nullptr, *water = nullptr;
        for (const TWildDesc& w : d.Wild)
            if (w.Map == index)
                (w.Water ? water : land) = &w;
        if (!land && !water)
            continue;
        std::vector<uint8_t> block;
        if (land)
            block.insert(block.end(), land->Table.begin(), land->Table.end());
        else
            block.push_back(0);
        if (water)
            block.insert(block.end(), water->Table.begin(), water->Table.end());
        else
            block.push_back(0);
        if (at + int32_t(block.size()) > WildDataEnd)
            Fail(0, QStringLiteral("no room left in the ROM for the encounter tables"));
        rom.Put(at, block);
        rom.PutWildPointer(index, uint16_t(at - RomLocations::WildBlockBase));
        at += int32_t(block.size());
    }
}

} // namespace

bool MakeDemoRom(const QString& description, TRomBuilder& rom, QString* error) {
    try {
        TDescription d;
        TParser(description, d).Run();
        if (d.Maps.empty())
            Fail(0, QStringLiteral("the description has no map"));
        Layout(d, rom);
        return true;
    } catch (const TFault& fault) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(fault.Line).arg(fault.Text);
        return false;
    }
}
