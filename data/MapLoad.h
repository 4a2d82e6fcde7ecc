#pragma once

#include "EditorDocument.h"
#include "Message.h"

#include <QString>

#include <optional>

extern const QString HeaderErrorText;  // "There seems be error in map header. ..."
extern const QString TooBigErrorText;  // "Map is too big to be read from file."
extern const QString TilesetErrorText; // "Tileset information in rom seem to be corrupted. ..."

// Everything a map load needs to know before it changes anything: the map's
// header, its tileset's header (read once per load) and where its blocks lie,
// and the first check that refuses it. Nothing of the document changes while
// it is made, so a refused load leaves the map shown in force.
struct TMapLoadPlan {
    uint8_t MapIndex = 0;
    TMapHeader Header;
    TTilesetHeader Tileset{};
    int32_t DataOffset = 0;
    bool PassedSizeCheck = false;    // the header's size is not 0 (a load is logged from here)
    std::optional<TMessage> Refusal; // the first failed check, in the order size, tileset, bounds
};

// The three checks in their order: the header's size, the tileset's header,
// and the block array within the image.
TMapLoadPlan PlanMapLoad(TEditorDocument& document, uint8_t mapIndex);

// Makes the planned map the current one: palette by map number, tileset, the
// block array and the whole arrays of the connected maps.
void CommitMapLoad(TEditorDocument& document, const TMapLoadPlan& plan);

// Plan and commit in one: the refusal, or nothing once the map is loaded.
std::optional<TMessage> LoadMapData(TEditorDocument& document, uint8_t mapIndex);

// The tileset check with which every tileset load begins.
std::optional<TMessage> CheckTileset(const TEditorDocument& document, const TTilesetHeader& header);

// Decodes the tileset's tiles into TileSheet in TilePalette4 and composes its
// blocks into BlockImages; the header has passed CheckTileset.
void BuildTileset(TEditorDocument& document, uint8_t tilesetNumber, const TTilesetHeader& header);

// Reads tileset n's header, checks it and builds it: the refusal, or nothing.
std::optional<TMessage> LoadTileset(TEditorDocument& document, uint8_t tilesetNumber);

// Writes the map's blocks back into the image where they were read; the file
// changes only with the next save.
void SaveMap(TEditorDocument& document);
