#pragma once

#include "EditHistory.h"
#include "EventLists.h"
#include "MapObjects.h"
#include "StructuralEdit.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// The edits of a map's events, each planned as a change of its lists
// (EventLists.h) and applied as one undoable edit (StructuralEdit.h): a
// property of one event changed writes only the bytes that differ (its
// record, its warp arrival entry, a dungeon warp spot it takes along); an
// event added or removed rebuilds the object data, in place or in free space
// of the header's bank. Events are named by their kind and their place in
// their list, counted from 0 as stored.

// The map's events as the document's image holds them now.
TMapObjects EventsOf(const TEditorDocument& document, int map);

// Event index of kind takes these values. A record of another length (an
// object made a trainer, or no longer one) changes the object data's size.
TEventListPlan PlanWarpChange(const TEditorDocument& document, int map, int index,
                              const TWarp& warp, const TMapNamer& name = {});
TEventListPlan PlanSignChange(const TEditorDocument& document, int map, int index,
                              const TSign& sign, const TMapNamer& name = {});
TEventListPlan PlanObjectChange(const TEditorDocument& document, int map, int index,
                                const TMapObject& object, const TMapNamer& name = {});

// A new event of kind at the free step nearest to near (NewEvents.h).
TEventListPlan PlanAddEvent(const TEditorDocument& document, int map, TEventKind kind, QPoint near,
                            const TMapNamer& name = {});
// Event index of kind removed; those after it move up one.
TEventListPlan PlanRemoveEvent(const TEditorDocument& document, int map, TEventKind kind, int index,
                               const TMapNamer& name = {});
// Tools > Reconstruct Events: these numbers of each kind, events removed
// from the end of their lists or added near near.
TEventListPlan PlanEventCounts(const TEditorDocument& document, int map, int warps, int signs,
                               int objects, QPoint near, const TMapNamer& name = {});
// Events copied from this map or another added after the map's own.
TEventListPlan PlanPasteEvents(const TEditorDocument& document, int map, const TEventLists& pasted,
                               const TMapNamer& name = {});

// What MoveEvent did: the edit to push, none when the event stays where it
// is, or the message for the user when the move is refused (no such event,
// a step its bytes cannot hold, bytes outside the image); the image changes
// only when there is an edit.
struct TEventMoveResult {
    std::unique_ptr<TStructuralEditCommand> Edit;
    std::optional<QString> Refusal;
};

// Moves event index of kind, as objects (read from the document's image)
// hold it, to step `to` of their map: writes its two position bytes into the
// image (and, for a warp, its arrival entry and a dungeon warp spot that
// stands on it) and returns the edit "Event Move", already applied.
TEventMoveResult MoveEvent(TEditorDocument& document, TEditView& view, const TMapObjects& objects,
                           TEventKind kind, int index, QPoint to);

// The step event index of kind stands on as the map shows it; objects may
// stand 4 steps left of or above the map.
QPoint EventStep(const TMapObjects& objects, TEventKind kind, int index);

// How many events of a kind the lists hold.
int EventCount(const TMapObjects& objects, TEventKind kind);
