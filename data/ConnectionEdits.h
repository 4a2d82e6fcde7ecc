#pragma once

#include "ConnectionRecords.h"
#include "StructuralEdit.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TEditorDocument;
class TImageLayout;
struct TMapPlace;

// A map's connections edited as the neighbour and the offset of each
// direction. Every change is mirrored on the neighbour: its record for the
// opposite direction, with the opposite offset, leads back to the map. Both
// records are computed by the game's formulas from the two maps' sizes.
// A connection added makes the header 11 bytes longer: it grows where it is
// when the bytes after it are free, and otherwise moves into free space of
// its bank, the map directory's pointer following. One removed makes it 11
// bytes shorter, where it is.

struct TConnectionLink {
    int Neighbour = 0; // its map number
    int Offset = 0;    // how far it is shifted along the edge, in blocks
    bool operator==(const TConnectionLink&) const = default;
};
using TConnectionSet = std::array<std::optional<TConnectionLink>, DirectionCount>;

// "north", "south", "west", "east".
QString DirectionName(int direction);
// The direction of the same edge seen from the neighbour.
constexpr int OppositeDirection(int direction) { return direction ^ 1; }

// A map's connections as its header stores them, each offset read from its
// record with both maps' sizes (ConnectionOffset).
TConnectionSet ConnectionsOf(const TImageLayout& layout, const TMapPlace& place);
TConnectionSet ReadConnections(RomImage& image, const TMapDirectory& directory, uint8_t map,
                               TAddressing addressing = TAddressing::Game);

struct TConnectionPlan : TStructuralPlan {
    TConnectionSet Before, After;  // the map's own
    std::vector<int> Maps;         // maps whose headers it rewrites, the map's own first
    std::vector<int> MovedHeaders; // those whose header moves into free space
};

// Plans the map's connections becoming wanted: only the directions whose
// neighbour or offset changes are written, on both sides. Refused, with the
// reason: a neighbour whose header cannot be read; a neighbour whose
// opposite edge already leads to another map (remove that connection
// first); a record the game cannot use (a neighbour that would not meet the
// map, a map less than three blocks deep beyond the edge, the shift of -2
// that the game's formula draws one block off); too little free space in a
// header's bank; data overlapping other maps' in a malformed file.
TConnectionPlan PlanConnections(const TEditorDocument& document, int map,
                                const TConnectionSet& wanted, const TMapNamer& name = {});

// The offset of one direction changed, the rest kept.
TConnectionPlan PlanConnectionShift(const TEditorDocument& document, int map, int direction,
                                    int offset, const TMapNamer& name = {});
