#pragma once

#include "EventLists.h"

#include <QPoint>
#include <QString>

#include <optional>

// Events added to a map, with values the game accepts, at a free step (one
// no event stands on) near a given one.

// The free step of a map of W x H blocks (2 W x 2 H steps) nearest to near,
// which may lie outside it; none when every step holds an event.
std::optional<QPoint> FreeStepNear(const TEventLists& lists, int width, int height, QPoint near);

// The highest text id the map's events use. The map's text pointer table is
// read from id 1 on, so it holds every id from 1 to this one; new events take
// ids among them.
int HighestTextId(const TEventLists& lists);

// A text id for a sign of lists, following the rule that a sign's id is
// greater than the number of objects: the last sign's, else the highest the
// map has; none when every id the map has is an object's.
std::optional<uint8_t> SignTextFor(const TEventLists& lists);
// A text id for an object when lists hold objectCount objects with it: the
// last object's, else 1; none when the map's events name no text at all.
std::optional<uint8_t> ObjectTextFor(const TEventLists& lists, int objectCount);

struct TEventAdded {
    TEventLists Lists;
    TEventOrigins Origins; // of Lists, from the lists given
    int Index = -1;        // of the event added in its list
    std::optional<QString> Refusal;
};

// The lists with a new event of kind at the free step nearest to near: a
// warp to warp 0 of the map the player came from; a sign with SignTextFor's
// text; a person who stays, facing down, drawn as the last object is (sprite
// 1 when there is none), with ObjectTextFor's text. Refused: a map without a
// free step, or without a text the new sign or person could take (name:
// the map's name).
TEventAdded AddEvent(const TEventLists& lists, TEventKind kind, int width, int height, QPoint near,
                     const QString& name);

// The lists with pasted's events after them, each at its own step when that
// is free and on the map, else at the free step nearest to it. A warp keeps
// its destination; a sign or object keeps its text id where the map has it
// and the rule allows, else takes one as a new one would.
TEventAdded PasteEvents(const TEventLists& lists, const TEventLists& pasted, int width, int height,
                        const QString& name);

// The lists without event index of kind; the origins say which is which.
TEventAdded RemoveEvent(const TEventLists& lists, TEventKind kind, int index);

// The lists with these numbers of warps, signs and objects: those past a new
// count removed from the end, new ones added as AddEvent adds them, near.
TEventAdded SetEventCounts(const TEventLists& lists, int warps, int signs, int objects, int width,
                           int height, QPoint near, const QString& name);

// Origins that keep every event of lists where it is.
TEventOrigins SameOrigins(const TEventLists& lists);
