#pragma once

#include "MapLayout.h"
#include "StructuralEdit.h"
#include "ToggleLocations.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// What names a map's warps and people by their number, so that removing or
// reordering them changes what those references mean:
//  - warps, this map's own and other maps', whose destination is a warp of
//    this map (counted from 0);
//  - the dungeon warp list of bank 1 (map, warp number);
//  - the toggleable-people list (ToggleLocations.h).
// The game looks them up by number, and nothing here renumbers them.

enum class TWarpReferenceKind { Warp, DungeonWarp };

struct TWarpReference {
    TWarpReferenceKind Kind = TWarpReferenceKind::Warp;
    int Map = 0;        // the map whose warp it is (Warp); the map named (DungeonWarp)
    int Index = 0;      // its warp number on that map, or its entry in the dungeon warp list
    int Warp = 0;       // the warp of the map named
    int32_t Offset = 0; // of the byte holding that warp number

    // "warp 0 of Route 21, to warp 1", "entry 0 of the dungeon warp list, to warp 1"
    QString Text(const TMapNamer& name) const;
    bool operator==(const TWarpReference&) const = default;
};

struct TToggleEntry {
    int Index = 0;      // in the list the map's pointer leads to
    int32_t Offset = 0; // of the entry
    uint8_t Map = 0;
    int Person = 0; // counted from 1, as the objects of the Events page
    uint8_t State = 0;

    // "object 2 (entry 1 of the toggleable-people list)"
    QString Text() const;
    bool operator==(const TToggleEntry&) const = default;
};

// Every reference to a warp of map (under any of its numbers): the warps of
// every map read as layout holds them, then the dungeon warp list.
std::vector<TWarpReference> WarpReferencesTo(const TImageLayout& layout,
                                             const std::vector<uint8_t>& image, int map);

// The toggleable-people entries of map (under any of its numbers), as far as
// the image holds them.
std::vector<TToggleEntry> ToggleablePeople(const TImageLayout& layout,
                                           const std::vector<uint8_t>& image, int map);
