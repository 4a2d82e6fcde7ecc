// libFuzzer target over the data readers alone, without a window: arbitrary
// bytes are the ROM image, read as the map loader reads it in both
// addressings (directory, every header, the connected maps' arrays and every
// strip cell on the canvas, tilesets, blocks, palettes), every map's events
// read with their positions written back and their objects' sprites decoded,
// the encounter tables of every map read and written back, the same bytes
// read as a recovery file and as a clipboard text of blocks (pasted, copied
// and flood filled on a small map made of the bytes), and the region of map
// 0 placed as the region picture places it; a tileset's real length found,
// its tiles taken out as a picture and back, and a picture made of the bytes
// planned into it, applied and undone; and a few maps resized to sizes the
// input chooses, applied and undone.
//
// Besides what AddressSanitizer and UndefinedBehaviorSanitizer report, a
// broken promise is a finding: writing back tables read unchanged must give
// the image back byte for byte (and never grow it), and a recovery file that
// parses must come back the same when written and read again; so must
// writing back every event's position as read, which must never be refused;
// a clipboard text that parses must print back as a text that reads the
// same; an edit's change list must list only cells it changed and undo it
// exactly; the maps of a region lie each once, apart from one another,
// within its size, and what is left out comes from a map placed; a tileset
// holds at most 96 tiles, all within its extent and the file; its picture
// reads back as its bytes and imports as no change; an import changes only
// bytes of its tiles and is undone byte for byte; a resize that is not
// refused reads back as the size asked with the old cells where they fit and
// the fill block elsewhere, with its events and every connection's offset as
// they were, and its undo gives the image back byte for byte (its redo the
// resized one); event lists given to --apply's reader read back as given and
// are undone byte for byte; a connection change reads back on both maps; a
// border block, tileset or song changed writes its bytes alone. None of
// these changes a byte of any map's header, block array or object data, nor
// a directory entry, beyond what the edit is about.

#include "data/ConnectionEdits.h"
#include "data/DocumentEdits.h"
#include "data/EditorDocument.h"
#include "data/EventLists.h"
#include "data/HeaderEdits.h"
#include "data/Map.h"
#include "data/MapChanges.h"
#include "data/MapEdits.h"
#include "data/MapInfo.h"
#include "data/MapLayout.h"
#include "data/MapMusic.h"
#include "data/MapObjects.h"
#include "data/MapResize.h"
#include "data/MapStrips.h"
#include "data/RegionPicture.h"
#include "data/Sprites.h"
#include "data/TilesPicture.h"
#include "data/Tileset.h"
#include "data/TilesetLayout.h"
#include "data/Wild.h"
#include "rom/RecoveryCopy.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Finding(const char* what, long long detail = 0) {
    std::fprintf(stderr, "\n*** tessary_fuzz_data: %s (%lld)\n", what, detail);
    std::fflush(stderr);
    std::abort();
}

// Tilesets decoded per addressing: each costs 96 tiles and up to 256 blocks
// of pixel copies (most of a run), whose only decisions are the reads'
// bounds; a second tileset tells the fuzzer nothing new.
constexpr int TilesetsDrawn = 1;
constexpr int EventListsRead = 16; // object data lists read an input and addressing

// A map's block array as the loader reads it: W x H bytes from the map's
// data pointer into a buffer used before, whose old bytes stay where the
// image ends.
void ReadBlocks(RomImage& rom, const TMapDirectory& directory, uint8_t map,
                const TMapHeader& header, TAddressing addressing, std::vector<uint8_t>& blocks) {
    blocks.resize(size_t(header.Width) * header.Height, 0);
    rom.Position = RomAddress(addressing, directory.Bank(map), header.DataPtr);
    rom.Read(blocks.data(), int64_t(blocks.size()));
}

// Every strip cell that lies on the canvas of the map, as drawing and
// pointing visit them.
void VisitStrips(RomImage& rom, const TMapDirectory& directory, const TMapHeader& header,
                 TAddressing addressing) {
    static std::vector<uint8_t> connectionBlocks[DirectionCount];
    const int columns = header.Width + 6, rows = header.Height + 6;
    for (int d = North; d <= East; ++d) {
        if (!header.HasConnection(d))
            continue;
        const uint8_t i = header.Connections[d].MapIndex;
        const TMapHeader connected = ReadMapHeader(rom, directory, i, addressing);
        std::vector<uint8_t>& blocks = connectionBlocks[d];
        ReadBlocks(rom, directory, i, connected, addressing, blocks);
        const TStrip strip = StripOf(header, d, connected);
        const int left = std::max(strip.FirstColumn, 0);
        const int top = std::max(strip.FirstRow, 0);
        const int right =
            std::min<long long>(columns, (long long)strip.FirstColumn + strip.Columns);
        const int bottom = std::min<long long>(rows, (long long)strip.FirstRow + strip.Rows);
        for (int r = top; r < bottom; ++r)
            for (int c = left; c < right; ++c) {
                if (!strip.Contains(c, r))
                    Finding("a cell of the strip's rectangle is not in the strip", d);
                const int block = StripBlock(strip, blocks, c, r);
                if (block < -1 || block > 255)
                    Finding("a strip cell shows no block number", block);
            }
    }
}

// A tileset as the loader takes it: refused when a pointer leads to offset
// 0, else its tiles decoded and its blocks composed.
void DrawTileset(RomImage& rom, uint8_t number, const TPalette4& palette, TAddressing addressing,
                 QImage& sheet, QImage& block) {
    TTilesetHeader header{};
    ReadTilesetHeader(rom, number, header);
    const int32_t blockset = RomAddress(addressing, header.Bank, header.BlocksetPtr);
    const int32_t graphics = RomAddress(addressing, header.Bank, header.GraphicsPtr);
    if (blockset == 0 || graphics == 0)
        return;
    sheet.fill(Qt::white);
    DrawTileGraphics(rom, header, palette, sheet, addressing);
    rom.Position = blockset;
    const int composed = addressing == TAddressing::Game ? 129 : 256;
    for (int b = 0; b < composed; ++b) {
        uint8_t definition[16] = {};
        rom.Read(definition, 16);
        ComposeBlock(sheet, definition, block);
    }
}

// A map's events as the window would take them: each position written back
// where it stands, and the sprite of each object decoded once per input and
// addressing (the frame depends on nothing else).
void RoundTripEvents(RomImage& rom, const TMapDirectory& directory, uint8_t map,
                     const TMapHeader& header, TAddressing addressing, const TPalette4& palette,
                     std::bitset<256>& spritesDecoded) {
    const TMapObjects events = ReadMapObjects(rom, directory, map, header, addressing);
    const int64_t size = rom.Size();
    const auto put = [&](TEventKind kind, size_t i, int x, int y) {
        if (WriteEventPosition(rom, events, kind, int(i), x, y))
            Finding("an event's position as read was refused", int(kind) << 8 | int(i));
        if (rom.Size() != size)
            Finding("writing back an event's position changed the image's size", map);
    };
    for (size_t i = 0; i < events.Warps.size(); ++i)
        put(TEventKind::Warp, i, events.Warps[i].X, events.Warps[i].Y);
    for (size_t i = 0; i < events.Signs.size(); ++i)
        put(TEventKind::Sign, i, events.Signs[i].X, events.Signs[i].Y);
    for (size_t i = 0; i < events.Objects.size(); ++i) {
        const TMapObject& object = events.Objects[i];
        put(TEventKind::Object, i, object.X, object.Y);
        if (spritesDecoded.test(object.Sprite))
            continue;
        spritesDecoded.set(object.Sprite);
        const TSpriteFrame frame = ReadSpriteFrame(rom, object.Sprite, palette, addressing);
        if (frame.Problem ? !frame.Image.isNull()
                          : frame.Image.size() != QSize(SpriteFrameSize, SpriteFrameSize))
            Finding("a sprite frame and its problem disagree", object.Sprite);
    }
}

void ReadMaps(RomImage& rom, const TPaletteTable& palettes, TAddressing addressing) {
    static QImage sheet = NewBitmap(256, 96);
    static QImage block = NewBitmap(32, 32);
    static std::vector<uint8_t> blocks;
    TMapDirectory directory;
    ReadMapPointers(rom, directory);
    // Maps whose directory entries agree read the same header: one visit each.
    std::set<uint32_t> visited;
    std::set<uint8_t> tilesets;
    std::set<int32_t> events;
    std::bitset<256> spritesDecoded;
    for (int m = 0; m < 256; ++m) {
        const TMapHeader header = ReadMapHeader(rom, directory, uint8_t(m), addressing);
        if (header.Width * header.Height == 0)
            continue;
        // (A header that is not all zeros has a directory entry.)
        const uint32_t entry = uint32_t(directory.Bank(m)) << 16 | directory.MapPointerTable[m];
        if (!visited.insert(entry).second)
            continue;
        ReadBlocks(rom, directory, uint8_t(m), header, addressing, blocks);
        VisitStrips(rom, directory, header, addressing);
        // Object data is read from its pointer alone: maps sharing it share
        // it. A few lists an input are enough for the fuzzer to learn from;
        // a whole ROM's would cost most of its time.
        if (int(events.size()) < EventListsRead &&
            events.insert(RomAddress(addressing, directory.Bank(m), header.ObjectPtr)).second)
            RoundTripEvents(rom, directory, uint8_t(m), header, addressing,
                            PaletteColors(palettes, PaletteNumberForMap(m)), spritesDecoded);
        if (int(tilesets.size()) < TilesetsDrawn && tilesets.insert(header.TilesetNumber).second)
            DrawTileset(rom, header.TilesetNumber, PaletteColors(palettes, PaletteNumberForMap(m)),
                        addressing, sheet, block);
    }
}

// Every map's tables read and written back unchanged, as Save does after a
// map was shown.
void RoundTripEncounters(RomImage& rom, const uint8_t* data, size_t size) {
    TWildTables tables;
    for (int m = 0; m < 256; ++m) {
        ReadWildTables(rom, uint8_t(m), tables);
        WriteWildTables(rom, tables);
        if (rom.Size() != int64_t(size))
            Finding("writing back encounter tables changed the image's size", m);
    }
    if (size && std::memcmp(rom.Data().data(), data, size) != 0)
        Finding("writing back encounter tables unchanged changed the image");
}

// A document per addressing that the image's bytes are lent to for a while,
// not copied, as Open would take them.
TEditorDocument& DocumentFor(TAddressing addressing) {
    static TEditorDocument documents[2] = {TEditorDocument(TAddressing::Game),
                                           TEditorDocument(TAddressing::Beta)};
    TEditorDocument& document = documents[addressing == TAddressing::Game ? 0 : 1];
    if (!document.Rom)
        document.Rom = std::make_unique<RomImage>();
    return document;
}

struct TLent {
    RomImage &From, &To;
    TLent(RomImage& from, RomImage& to) : From(from), To(to) { To.Data().swap(From.Data()); }
    ~TLent() { To.Data().swap(From.Data()); }
};

// The region of map 0 as the region picture lays it out, without drawing it.
void PlaceRegionOfMap0(RomImage& rom, TAddressing addressing) {
    TEditorDocument& document = DocumentFor(addressing);
    TLent lent(rom, *document.Rom);
    TakeNewImage(document, QStringLiteral("fuzz.gb"));
    const TRegionLayout layout = PlaceRegion(document, 0);
    if (layout.Refusal) {
        if (!layout.Maps.empty() || !layout.LeftOut.empty())
            Finding("a refused region has maps");
        return;
    }
    if (layout.Maps.empty() || layout.Maps.front().Map != 0)
        Finding("a region does not start with its map");
    std::set<int> placed;
    QRect all;
    for (size_t i = 0; i < layout.Maps.size(); ++i) {
        const TRegionMap& m = layout.Maps[i];
        if (!placed.insert(m.Map).second)
            Finding("a map lies twice in a region", m.Map);
        const TMapHeader header =
            ReadMapHeader(*document.Rom, document.MapDirectory, m.Map, addressing);
        if (m.Cells.width() != header.Width || m.Cells.height() != header.Height)
            Finding("a map of a region has another size than its header's", m.Map);
        if (!QRect(QPoint(0, 0), layout.Size).contains(m.Cells))
            Finding("a map lies outside its region", m.Map);
        for (size_t j = 0; j < i; ++j)
            if (layout.Maps[j].Cells.intersects(m.Cells))
                Finding("two maps of a region overlap", m.Map);
        all |= m.Cells;
    }
    if (all != QRect(QPoint(0, 0), layout.Size))
        Finding("a region is larger than its maps");
    for (const TLeftOut& left : layout.LeftOut)
        if (!placed.count(left.From))
            Finding("a connection left out comes from a map not placed", left.From);
}

// One tileset chosen by the input: how far its graphics reach, its picture
// out and back, and a picture made of the input's bytes imported and undone.
void RoundTripTiles(RomImage& rom, const uint8_t* data, size_t size) {
    TEditorDocument& document = DocumentFor(TAddressing::Game);
    TLent lent(rom, *document.Rom);
    TakeNewImage(document, QStringLiteral("fuzz.gb"));
    const int tileset = size ? data[size / 2] % TilesetCount : 0;
    const int32_t graphics = TilesetGraphicsOffset(document, uint8_t(tileset));
    const TTilesetExtent extent = GraphicsExtent(document, graphics);
    if (extent.Tiles < 0 || extent.Tiles > TilesetTiles ||
        (extent.Tiles > 0 && (int64_t(extent.End) < graphics + int64_t(TileBytes) * extent.Tiles ||
                              extent.End > document.Rom->Size())))
        Finding("a tileset's extent holds tiles outside it or the file", extent.Tiles);

    const QImage out = TilesPicture(*document.Rom, graphics);
    const TPictureTiles back = TilesOfPicture(out);
    if (back.Refusal || back.Tiles.size() != size_t(TilesetTiles))
        Finding("a tileset's own picture is refused");
    for (int t = 0; t < TilesetTiles; ++t)
        if (back.Tiles[size_t(t)] != ReadTileData(*document.Rom, graphics + int64_t(TileBytes) * t))
            Finding("a tileset's picture reads back otherwise", t);
    const TTilesImport same = PlanTilesImport(document, tileset, out);
    if (!same.Changes.empty())
        Finding("a tileset's own picture would change it", tileset);

    QImage picture = out.copy();
    for (int y = 0, i = 0; y < picture.height(); ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x, ++i)
            line[x] = size ? data[size_t(i) % size] % 4 : 0;
    }
    const TTilesImport import = PlanTilesImport(document, tileset, picture);
    if (import.Refusal && !import.Changes.empty())
        Finding("a refused import has changes");
    for (const TByteChange& c : import.Changes)
        if (c.Offset < graphics || c.Offset >= graphics + int64_t(TileBytes) * extent.Tiles ||
            c.Offset >= document.Rom->Size() ||
            document.Rom->Data()[size_t(c.Offset)] != c.Before || c.Before == c.After)
            Finding("an import changes a byte that is not its tiles'", c.Offset);
    ApplyByteChanges(document, import.Changes, true);
    ApplyByteChanges(document, import.Changes, false);
    if (document.Rom->Size() != int64_t(size) ||
        (size && std::memcmp(document.Rom->Data().data(), data, size) != 0))
        Finding("an import undone does not give the image back");
}

// A byte of the input chosen by position: the input decides the resizes.
uint8_t Choice(const uint8_t* data, size_t size, size_t at) {
    return size ? data[(0x100 + at) % size] : 0;
}

// The edits' view: no map is shown, so none is loaded (a tileset's pictures
// would cost more than the rest of the run).
struct TNoView : TEditView {
    bool ShowMapFor(int) override { return true; }
    void MapCellsChanged(const std::vector<int>&) override {}
    void BlockDefinitionChanged(int32_t) override {}
    void EncountersChanged() override {}
    void EventsChanged() override {}
    void MapStructureChanged() override {}
};

// A structural plan carried out as one edit: a refusal writes nothing; what
// was planned applies, and never changes the image's size. Returns whether
// the edit was made.
bool AppliedAsPlanned(TEditorDocument& document, TEditView& view, const TStructuralPlan& plan,
                      const char* what, int map) {
    const std::string name = what;
    if (plan.IsRefused()) {
        if (!plan.Writes.empty())
            Finding(("a refused " + name + " has writes").c_str(), map);
        return false;
    }
    const size_t size = document.Rom->Data().size();
    auto edit = ApplyStructuralEdit(document, view, plan);
    if (!edit)
        Finding(("a " + name + " planned could not be applied").c_str(), map);
    PushEdit(document, std::move(edit));
    if (document.Rom->Data().size() != size)
        Finding(("a " + name + " changed the image's size").c_str(), map);
    return true;
}

// Bytes that changed between two images of one size, as runs. (Pieces that
// are the same are passed over whole: an edit changes few bytes.)
std::vector<TByteRange> ChangedRuns(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    constexpr size_t Piece = 256;
    std::vector<TByteRange> changed;
    for (size_t from = 0; from < a.size(); from += Piece) {
        const size_t to = std::min(a.size(), from + Piece);
        if (std::memcmp(a.data() + from, b.data() + from, to - from) == 0)
            continue;
        for (size_t i = from; i < to; ++i)
            if (a[i] != b[i]) {
                if (changed.empty() || changed.back().End != int32_t(i))
                    changed.push_back({int32_t(i), int32_t(i)});
                ++changed.back().End;
            }
    }
    return changed;
}

// Whether a plan may change the byte at an offset that is part of a map
// (its header, block array or object data, as they lay before).
using TMayChange = std::function<bool(const TMapPlace& part, int32_t offset)>;

// Every map reads as before but where a plan may change it: no byte of any
// map's header, block array or object data changed unless mayChange allows
// it, and no directory entry changed but those of the maps whose header the
// plan moved.
void CheckMapsReadAsBefore(const TImageLayout& before, const std::vector<uint8_t>& input,
                           const std::vector<uint8_t>& after, const TMayChange& mayChange,
                           const std::vector<int>& movedHeaders, const std::string& what, int map) {
    using namespace RomLocations;
    for (int m = 0; m < MapDirectoryEntries; ++m) {
        const size_t pointer = MapPointerTable + 2 * size_t(m), bank = MapBankTable + size_t(m);
        const auto changed = [&](size_t at) { return at < input.size() && input[at] != after[at]; };
        const bool moved = std::any_of(movedHeaders.begin(), movedHeaders.end(), [&](int k) {
            return before.Maps[size_t(k)].SameMapAs(before.Maps[size_t(m)]);
        });
        if (!moved && (changed(pointer) || changed(pointer + 1) || changed(bank)))
            Finding(("a " + what + " changed the directory entry of a map it did not move").c_str(),
                    m);
    }
    TByteRange TMapPlace::*const parts[] = {&TMapPlace::HeaderBytes, &TMapPlace::Blocks,
                                            &TMapPlace::Objects};
    const char* const names[] = {"header", "block array", "object data"};
    for (const TByteRange& c : ChangedRuns(input, after))
        for (const TMapPlace& p : before.Maps) {
            if (!p.Readable)
                continue;
            for (int k = 0; k < 3; ++k) {
                const TByteRange& r = p.*parts[k];
                for (int32_t i = std::max(r.Start, c.Start); i < std::min(r.End, c.End); ++i)
                    if (!mayChange(p, i))
                        Finding(("a " + what + " changed a byte of " +
                                 (p.SameMapAs(before.Maps[size_t(map)]) ? "its own map's "
                                                                        : "another map's ") +
                                 names[k] + " it must leave")
                                    .c_str(),
                                i);
            }
        }
}

// A few maps with a size, resized and undone on a document lent the image.
void ResizeMaps(RomImage& rom, const uint8_t* data, size_t size) {
    TEditorDocument& document = DocumentFor(TAddressing::Game);
    TLent lent(rom, *document.Rom);
    TakeNewImage(document, QStringLiteral("fuzz.gb"));
    TNoView view;
    const std::vector<uint8_t> input = document.Rom->Data();
    const auto shared = SharedImageLayout(*document.Rom, document.MapDirectory);
    const TImageLayout& before = *shared;
    int tried = 0;
    for (int k = 0; k < RomLocations::MapDirectoryEntries && tried < 2; ++k) {
        const int map = (Choice(data, size, 0) + 83 * k) % RomLocations::MapDirectoryEntries;
        const TMapPlace& old = before.Maps[size_t(map)];
        if (!old.Readable || !old.HasSize() || !old.BlocksInImage)
            continue;
        const size_t at = 4 * size_t(++tried);
        const int W = 1 + Choice(data, size, at) % 130, H = 1 + Choice(data, size, at + 1) % 130;
        const uint8_t choice = Choice(data, size, at + 2);
        const std::optional<uint8_t> fill =
            choice & 1 ? std::optional<uint8_t>(Choice(data, size, at + 3)) : std::nullopt;
        const TResizePlan plan = PlanResize(document, {map, W, H, fill});
        if (!AppliedAsPlanned(document, view, plan, "resize", map))
            continue;
        const std::vector<uint8_t> after = document.Rom->Data();

        const TMapHeader header = ReadMapHeader(*document.Rom, document.MapDirectory, uint8_t(map));
        if (header.Width != W || header.Height != H)
            Finding("a resized map reads back another size", map);
        const int32_t blocks = RomAddress(old.Bank, header.DataPtr);
        const uint8_t border = fill.value_or(old.Header.BorderBlock);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t expected =
                    x < old.Header.Width && y < old.Header.Height
                        ? input[size_t(old.Blocks.Start + y * old.Header.Width + x)]
                        : border;
                const int64_t i = int64_t(blocks) + y * W + x;
                if (i >= int64_t(after.size()) || after[size_t(i)] != expected)
                    Finding("a resized map reads back other cells", y * W + x);
            }
        // Of its own header only the size, the block pointer, the records and
        // the object pointer change; of its object data only the arrival
        // table; of other maps only the records that lead to it, but the map
        // number. Every connection keeps its offset, its events read as they
        // did.
        const std::vector<int> aliases = before.SameHeader(map);
        const auto isThis = [&](int m) {
            return std::find(aliases.begin(), aliases.end(), m) != aliases.end();
        };
        const auto inRecord = [](const TMapPlace& p, int32_t i, const auto& leadsHere) {
            for (int d = North; d <= East; ++d)
                if (p.Header.HasConnection(d) && leadsHere(p.Header.Connections[d].MapIndex)) {
                    const int32_t at = p.ConnectionRecordAt(d);
                    if (i > at && i < at + int32_t(sizeof(TMapConnection)))
                        return true;
                }
            return false;
        };
        CheckMapsReadAsBefore(
            before, input, after,
            [&](const TMapPlace& p, int32_t i) {
                const int32_t h = p.HeaderBytes.Start;
                if (!p.SameMapAs(old))
                    return i >= h && i < p.HeaderBytes.End && inRecord(p, i, isThis);
                if (i >= h && i < p.HeaderBytes.End)
                    return (i >= h + 1 && i < h + 5) || i >= h + 10;
                if (i >= p.Blocks.Start && i < p.Blocks.End)
                    return true;
                return i >= p.ArrivalTable.Start && i < p.ArrivalTable.End && p.HasArrivalTable;
            },
            {}, "resize", map);
        const TMapObjects events =
            ReadMapObjects(*document.Rom, document.MapDirectory, uint8_t(map), header);
        if (events.Problem != old.Events.Problem || events.BorderBlock != old.Events.BorderBlock ||
            !SameRecords(ListsOf(events), ListsOf(old.Events)))
            Finding("a resized map's events read back otherwise", map);
        for (const TMapPlace& p : before.Maps) {
            bool joined = isThis(p.Map);
            for (int d = North; d <= East; ++d)
                joined = joined || (p.Header.HasConnection(d) &&
                                    isThis(p.Header.Connections[size_t(d)].MapIndex));
            if (p.Readable && p.HasSize() && joined &&
                ReadConnections(*document.Rom, document.MapDirectory, uint8_t(p.Map)) !=
                    ConnectionsOf(before, p))
                Finding("a resize moved a connection along its edge", p.Map);
        }

        document.History.Undo();
        if (document.Rom->Data() != input)
            Finding("undoing a resize does not give the image back", map);
        document.History.Redo();
        if (document.Rom->Data() != after)
            Finding("redoing a resize does not give it again", map);
        document.History.Undo();
    }
    document.History.Clear();
}

// Event lists the input makes up for one map with readable events, given to
// --apply's reader: refused, the image is as it was; applied, --info reads
// back the lists given, no other map's data changed, and undo gives the
// image back byte for byte (redo the changed one).
void ApplyEventLists(RomImage& rom, const uint8_t* data, size_t size) {
    TEditorDocument& document = DocumentFor(TAddressing::Game);
    TLent lent(rom, *document.Rom);
    TakeNewImage(document, QStringLiteral("fuzz.gb"));
    TNoView view;
    const std::vector<uint8_t> input = document.Rom->Data();
    const auto shared = SharedImageLayout(*document.Rom, document.MapDirectory);
    const TImageLayout& before = *shared;
    int map = -1;
    for (int k = 0; k < RomLocations::MapDirectoryEntries && map < 0; ++k) {
        const int m = (Choice(data, size, 7) + 37 * k) % RomLocations::MapDirectoryEntries;
        const TMapPlace& p = before.Maps[size_t(m)];
        if (p.Readable && p.HasSize() && !p.Events.Problem)
            map = m;
    }
    if (map < 0)
        return;
    size_t at = 0x40;
    const auto next = [&] { return Choice(data, size, at++); };
    // Mostly a few events, now and then past the game's limits.
    const auto count = [&](int limit) {
        const uint8_t c = next();
        return c & 0x80 ? c % (limit + 2) : c % 4;
    };
    const int warps = count(32), signs = count(16), objects = count(16);
    const uint8_t given = next();
    QJsonObject changes;
    if (given & 1) {
        QJsonArray list;
        for (int i = 0; i < warps; ++i)
            list.append(
                QJsonObject{{"x", next()}, {"y", next()}, {"map", next()}, {"warp", next()}});
        changes["warps"] = list;
    }
    // Texts that follow the game's rule but now and then.
    const int people = given & 4 ? objects : int(before.Maps[size_t(map)].Events.Objects.size());
    if (given & 2) {
        QJsonArray list;
        for (int i = 0; i < signs; ++i) {
            const uint8_t t = next();
            list.append(QJsonObject{
                {"x", next()}, {"y", next()}, {"text", t & 0x80 ? t : people + 1 + t % 8}});
        }
        changes["signs"] = list;
    }
    if (given & 4) {
        QJsonArray list;
        for (int i = 0; i < objects; ++i) {
            const uint8_t t = next(), kind = next();
            QJsonObject o{{"x", int(next()) - 4 + (kind & 0x40 ? 1 : 0)},
                          {"y", int(next()) - 4},
                          {"sprite", next()},
                          {"movement", next()},
                          {"range", next()},
                          {"text", t & 0x80 ? t % 70 : 1 + t % std::max(objects, 1)}};
            if (kind % 3 == 1) {
                o["trainerClass"] = next();
                o["trainerNumber"] = next();
            } else if (kind % 3 == 2) {
                o["item"] = next();
            }
            list.append(o);
        }
        changes["objects"] = list;
    }
    const TChangesApplied applied = ApplyMapChanges(
        document, view, map, QJsonDocument(changes).toJson(QJsonDocument::Compact), "fuzz");
    if (applied.Refusal || applied.Edits == 0) {
        if (document.Rom->Data() != input)
            Finding("event lists refused or changing nothing changed the image", map);
        document.History.Clear();
        return;
    }
    const std::vector<uint8_t> after = document.Rom->Data();
    const QJsonObject info = ReadMapInfo(document, uint8_t(map), "fuzz", nullptr);
    for (auto k = changes.begin(); k != changes.end(); ++k)
        if (info.value(k.key()) != k.value())
            Finding("event lists applied read back otherwise", map);
    // Of the map's own header only the object pointer; nothing of any other map.
    const TMapPlace& own = before.Maps[size_t(map)];
    CheckMapsReadAsBefore(
        before, input, after,
        [&](const TMapPlace& p, int32_t i) {
            return p.SameMapAs(own) && ((i >= p.Objects.Start && i < p.Objects.End) ||
                                        (i >= p.ObjectPointerAt() && i < p.HeaderBytes.End));
        },
        {}, "change of event lists", map);
    document.History.Undo();
    if (document.Rom->Data() != input)
        Finding("undoing event lists does not give the image back", map);
    document.History.Redo();
    if (document.Rom->Data() != after)
        Finding("redoing event lists does not give them again", map);
    document.History.Undo();
    document.History.Clear();
}

// A map's border block, tileset and song changed as the input chooses: each
// writes its own byte (the border's also that of the maps sharing the object
// data from its first byte), nothing of any other map, and is undone.
void ChangeFields(TEditorDocument& document, TEditView& view, const TImageLayout& before,
                  const std::vector<uint8_t>& input, int map, const uint8_t* data, size_t size,
                  size_t at) {
    const TMapPlace& own = before.Maps[size_t(map)];
    const auto check = [&](const TStructuralPlan& plan, const char* what, const TMayChange& may) {
        if (!AppliedAsPlanned(document, view, plan, what, map))
            return;
        CheckMapsReadAsBefore(before, input, document.Rom->Data(), may, {}, what, map);
        document.History.Undo();
        if (document.Rom->Data() != input)
            Finding("undoing a change of a header field does not give the image back", map);
        document.History.Clear();
    };
    const uint8_t border = Choice(data, size, at);
    const TStructuralPlan b = PlanBorderBlockChange(document, map, border);
    if (!b.IsRefused() && !b.Writes.empty() &&
        (b.Writes.size() != 1 || b.Writes[0].Offset != own.Events.Offset ||
         b.Writes[0].Bytes != std::vector<uint8_t>{border}))
        Finding("a border block is written other than as its byte", map);
    check(b, "border block change", [&](const TMapPlace& p, int32_t i) {
        return i == own.Events.Offset && p.Events.Offset == own.Events.Offset;
    });
    const int tileset = Choice(data, size, at + 1) % (TilesetCount + 1);
    check(PlanTilesetChange(document, map, tileset), "tileset change",
          [&](const TMapPlace& p, int32_t i) {
              return p.SameMapAs(own) && i == p.HeaderBytes.Start;
          });
    const TMapMusic music{Choice(data, size, at + 2), Choice(data, size, at + 3)};
    check(PlanMusicChange(document, map, music), "music change",
          [](const TMapPlace&, int32_t) { return false; });
}

// A map's connections changed as the input chooses (one direction added,
// re-pointed, shifted or removed) and its border block: what is planned
// reads back, the neighbours mirror it, no map's blocks or object data
// change but the border's byte, and undo gives the image back.
void ChangeHeaderFields(RomImage& rom, const uint8_t* data, size_t size) {
    TEditorDocument& document = DocumentFor(TAddressing::Game);
    TLent lent(rom, *document.Rom);
    TakeNewImage(document, QStringLiteral("fuzz.gb"));
    TNoView view;
    const std::vector<uint8_t> input = document.Rom->Data();
    const auto shared = SharedImageLayout(*document.Rom, document.MapDirectory);
    const TImageLayout& before = *shared;
    int tried = 0;
    for (int k = 0; k < RomLocations::MapDirectoryEntries && tried < 2; ++k) {
        const int map = (Choice(data, size, 40) + 97 * k) % RomLocations::MapDirectoryEntries;
        const TMapPlace& old = before.Maps[size_t(map)];
        if (!old.Readable || !old.HasSize())
            continue;
        const size_t at = 48 + 8 * size_t(++tried);
        if (tried == 1) // the fields of one map an input: a tileset's extent costs a search
            ChangeFields(document, view, before, input, map, data, size, at + 4);
        TConnectionSet wanted = ConnectionsOf(before, old);
        const int d = Choice(data, size, at) % DirectionCount;
        const uint8_t how = Choice(data, size, at + 1);
        if (how % 4 == 0)
            wanted[size_t(d)].reset();
        else
            wanted[size_t(d)] = TConnectionLink{Choice(data, size, at + 2) % 250,
                                                int(int8_t(Choice(data, size, at + 3))) / 4};
        const TConnectionPlan plan = PlanConnections(document, map, wanted);
        if (!AppliedAsPlanned(document, view, plan, "connection change", map))
            continue;
        const std::vector<uint8_t> after = document.Rom->Data();
        const auto connections = [&](int m) {
            return ReadConnections(*document.Rom, document.MapDirectory, uint8_t(m));
        };
        if (connections(map) != wanted)
            Finding("a map's connections read back otherwise", map);
        // Each neighbour leads back; its edges that do not face the map keep
        // their links.
        std::bitset<DirectionCount> facing;
        for (int e = North; e <= East; ++e) {
            const auto& link = wanted[size_t(e)];
            if (link == plan.Before[size_t(e)])
                continue;
            facing.set(size_t(OppositeDirection(e)));
            if (link && connections(link->Neighbour)[size_t(OppositeDirection(e))] !=
                            TConnectionLink{map, -link->Offset})
                Finding("a neighbour does not lead back", link->Neighbour);
        }
        for (int n : plan.Maps) {
            const TMapPlace& p = before.Maps[size_t(n)];
            if (p.SameMapAs(old))
                continue;
            const TConnectionSet was = ConnectionsOf(before, p), now = connections(n);
            for (int e = North; e <= East; ++e)
                if (!facing.test(size_t(e)) && now[size_t(e)] != was[size_t(e)])
                    Finding("a connection change changed an edge of a neighbour", n);
        }
        // Of a header it rewrites, only the connections and what follows
        // them; nothing of any other header, nor of any block array or
        // object data.
        CheckMapsReadAsBefore(
            before, input, after,
            [&](const TMapPlace& p, int32_t i) {
                const bool rewritten = std::any_of(plan.Maps.begin(), plan.Maps.end(), [&](int n) {
                    return before.Maps[size_t(n)].SameMapAs(p);
                });
                return rewritten && i >= p.HeaderBytes.Start + 9 && i < p.HeaderBytes.End;
            },
            plan.MovedHeaders, "connection change", map);
        document.History.Undo();
        if (document.Rom->Data() != input)
            Finding("undoing a connection change does not give the image back", map);
        document.History.Redo();
        if (document.Rom->Data() != after)
            Finding("redoing a connection change does not give it again", map);
        document.History.Undo();
    }
    document.History.Clear();
}

void ParseAsRecoveryFile(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<TRecoveryCopy> copy = ParseRecoveryCopy(bytes);
    if (!copy)
        return;
    const std::optional<TRecoveryCopy> again =
        ParseRecoveryCopy(SerializeRecoveryCopy(*copy, copy->Written));
    if (!again || again->RomPath != copy->RomPath || again->OriginalSize != copy->OriginalSize ||
        again->OriginalHash != copy->OriginalHash || again->MapNumber != copy->MapNumber ||
        again->Image != copy->Image || again->Written != copy->Written)
        Finding("a recovery copy read back differs from the one written");
}

// An edit's list against the map before and after it: only cells that
// changed, each once, and undo and redo give either map back.
void CheckChanges(const std::vector<uint8_t>& before, std::vector<uint8_t>& after,
                  const TBlockChanges& changes) {
    std::vector<bool> listed(before.size());
    for (const TBlockChange& c : changes) {
        if (c.Index >= before.size() || listed[c.Index] || c.Old == c.New ||
            before[c.Index] != c.Old || after[c.Index] != c.New)
            Finding("a change list does not tell what changed", c.Index);
        listed[c.Index] = true;
    }
    for (size_t i = 0; i < before.size(); ++i)
        if (!listed[i] && before[i] != after[i])
            Finding("an edit changed a cell it did not list", (long long)i);
    const std::vector<uint8_t> edited = after;
    ApplyChanges(after, changes, false);
    if (after != before)
        Finding("undo does not give the map back");
    ApplyChanges(after, changes, true);
    if (after != edited)
        Finding("redo does not give the edit back");
}

// The bytes as the clipboard's text; then a map of up to 40 x 40 made of
// them, on which that rectangle (or one made of the bytes) is pasted
// anywhere, also off its edges, and a cell flood filled.
void EditAsClipboardText(const uint8_t* data, size_t size) {
    if (size < 8 || size > (1 << 20))
        return;
    // A rectangle's text begins with its width; a ROM-sized input that does
    // not is read as text only now and then (its conversion would cost more
    // than the rest of the run).
    const bool digit = data[0] >= '0' && data[0] <= '9';
    std::optional<TBlockRect> rect;
    if (digit || data[1] % 16 == 0)
        rect = ParseBlockRectText(
            QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (rect) {
        if (rect->Width < 1 || rect->Height < 1 || rect->Width > MaxMapSide ||
            rect->Height > MaxMapSide ||
            rect->Blocks.size() != size_t(rect->Width) * size_t(rect->Height))
            Finding("a clipboard text gave a rectangle that is not whole");
        const QString printed = BlockRectText(*rect);
        const std::optional<TBlockRect> again = ParseBlockRectText(printed);
        if (!again || !(*again == *rect) || BlockRectText(*again) != printed)
            Finding("a clipboard text printed back reads otherwise");
    } else {
        rect = TBlockRect{1 + data[0] % 50, 1 + data[1] % 50, {}};
        rect->Blocks.resize(size_t(rect->Width) * size_t(rect->Height));
        for (size_t i = 0; i < rect->Blocks.size(); ++i)
            rect->Blocks[i] = data[i % size];
    }
    const int W = 1 + data[2] % 40, H = 1 + data[3] % 40;
    std::vector<uint8_t> map(size_t(W) * H);
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = data[(i * 7) % size] % 4; // few blocks: regions to fill
    const QPoint at{int8_t(data[4]), int8_t(data[5])};
    std::vector<uint8_t> before = map;
    const TBlockChanges pasted = PasteRect(map, W, H, *rect, at);
    for (int y = std::max(0, at.y()); y < std::min(H, at.y() + rect->Height); ++y)
        for (int x = std::max(0, at.x()); x < std::min(W, at.x() + rect->Width); ++x)
            if (map[size_t(y * W + x)] !=
                rect->Blocks[size_t((y - at.y()) * rect->Width + (x - at.x()))])
                Finding("a pasted cell does not hold the rectangle's block", y * W + x);
    CheckChanges(before, map, pasted);
    const QRect cells(at, QSize(rect->Width, rect->Height));
    const TBlockRect copied = CopyRect(map, W, H, cells);
    if (copied.IsEmpty() != (cells & QRect(0, 0, W, H)).isEmpty())
        Finding("a copy of the pasted cells is missing");

    before = map;
    const int x = data[6] % W, y = data[7] % H;
    const uint8_t block = data[size - 1] % 5, old = map[size_t(y * W + x)];
    const TBlockChanges filled = FloodFill(map, W, H, x, y, block);
    CheckChanges(before, map, filled);
    // The region is closed: a neighbour of a filled cell that held the same
    // block was filled too. And it is one region: every filled cell held the
    // block and is reached from the start through filled cells.
    std::vector<bool> reached(map.size());
    std::vector<int> todo;
    if (!filled.empty()) {
        reached[size_t(y * W + x)] = true;
        todo.push_back(y * W + x);
    }
    size_t reachedCount = todo.size();
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        const int cx = i % W, cy = i / W;
        const int next[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= W || n[1] >= H)
                continue;
            const size_t k = size_t(n[1] * W + n[0]);
            if (before[k] == old && map[k] == old)
                Finding("a flood fill stopped short", i);
            if (before[k] == old && !reached[k]) {
                reached[k] = true;
                todo.push_back(int(k));
                ++reachedCount;
            }
        }
    }
    for (const TBlockChange& c : filled)
        if (c.Old != old || !reached[c.Index])
            Finding("a flood fill changed a cell outside its region", c.Index);
    if (reachedCount != filled.size())
        Finding("a flood fill missed cells of its region", (long long)reachedCount);
    if ((old != block) != (map[size_t(y * W + x)] == block && !filled.empty()))
        Finding("a flood fill missed its own cell", y * W + x);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Qt's notes (a damaged compressed stream) would drown libFuzzer's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg)
            Finding(qPrintable(text));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One image for every input: its buffer is not allocated (and its pages
    // not faulted in) anew each time.
    static RomImage rom;
    rom.Data().assign(data, data + size);
    TPaletteTable palettes;
    ReadPalettes(rom, palettes);
    for (int p = 0; p < 12; ++p)
        (void)PaletteColors(palettes, p);
    ReadMaps(rom, palettes, TAddressing::Game);
    ReadMaps(rom, palettes, TAddressing::Beta);
    if (size && std::memcmp(rom.Data().data(), data, size) != 0)
        Finding("writing back event positions unmoved changed the image");
    PlaceRegionOfMap0(rom, TAddressing::Game);
    PlaceRegionOfMap0(rom, TAddressing::Beta);
    RoundTripEncounters(rom, data, size);
    // Every map's pointers are gathered three times: a quarter of the inputs
    // are enough for the fuzzer to learn the tiles' paths.
    if (size && data[size / 3] % 4 == 0)
        RoundTripTiles(rom, data, size);
    ResizeMaps(rom, data, size);
    if (size && std::memcmp(rom.Data().data(), data, size) != 0)
        Finding("resizes undone changed the image");
    if (size && data[size / 5] % 2 == 0)
        ApplyEventLists(rom, data, size);
    if (size && std::memcmp(rom.Data().data(), data, size) != 0)
        Finding("event lists undone changed the image");
    ChangeHeaderFields(rom, data, size);
    if (size && std::memcmp(rom.Data().data(), data, size) != 0)
        Finding("connection changes undone changed the image");
    ParseAsRecoveryFile(data, size);
    EditAsClipboardText(data, size);
    return 0;
}
