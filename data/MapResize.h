#pragma once

#include "StructuralEdit.h"

#include <cstdint>
#include <optional>
#include <vector>

class TEditorDocument;

// A map's new size. Maps grow and shrink at the right and bottom: the
// coordinates of scripts, hidden events and warps count from the top-left
// corner, which stays where it is.
struct TResizeRequest {
    int Map = 0;
    int Width = 0, Height = 0;
    std::optional<uint8_t> FillBlock; // the block of new cells; none: the border block
};

// The game's limits: 2 W and 2 H are kept in single bytes, in which $FF has
// a meaning of its own, and the map with its margin must fit the block buffer.
constexpr int MaxResizedSide = 127;
constexpr int BlockBufferSize = 1300;

// Vermilion Dock: its script writes four cells at places computed in code
// from the dock's width.
constexpr int VermilionDock = 0x5E;

// Where the new block array goes.
enum class TArrayPlace {
    Unchanged,    // the size stays
    InPlace,      // where it is: it fits there, and no other map uses it
    GrownInPlace, // where it is, into the free space right after it
    Moved,        // into free space of the header's bank
    CopiedOut,    // the same, leaving the array other maps share to them
};

struct TResizePlan : TStructuralPlan {
    int OldWidth = 0, OldHeight = 0;
    int Width = 0, Height = 0;
    uint8_t FillBlock = 0;
    TArrayPlace Place = TArrayPlace::Unchanged;
    int32_t ArrayOffset = 0; // of the new block array
    int ArrayBytes = 0;      // W x H
    int Bank = 0;            // the header's bank, where everything the map reads lies
    // The bank's free space before and after the change, in bytes.
    int BankFreeBefore = 0, BankFreeAfter = 0;
    std::vector<int> Neighbours; // maps whose connection records it rewrites, the map's own too
    QStringList AlsoRewritten;   // what else: the warp arrival table, spots (Rewritten has all)
};

// Plans the change of a map's size as the document's image holds it, with
// the map shown's unsaved cells: its header's width, height and block
// pointer; its block array (old cells where they still fit, fill blocks in
// the new ones); its own connection records and every other map's record
// that points into it, recomputed for the new sizes from the offsets they
// store; and, when the width changes, its warp arrival table and the special
// spots of bank 1 that are its. Refused, with the reason: a size outside the
// game's limits, events that would fall outside, too little free space in
// the header's bank, a connection that would no longer meet the map, or data
// that overlaps other maps' so that they would not read as before.
TResizePlan PlanResize(const TEditorDocument& document, const TResizeRequest& request,
                       const TMapNamer& name = {});
