#pragma once

#include "EditorDocument.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Where a tileset's graphics lie in the file, how far they may be written,
// and which tilesets share them. The game copies 96 tiles for every tileset,
// but some are stored shorter, with other data right behind them: only the
// tiles before that data belong to the tileset.

// The game's tileset table holds headers 0..23.
constexpr int TilesetCount = 24;
constexpr int TilesetTiles = 96;

// Where the game finds what a banked pointer of its tables points at: bank 0
// below $4000; the bank in the switchable window from $4000 (bank 0 there
// selects bank 1, as the cartridge does); working memory from $8000, which is
// no offset of the file.
std::optional<int32_t> GameOffset(uint8_t bank, uint16_t pointer);

// A pointer into the switchable window of a bank of its own: the editor's
// offset and the game's agree.
bool IsBankedPointer(uint8_t bank, uint16_t pointer);

// What a table points at.
enum class TPointed : uint8_t {
    MapDirectory,
    MapBanks,
    TilesetHeaders,
    EncounterPointers,
    Palettes,
    SpriteTable, // fixed
    Blockset,
    Graphics,
    Collision, // of a tileset
    MapHeader,
    MapBlocks,
    ObjectData,
    TextTable,
    Text,
    Script,
    Strip,
    Encounters,    // of a map
    SpritePicture, // of a sprite
};

// A file offset that one of the game's tables points at, and what lies there.
struct TPointedAddress {
    int32_t Offset = 0;
    TPointed What = TPointed::MapDirectory;
    int Number = 0; // the tileset, map or sprite it belongs to
};

// "the blockset of tileset 5", "the blocks of map 12", "the palette table".
QString PointedText(const TPointedAddress& pointed);

// Every offset the tables the editor knows point at: the fixed tables
// themselves (map directory, tileset headers, encounter pointers, palettes,
// sprite table); each tileset header's blockset, graphics and collision
// pointers; each map's header, block array, text pointer table and the texts
// its events show, script, object data and connection strips; each sprite's
// tiles; each map's encounter tables; each where the game finds it.
std::vector<TPointedAddress> PointedAddresses(const TEditorDocument& document);

struct TTilesetExtent {
    int32_t Graphics = 0; // the file offset of tile 0
    int32_t End = 0;      // the first byte that is not the tileset's
    QString EndsAt;       // what begins at End: "the blockset of tileset 0", "the end of bank $19"
    int Tiles = 0;        // the whole tiles before End, at most 96

    bool Holds(int tile) const { return tile >= 0 && tile < Tiles; }
};

// The tileset whose graphics begin at graphics: they end at the nearest
// offset behind them that a table points at (or at graphics itself, when a
// table other than a tileset's graphics pointer points there), at the end of
// their bank, or at the end of the file, whichever comes first.
TTilesetExtent GraphicsExtent(const TEditorDocument& document, int32_t graphics,
                              const std::vector<TPointedAddress>& pointed);
TTilesetExtent GraphicsExtent(const TEditorDocument& document, int32_t graphics);

// The file offset of tileset n's graphics and of its blockset, through the
// document's addressing.
int32_t TilesetGraphicsOffset(const TEditorDocument& document, uint8_t tileset);
int32_t TilesetBlocksetOffset(const TEditorDocument& document, uint8_t tileset);

// Why tileset n's tiles cannot be read out as a picture: a number outside
// the game's table, a header the file cannot hold, or one the tileset check
// refuses; nothing when they can.
std::optional<QString> TilesetTableRefusal(const TEditorDocument& document, int tileset);

// Why they cannot be written either: the same, or a graphics pointer that is
// not a pointer into a bank's window (the editor would read them elsewhere
// than the game).
std::optional<QString> TilesWriteRefusal(const TEditorDocument& document, int tileset);

// How far the graphics reach: "they hold 60 tiles, from $19000 up to the
// blockset of tileset 0 at $193C0".
QString HeldText(const TTilesetExtent& extent);

// "$3C": a tile number as the editor shows it.
QString TileName(int tile);

// Why a tile cannot be painted: "Tile $3C lies past the end of tileset 0's
// graphics ..."; tile is one the extent does not hold.
QString PastTheEndText(const TTilesetExtent& extent, uint8_t tileset, int tile);

// The other tilesets of the table (0..23) whose graphics, or blockset, begin
// where tileset n's do, in ascending order. Headers the tileset check refuses,
// and pointers that do not lead into a bank's window, share nothing.
std::vector<int> TilesetsSharingGraphics(const TEditorDocument& document, uint8_t tileset);
std::vector<int> TilesetsSharingBlockset(const TEditorDocument& document, uint8_t tileset);

// "also used by tileset 4", "also used by tilesets 1 and 4", "also used by
// tilesets 9, 10 and 12"; empty for none.
QString AlsoUsedByText(const std::vector<int>& tilesets);

// "The tiles of tileset 0 are also used by tilesets 1 and 4": what changes
// with tileset n's graphics; empty when no other tileset shares them.
QString SharedGraphicsText(const TEditorDocument& document, uint8_t tileset);
