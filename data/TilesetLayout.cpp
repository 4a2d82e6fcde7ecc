/*
 * Works out how many tiles a tileset really owns, which tilesets share data, and the messages that
 * say so. PointedAddresses walks the game's tables and lists each offset they lead to;
 * GraphicsExtent then takes the nearest one behind the graphics as their end, and HeldText and
 * PastTheEndText put the result into words. Sharing needs no list: it compares the offsets in the
 * tileset headers. Only PointedAddresses and GraphicsExtent accept a document without an image;
 * the other functions that take a document need one. Reading the tables moves the image's
 * Position.
 */
#include "TilesetLayout.h"

#include "MapLoad.h"
#include "MapObjects.h"
#include "Sprites.h"
#include "TilePixels.h"

#include <algorithm>
#include <set>

std::optional<int32_t> GameOffset(uint8_t bank, uint16_t pointer) {
    if (pointer < RomLocations::BankWindow)
        return int32_t(pointer);
    if (pointer >= 0x8000)
        return std::nullopt;
    // Bank 3 with pointer $48F5 gives $C000 + $8F5 = $C8F5. Bank 0 counts as 1, so its pointer
    // $4000 gives $4000.
    return int32_t(std::max<int>(bank, 1)) * 0x4000 + (pointer - RomLocations::BankWindow);
}

// Stricter than GameOffset, which also gives an offset for bank 0 and for pointers below the
// window; both fail here.
bool IsBankedPointer(uint8_t bank, uint16_t pointer) {
    return bank >= 1 && pointer >= RomLocations::BankWindow && pointer < 0x8000;
}

namespace {

QString Hex(int64_t value) { return QStringLiteral("$") + QString::number(value, 16).toUpper(); }

// Pointers are stored low byte first: the bytes C0 53 make $53C0.
uint16_t Word(const uint8_t* bytes) { return uint16_t(bytes[0] | (bytes[1] << 8)); }

// Collects offsets in the order they are found, unsorted and with duplicates. An offset past the
// end of the file may be in it: GraphicsExtent passes over those, since its end never exceeds the
// file's size.
class TPointedList {
public:
    void Add(uint8_t bank, uint16_t pointer, TPointed what, int number) {
        // A pointer into working memory has no file offset and is dropped without a message.
        if (const std::optional<int32_t> offset = GameOffset(bank, pointer))
            List.push_back({*offset, what, number});
    }
    // For tables that belong to no tileset, map or sprite; PointedText never shows their number 0.
    void AddOffset(int32_t offset, TPointed what) { List.push_back({offset, what, 0}); }

    std::vector<TPointedAddress> List;
};

void AddFixedTables(TPointedList& list) {
    list.AddOffset(RomLocations::MapPointerTable, TPointed::MapDirectory);
    list.AddOffset(RomLocations::MapBankTable, TPointed::MapBanks);
    list.AddOffset(RomLocations::TilesetHeaders, TPointed::TilesetHeaders);
    list.AddOffset(RomLocations::WildPointerTable, TPointed::EncounterPointers);
    list.AddOffset(RomLocations::PaletteTable, TPointed::Palettes);
    list.AddOffset(SpriteTableOffset, TPointed::SpriteTable);
}

void AddTilesets(const TEditorDocument& document, TPointedList& list) {
    for (int n = 0; n < TilesetCount; ++n) {
        TTilesetHeader header{};
        ReadTilesetHeader(*document.Rom, uint8_t(n), header);
        list.Add(header.Bank, header.BlocksetPtr, TPointed::Blockset, n);
        // Every tileset's graphics are listed, so one tileset's graphics end where another's
        // begin.
        list.Add(header.Bank, header.GraphicsPtr, TPointed::Graphics, n);
        // The collision pointer is the two bytes right behind GraphicsPtr, which the header type
        // keeps in Unused.
        list.Add(header.Bank, Word(header.Unused), TPointed::Collision, n);
    }
}

// A map's header, the data it points at in the map's bank, and the strips of
// the maps it connects to, in theirs.
void AddMap(const TEditorDocument& document, int map, const TMapHeader& header,
            TPointedList& list) {
    RomImage& rom = *document.Rom;
    const TMapDirectory& directory = document.MapDirectory;
    // All the map's own pointers are taken in this one bank; only the strips below use another.
    const uint8_t bank = directory.Bank(map);
    list.Add(bank, directory.MapPointerTable[size_t(map)], TPointed::MapHeader, map);
    list.Add(bank, header.DataPtr, TPointed::MapBlocks, map);
    list.Add(bank, header.ObjectPtr, TPointed::ObjectData, map);
    list.Add(bank, header.TextPtr, TPointed::TextTable, map);
    list.Add(bank, header.OtherPtr, TPointed::Script, map);
    for (int d = North; d <= East; ++d) {
        if (!header.HasConnection(d))
            continue;
        // A strip is read from the neighbour's data, so both its bank and the number shown for it
        // are the neighbour's.
        const uint8_t other = header.Connections[size_t(d)].MapIndex;
        list.Add(directory.Bank(other), header.Connections[size_t(d)].StripSourcePtr,
                 TPointed::Strip, other);
    }
    // The texts its signs and people show, through its text pointer table.
    if (header.TextPtr < RomLocations::BankWindow || header.TextPtr >= 0x8000)
        return;
    const TMapObjects objects =
        ReadMapObjects(rom, directory, uint8_t(map), header, document.Addressing);
    // The highest text number that a sign or person uses serves as the length of the text table.
    // Numbers count from 1, so a map whose events use none adds no texts.
    int texts = 0;
    for (const TSign& s : objects.Signs)
        texts = std::max<int>(texts, s.Text);
    for (const TMapObject& o : objects.Objects)
        texts = std::max<int>(texts, o.Text);
    // The second condition keeps each two-byte entry inside the window: with TextPtr $7FFC,
    // entries 1 and 2 fit and entry 3 would begin at $8000. Together with the check above it also
    // guarantees that GameOffset has a value to dereference below.
    for (int id = 1; id <= texts && header.TextPtr + 2 * id <= 0x8000; ++id) {
        uint8_t entry[2] = {0xFF, 0xFF};
        rom.Position = *GameOffset(bank, uint16_t(header.TextPtr + 2 * (id - 1)));
        // An entry cut off by the end of the file is skipped, not taken as a pointer.
        if (rom.Read(entry, 2) == 2)
            list.Add(bank, Word(entry), TPointed::Text, map);
    }
}

void AddMaps(const TEditorDocument& document, TPointedList& list) {
    std::set<int32_t> seen; // directory entries that lead to one header are one map
    for (int m = 0; m < RomLocations::MapDirectoryEntries; ++m) {
        // Compared as a file offset, because the same pointer in two banks means two headers. The
        // address comes through the document's addressing, which ReadMapHeader is given too.
        const int32_t at = document.Address(document.MapDirectory.Bank(m),
                                            document.MapDirectory.MapPointerTable[size_t(m)]);
        // The first entry that leads to a header stands for it, so messages name the lowest map
        // number.
        if (!seen.insert(at).second)
            continue;
        const TMapHeader header =
            ReadMapHeader(*document.Rom, document.MapDirectory, uint8_t(m), document.Addressing);
        AddMap(document, m, header, list);
    }
}

void AddSprites(const TEditorDocument& document, TPointedList& list) {
    RomImage& rom = *document.Rom;
    // Sprites count from 1, so sprite 1 is the table's first entry.
    for (int s = 1; s <= SpriteCount; ++s) {
        uint8_t entry[SpriteTableEntrySize] = {};
        rom.Position = SpriteTableOffset + SpriteTableEntrySize * (s - 1);
        // Bytes 0 and 1 of an entry are the pointer and byte 3 is its bank; byte 2 is not needed
        // here.
        if (rom.Read(entry, sizeof entry) == sizeof entry)
            list.Add(entry[3], Word(entry), TPointed::SpritePicture, s);
    }
}

void AddEncounters(const TEditorDocument& document, TPointedList& list) {
    RomImage& rom = *document.Rom;
    for (int m = 0; m < RomLocations::MapDirectoryEntries; ++m) {
        uint8_t pointer[2] = {};
        rom.Position = RomLocations::WildPointerTable + 2 * m;
        // These pointers come without a bank: a fixed base turns them into offsets, so they bypass
        // Add. Maps with the same data give duplicates, which do no harm where only the nearest
        // offset counts.
        if (rom.Read(pointer, 2) == 2)
            list.List.push_back(
                {RomLocations::WildBlockBase + Word(pointer), TPointed::Encounters, m});
    }
}

std::vector<int> Sharing(const TEditorDocument& document, uint8_t tileset, bool graphics) {
    // The offset of tileset n's graphics or blockset, or nothing when its header is refused or its
    // pointer is not banked. Offsets are compared, not pointers, since $4000 in two banks is two
    // places.
    const auto offset = [&](int n) -> std::optional<int32_t> {
        TTilesetHeader header{};
        ReadTilesetHeader(*document.Rom, uint8_t(n), header);
        const uint16_t pointer = graphics ? header.GraphicsPtr : header.BlocksetPtr;
        if (CheckTileset(document, header) || !IsBankedPointer(header.Bank, pointer))
            return std::nullopt;
        return GameOffset(header.Bank, pointer);
    };
    std::vector<int> others;
    const std::optional<int32_t> own = offset(tileset);
    // Needed before the loop: two empty optionals compare equal, so without it a tileset with no
    // offset would seem to share with every other one that has none.
    if (!own)
        return others;
    for (int n = 0; n < TilesetCount; ++n)
        if (n != tileset && offset(n) == own)
            others.push_back(n);
    return others;
}

} // namespace

QString PointedText(const TPointedAddress& p) {
    const auto of = [&](const char* what, const char* owner) {
        return QStringLiteral("%1 of %2 %3")
            .arg(QLatin1String(what), QLatin1String(owner))
            .arg(p.Number);
    };
    switch (p.What) {
    case TPointed::MapDirectory:
        return QStringLiteral("the map directory");
    case TPointed::MapBanks:
        return QStringLiteral("the map bank table");
    case TPointed::TilesetHeaders:
        return QStringLiteral("the tileset header table");
    case TPointed::EncounterPointers:
        return QStringLiteral("the encounter pointer table");
    case TPointed::Palettes:
        return QStringLiteral("the palette table");
    case TPointed::SpriteTable:
        return QStringLiteral("the sprite table");
    case TPointed::Blockset:
        return of("the blockset", "tileset");
    case TPointed::Graphics:
        return of("the graphics", "tileset");
    case TPointed::Collision:
        return of("the collision list", "tileset");
    case TPointed::MapHeader:
        return of("the header", "map");
    case TPointed::MapBlocks:
        return of("the blocks", "map");
    case TPointed::ObjectData:
        return of("the object data", "map");
    case TPointed::TextTable:
        return of("the text pointer table", "map");
    case TPointed::Text:
        return of("a text", "map");
    case TPointed::Script:
        return of("the script", "map");
    case TPointed::Strip:
        return of("a connection strip", "map");
    case TPointed::Encounters:
        return of("the encounter data", "map");
    // Leaves the switch for the return below, which also takes any value without a case: a new
    // TPointed must get its own, or it will be described as a sprite's picture.
    case TPointed::SpritePicture:
        break;
    }
    return of("the picture", "sprite");
}

std::vector<TPointedAddress> PointedAddresses(const TEditorDocument& document) {
    TPointedList list;
    if (!document.Rom)
        return list.List;
    // The order decides names, not extents. When several entries lie at the same nearest offset,
    // GraphicsExtent names the first in the list, so a fixed table comes before a tileset's data
    // and that before a map's.
    AddFixedTables(list);
    AddTilesets(document, list);
    AddMaps(document, list);
    AddSprites(document, list);
    AddEncounters(document, list);
    return list.List;
}

TTilesetExtent GraphicsExtent(const TEditorDocument& document, int32_t graphics,
                              const std::vector<TPointedAddress>& pointed) {
    TTilesetExtent extent;
    extent.Graphics = graphics;
    const int64_t size = document.Rom ? document.Rom->Size() : 0;
    // The graphics at $19000 lie in bank 6, which ends at $1C000. A negative offset is treated as
    // bank 0 here and ends up with no tiles.
    const int64_t bankEnd = (int64_t(std::max(graphics, 0)) / 0x4000 + 1) * 0x4000;
    int64_t end = bankEnd;
    const TPointedAddress* nearest = nullptr;
    extent.EndsAt = QStringLiteral("the end of bank %1").arg(Hex(bankEnd / 0x4000 - 1));
    // The end of the file only counts when it cuts the bank short; if both fall together, the bank
    // is named.
    if (size < end) {
        end = size;
        extent.EndsAt = QStringLiteral("the end of the file");
    }
    for (const TPointedAddress& p : pointed) {
        // A graphics pointer to the same offset is this tileset's own or that of one sharing it,
        // so it must not end the graphics. Any other kind of data at that offset does, and leaves
        // 0 tiles.
        const bool behind =
            p.Offset > graphics || (p.Offset == graphics && p.What != TPointed::Graphics);
        // The strict comparison keeps the first of several entries at one offset, and keeps the
        // end of the bank or file when an entry lies exactly there.
        if (behind && p.Offset < end) {
            end = p.Offset;
            nearest = &p;
        }
    }
    if (nearest)
        extent.EndsAt = PointedText(*nearest);
    // Only whole tiles count: from $19000 to $193C0 there are 960 bytes, or 60 tiles, and 8 bytes
    // more would still make 60. The clamp caps longer graphics at 96.
    extent.End = int32_t(end);
    // Graphics that begin at or past the end (or before the file) hold nothing.
    extent.Tiles =
        graphics < 0 ? 0 : int(std::clamp<int64_t>((end - graphics) / TileBytes, 0, TilesetTiles));
    return extent;
}

// Builds the whole list, reading every map, on each call. To measure several tilesets, call
// PointedAddresses once and pass its result to the other overload.
TTilesetExtent GraphicsExtent(const TEditorDocument& document, int32_t graphics) {
    return GraphicsExtent(document, graphics, PointedAddresses(document));
}

// Takes the header as it stands, without checking it or the tileset number; TilesetTableRefusal
// does that.
int32_t TilesetGraphicsOffset(const TEditorDocument& document, uint8_t tileset) {
    TTilesetHeader header{};
    ReadTilesetHeader(*document.Rom, tileset, header);
    return document.Address(header.Bank, header.GraphicsPtr);
}

int32_t TilesetBlocksetOffset(const TEditorDocument& document, uint8_t tileset) {
    TTilesetHeader header{};
    ReadTilesetHeader(*document.Rom, tileset, header);
    return document.Address(header.Bank, header.BlocksetPtr);
}

std::optional<QString> TilesetTableRefusal(const TEditorDocument& document, int tileset) {
    // Tested while the number is still an int: the conversion to uint8_t further down would turn
    // 256 into tileset 0.
    if (tileset < 0 || tileset >= TilesetCount)
        return QStringLiteral("There is no tileset %1: the game's tileset table holds tilesets 0 "
                              "to %2.")
            .arg(tileset)
            .arg(TilesetCount - 1);
    // The header must be wholly in the file before it is read and judged. That of tileset 23
    // begins at $C8D2, so the file needs at least $C8DE bytes for it.
    const int64_t headerAt =
        RomLocations::TilesetHeaders + RomLocations::TilesetHeaderSize * tileset;
    if (headerAt + RomLocations::TilesetHeaderSize > document.Rom->Size())
        return QStringLiteral("The file is too short to hold the header of tileset %1.")
            .arg(tileset);
    TTilesetHeader header{};
    ReadTilesetHeader(*document.Rom, uint8_t(tileset), header);
    if (auto refused = CheckTileset(document, header))
        return refused->Text;
    return std::nullopt;
}

std::optional<QString> TilesWriteRefusal(const TEditorDocument& document, int tileset) {
    // Must come first: it makes sure that the number and the header read below are valid.
    if (auto refused = TilesetTableRefusal(document, tileset))
        return refused;
    TTilesetHeader header{};
    ReadTilesetHeader(*document.Rom, uint8_t(tileset), header);
    if (!IsBankedPointer(header.Bank, header.GraphicsPtr))
        return QStringLiteral("Tileset %1's graphics pointer (%2 in bank %3) does not lead into "
                              "a bank of the cartridge: its tiles can be shown but not written.")
            .arg(tileset)
            .arg(Hex(header.GraphicsPtr), Hex(header.Bank));
    return std::nullopt;
}

// Gives a clause, not a sentence, for use after a colon as in PastTheEndText. With no tiles, a
// range from the start up to the end would make no sense, so that case has its own wording.
QString HeldText(const TTilesetExtent& extent) {
    if (extent.Tiles == 0)
        return QStringLiteral("they hold no tiles: they begin at %1, and %2 is at %3")
            .arg(Hex(extent.Graphics), extent.EndsAt, Hex(extent.End));
    return QStringLiteral("they hold %1 %2, from %3 up to %4 at %5")
        .arg(extent.Tiles)
        .arg(extent.Tiles == 1 ? QStringLiteral("tile") : QStringLiteral("tiles"))
        .arg(Hex(extent.Graphics), extent.EndsAt, Hex(extent.End));
}

QString TileName(int tile) {
    // At least two digits: tile 5 is $05 and tile 60 is $3C.
    return QStringLiteral("$%1").arg(tile, 2, 16, QLatin1Char('0')).toUpper();
}

QString PastTheEndText(const TTilesetExtent& extent, uint8_t tileset, int tile) {
    return QStringLiteral("Tile %1 lies past the end of tileset %2's graphics: %3. It can be "
                          "shown but not painted.")
        .arg(TileName(tile))
        .arg(tileset)
        .arg(HeldText(extent));
}

std::vector<int> TilesetsSharingGraphics(const TEditorDocument& document, uint8_t tileset) {
    return Sharing(document, tileset, true);
}

std::vector<int> TilesetsSharingBlockset(const TEditorDocument& document, uint8_t tileset) {
    return Sharing(document, tileset, false);
}

QString SharedGraphicsText(const TEditorDocument& document, uint8_t tileset) {
    const QString also = AlsoUsedByText(TilesetsSharingGraphics(document, tileset));
    return also.isEmpty() ? also
                          : QStringLiteral("The tiles of tileset %1 are %2").arg(tileset).arg(also);
}

QString AlsoUsedByText(const std::vector<int>& tilesets) {
    if (tilesets.empty())
        return QString();
    if (tilesets.size() == 1)
        return QStringLiteral("also used by tileset %1").arg(tilesets.front());
    QStringList numbers;
    // Stops before the last number, which goes behind the "and": 9, 10 and 12 are joined as "9,
    // 10" with 12 added at the end. The numbers keep the order they are given in.
    for (size_t i = 0; i + 1 < tilesets.size(); ++i)
        numbers << QString::number(tilesets[i]);
    return QStringLiteral("also used by tilesets %1 and %2")
        .arg(numbers.join(QStringLiteral(", ")))
        .arg(tilesets.back());
}
