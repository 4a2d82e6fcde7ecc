#pragma once

#include "EditorDocument.h"

#include <QString>

#include <functional>
#include <vector>

// Where a block of the current blockset is used: on every map of the
// directory whose tileset reads its blocks from that blockset, the cells that
// hold it and whether it is the map's border block. The map shown counts as
// it is now, unsaved painting included, and so does every map that shares
// its block array.

struct TBlockUse {
    int Map = 0;   // the lowest directory entry of the map's header
    int Cells = 0; // cells of its block array holding the block
    bool Border = false;
};

struct TBlockUses {
    std::vector<TBlockUse> Maps; // maps that use the block, by map number
    int Cells = 0;               // over all of them
    int MapsWithCells() const;
    int Borders() const;
};

TBlockUses BlockUses(const TEditorDocument& document, uint8_t block);

// "used 12 times on 3 maps: Pallet Town (4), Route 1 (6), Viridian City (2)",
// "not used on any map", and the maps whose border it is. mapName names a
// map by its number ("map 12" when not given); listed: how many maps each
// list names at most before "and 5 more" (all when negative).
QString BlockUsesText(const TBlockUses& uses, const std::function<QString(int map)>& mapName = {},
                      int listed = -1);
