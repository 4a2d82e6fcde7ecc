// libFuzzer target over the data readers alone, without a window: arbitrary
// bytes are the ROM image, read as the map loader reads it in both
// addressings (directory, every header, the connected maps' arrays and every
// strip cell on the canvas, tilesets, blocks, palettes), every map's events
// read with their positions written back and their objects' sprites decoded,
// the encounter tables of every map read and written back, the same bytes
// read as a recovery file, and the region of map 0 placed as the region
// picture places it.
//
// Besides what AddressSanitizer and UndefinedBehaviorSanitizer report, a
// broken promise is a finding: writing back tables read unchanged must give
// the image back byte for byte (and never grow it), and a recovery file that
// parses must come back the same when written and read again; so must
// writing back every event's position as read, which must never be refused;
// the maps of a region lie each once, apart from one another, within its
// size, and what is left out comes from a map placed.

#include "data/EditorDocument.h"
#include "data/Map.h"
#include "data/MapObjects.h"
#include "data/MapStrips.h"
#include "data/RegionPicture.h"
#include "data/Sprites.h"
#include "data/Tileset.h"
#include "data/Wild.h"
#include "rom/RecoveryCopy.h"

#include <QImage>
#include <QtGlobal>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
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

// The region of map 0 as the region picture lays it out, without drawing it.
// The image's bytes are lent to the document for the while, not copied.
void PlaceRegionOfMap0(RomImage& rom, TAddressing addressing) {
    static TEditorDocument documents[2] = {TEditorDocument(TAddressing::Game),
                                           TEditorDocument(TAddressing::Beta)};
    TEditorDocument& document = documents[addressing == TAddressing::Game ? 0 : 1];
    if (!document.Rom)
        document.Rom = std::make_unique<RomImage>();
    struct TLent {
        RomImage &From, &To;
        TLent(RomImage& from, RomImage& to) : From(from), To(to) { To.Data().swap(From.Data()); }
        ~TLent() { To.Data().swap(From.Data()); }
    } lent(rom, *document.Rom);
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
    ParseAsRecoveryFile(data, size);
    return 0;
}
