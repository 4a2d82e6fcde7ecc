#pragma once

#include "MapMusic.h"
#include "StructuralEdit.h"

#include <QString>

#include <cstdint>
#include <vector>

class TEditorDocument;

// Changes of a map's header fields that move nothing: its tileset (the
// header's first byte), its border block (the first byte of its object data)
// and its song (its entry of the music table). Each is planned as exactly the
// bytes it writes and applied as one edit, as every structural edit is; a
// value the map has already plans no writes.

// How many blocks a tileset's blockset holds: its definitions, 16 bytes
// each, up to the nearest place behind it that one of the game's tables
// points at (usually the next tileset's graphics), the end of its bank or
// the end of the file; at most 256.
struct TBlocksetExtent {
    int32_t Start = 0;
    int Blocks = 0;
    QString EndsAt; // "the graphics of tileset 1", "the end of bank $04"
};
TBlocksetExtent BlocksetExtent(const TEditorDocument& document, uint8_t tileset);

struct TTilesetPlan : TStructuralPlan {
    int OldTileset = 0, Tileset = 0;
    int Blocks = 0; // that the new tileset's blockset holds
    // Block numbers the map holds (its unsaved cells included) that the new
    // blockset does not, ascending: the caller lists them (PastTheEndText)
    // and refuses the plan or asks before applying it, never silently.
    std::vector<uint8_t> PastTheEnd;
    QString PastTheEndText;
};

// Refused: a tileset outside the game's table of 24, or one whose header the
// tileset check refuses, or a map whose header cannot be read.
TTilesetPlan PlanTilesetChange(const TEditorDocument& document, int map, int tileset,
                               const TMapNamer& name = {});

// Object data that other maps share gives them the same border block: the
// plan's warnings name them.
TStructuralPlan PlanBorderBlockChange(const TEditorDocument& document, int map, uint8_t block,
                                      const TMapNamer& name = {});

// The map number's own entry (other numbers naming the same header keep
// theirs). Refused for a map without an entry.
TStructuralPlan PlanMusicChange(const TEditorDocument& document, int map, const TMapMusic& music,
                                const TMapNamer& name = {});
