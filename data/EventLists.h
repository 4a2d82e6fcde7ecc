#pragma once

#include "EventReferences.h"
#include "MapObjects.h"
#include "StructuralEdit.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TEditorDocument;

// A map's warps, signs and objects changed as whole lists: the object data
// rebuilt as the game keeps it (the border block, the three lists, the warp
// arrival table), where it lies when it fits there and no other map reads
// it, else in free space of the header's bank with the header's object
// pointer following (object data other maps share stays theirs). Every
// property change of an event is such a change of one record, and writes
// only the bytes that differ.

// What the game's buffers hold for a map.
constexpr int MaxWarps = 32;
constexpr int MaxSigns = 16;
constexpr int MaxObjects = 16;

struct TEventLists {
    std::vector<TWarp> Warps;
    std::vector<TSign> Signs;
    std::vector<TMapObject> Objects;
};

TEventLists ListsOf(const TMapObjects& objects);

// The records as stored (PositionOffset plays no part).
std::array<uint8_t, 4> WarpRecord(const TWarp& warp);
std::array<uint8_t, 3> SignRecord(const TSign& sign);
// 6 bytes, then trainer class and number or the item, as the text byte says.
// The text byte keeps its trainer and item bits and takes the text id.
std::vector<uint8_t> ObjectRecord(const TMapObject& object);
bool SameRecords(const TEventLists& a, const TEventLists& b);

// The object data of a map width blocks wide holding the lists.
std::vector<uint8_t> ObjectDataBytes(uint8_t border, const TEventLists& lists, int width);

// What an object is, by its text byte's bits.
enum class TObjectKind { Person, Trainer, Item };
TObjectKind KindOf(const TMapObject& object);
// The object made a person, a trainer or an item: its text byte's bits and
// the bytes that follow (a trainer's class and number, or the item, 0 when
// it had none).
TMapObject WithKind(TMapObject object, TObjectKind kind);
// The object with another text id (0..63), its kind kept.
TMapObject WithText(TMapObject object, uint8_t text);

// For each event of the new lists, the event of the old lists it was (its
// index), or -1 for one added.
struct TEventOrigins {
    std::vector<int> Warps, Signs, Objects;
};

// Origins found from the records alone: an event whose bytes stay the same
// is the one it was (at its own place first); one of changed bytes is the
// event that stood at its place, unless that one went elsewhere.
TEventOrigins MatchOrigins(const TEventLists& before, const TEventLists& after);

struct TEventListRequest {
    int Map = 0;
    QString Text; // the edit's name, as Edit > Undo shows it
    TEventLists Lists;
    std::optional<TEventOrigins> Origins; // none: MatchOrigins
};

enum class TObjectsPlace {
    Unchanged,    // the lists stay as they are
    InPlace,      // where it is: it fits there, and no other map reads it
    GrownInPlace, // where it is, into the free space right after it
    Moved,        // into free space of the header's bank
    CopiedOut,    // the same, leaving the object data other maps share to them
};

struct TEventListPlan : TStructuralPlan {
    TObjectsPlace Place = TObjectsPlace::Unchanged;
    int32_t ObjectsOffset = 0; // of the new object data
    int ObjectsBytes = 0;
    int Bank = 0; // the header's bank
    int BankFreeBefore = 0, BankFreeAfter = 0;
    TEventOrigins Origins;
    // References by number that no longer name the warp or person they
    // named: they are left as they are, which the user is asked about (or
    // told of) first.
    std::vector<TWarpReference> LeftWarpReferences;
    std::vector<TToggleEntry> LeftToggleEntries;

    bool LeavesReferences() const {
        return !LeftWarpReferences.empty() || !LeftToggleEntries.empty();
    }
};

// Plans the change of the map's lists as the document's image holds them
// (the map shown with its unsaved cells). Refused, with the reason: a map
// whose header or events cannot be read, more warps, signs or objects than
// the game holds (where the file held no more before), a position an object's bytes cannot hold, a
// text id that breaks the game's rule (a sign's must be greater than the number of objects, an
// object's at most that number; an event that broke it already may stay as it was), too little free
// space in the header's bank, or data that overlaps other maps' so that they would not read as
// before. A warp that is moved takes its dungeon warp spot along.
TEventListPlan PlanEventLists(const TEditorDocument& document, const TEventListRequest& request,
                              const TMapNamer& name = {});

// The references a plan leaves, one a line, for its question or warning.
QStringList LeftReferenceLines(const TEventListPlan& plan, const TMapNamer& name = {});
