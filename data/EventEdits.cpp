/*
 * Plans and makes the edits of one map's events. The planning functions share one path: CurrentOf
 * reads the map's size and events afresh from the image, a copy of the lists is changed, here or
 * by a helper of NewEvents.h, and PlanEventLists turns the copy into a plan. They return that plan
 * to the caller without applying it. MoveEvent differs: it starts from events the caller has
 * already read, and applies its plan at once. Refusals travel as text in the result, in the plan's
 * or the move's Refusal.
 */
#include "EventEdits.h"

#include "EditorDocument.h"
#include "NewEvents.h"

#include <type_traits>

namespace {

const char* KindName(TEventKind kind) {
    switch (kind) {
    case TEventKind::Warp:
        return "Warp";
    case TEventKind::Sign:
        return "Sign";
    case TEventKind::Object:
        // Leaves the switch for the return below it, so the function returns a name on every path.
        break;
    }
    return "Object";
}

QString NameOf(const TMapNamer& name, int map) { return name ? name(map) : PlainMapName(map); }

TEventListPlan Refused(const QString& text, int map, const QString& why) {
    TEventListPlan plan;
    plan.Text = text;
    plan.Map = map;
    plan.Refusal = why;
    return plan;
}

// The map's size and events; a map without them is left to the plan to refuse.
struct TCurrent {
    TMapHeader Header;
    TMapObjects Objects;
    bool Readable = false;
};

// With no image open, or a map number outside 0 to 255, the result is empty and not Readable. The
// range is tested before the casts to a byte, which would turn map 256 into map 0.
TCurrent CurrentOf(const TEditorDocument& document, int map) {
    TCurrent now;
    if (!document.Rom || map < 0 || map > 255)
        return now;
    // Reading moves only the image's position.
    now.Header =
        ReadMapHeader(*document.Rom, document.MapDirectory, uint8_t(map), document.Addressing);
    now.Objects = ReadMapObjects(*document.Rom, document.MapDirectory, uint8_t(map), now.Header,
                                 document.Addressing);
    // A map with no width or no height counts as unreadable, just like one whose events could not
    // be read whole.
    now.Readable = now.Header.Width * now.Header.Height != 0 && !now.Objects.Problem;
    return now;
}

// The lists as a helper changed them; the planner's own refusals of the map
// come first.
TEventListPlan PlanAdded(const TEditorDocument& document, int map, const QString& text,
                         const TEventAdded& added, const TMapNamer& name) {
    // A helper given the lists of an unreadable map may refuse for a misleading reason. Its
    // refusal is therefore used only when the map is readable; otherwise the call goes on to
    // PlanEventLists.
    if (added.Refusal && CurrentOf(document, map).Readable)
        return Refused(text, map, *added.Refusal);
    return PlanEventLists(document, {map, text, added.Lists, added.Origins}, name);
}

// Shared by the three change functions: the member pointer picks the list, and its element type
// must be that of the event.
template <typename T>
TEventListPlan PlanChange(const TEditorDocument& document, int map, int index, const T& event,
                          std::vector<T> TEventLists::*list, const char* kind,
                          const TMapNamer& name) {
    const QString text = QStringLiteral("Change %1").arg(QLatin1String(kind));
    TEventLists lists = ListsOf(CurrentOf(document, map).Objects);
    std::vector<T>& events = lists.*list;
    if (!CurrentOf(document, map).Readable) // the plan says why
        return PlanEventLists(document, {map, text, lists, {}}, name);
    // Numbered as the Events page numbers them: warps from 0, the others from 1.
    const int number = std::is_same_v<T, TWarp> ? index : index + 1;
    // Tested before the cast to size_t, which would make a huge number of -1. In a map with three
    // signs and three warps, index 3 is refused as "sign 4" or as "warp 3".
    if (index < 0 || index >= int(events.size()))
        return Refused(text, map,
                       QStringLiteral("%1 has no %2 %3.")
                           .arg(NameOf(name, map), QLatin1String(kind).toString().toLower())
                           .arg(number));
    // The event is replaced in its own place and no other moves, so the plan can be given
    // SameOrigins.
    events[size_t(index)] = event;
    return PlanEventLists(document, {map, text, lists, SameOrigins(lists)}, name);
}

} // namespace

TMapObjects EventsOf(const TEditorDocument& document, int map) {
    return CurrentOf(document, map).Objects;
}

TEventListPlan PlanWarpChange(const TEditorDocument& document, int map, int index,
                              const TWarp& warp, const TMapNamer& name) {
    return PlanChange(document, map, index, warp, &TEventLists::Warps, "Warp", name);
}

TEventListPlan PlanSignChange(const TEditorDocument& document, int map, int index,
                              const TSign& sign, const TMapNamer& name) {
    return PlanChange(document, map, index, sign, &TEventLists::Signs, "Sign", name);
}

TEventListPlan PlanObjectChange(const TEditorDocument& document, int map, int index,
                                const TMapObject& object, const TMapNamer& name) {
    return PlanChange(document, map, index, object, &TEventLists::Objects, "Object", name);
}

TEventListPlan PlanAddEvent(const TEditorDocument& document, int map, TEventKind kind, QPoint near,
                            const TMapNamer& name) {
    // Read once, so that the lists and the size handed to AddEvent belong to the same reading.
    const TCurrent now = CurrentOf(document, map);
    return PlanAdded(document, map, QStringLiteral("Add %1").arg(QLatin1String(KindName(kind))),
                     AddEvent(ListsOf(now.Objects), kind, now.Header.Width, now.Header.Height, near,
                              NameOf(name, map)),
                     name);
}

// index is not tested here; a refusal by RemoveEvent comes back through PlanAdded.
TEventListPlan PlanRemoveEvent(const TEditorDocument& document, int map, TEventKind kind, int index,
                               const TMapNamer& name) {
    return PlanAdded(document, map, QStringLiteral("Remove %1").arg(QLatin1String(KindName(kind))),
                     RemoveEvent(ListsOf(CurrentOf(document, map).Objects), kind, index), name);
}

TEventListPlan PlanEventCounts(const TEditorDocument& document, int map, int warps, int signs,
                               int objects, QPoint near, const TMapNamer& name) {
    const TCurrent now = CurrentOf(document, map);
    return PlanAdded(document, map, QStringLiteral("Reconstruct Events"),
                     SetEventCounts(ListsOf(now.Objects), warps, signs, objects, now.Header.Width,
                                    now.Header.Height, near, NameOf(name, map)),
                     name);
}

TEventListPlan PlanPasteEvents(const TEditorDocument& document, int map, const TEventLists& pasted,
                               const TMapNamer& name) {
    const TCurrent now = CurrentOf(document, map);
    return PlanAdded(document, map, QStringLiteral("Paste Events"),
                     PasteEvents(ListsOf(now.Objects), pasted, now.Header.Width, now.Header.Height,
                                 NameOf(name, map)),
                     name);
}

int EventCount(const TMapObjects& objects, TEventKind kind) {
    switch (kind) {
    case TEventKind::Warp:
        return int(objects.Warps.size());
    case TEventKind::Sign:
        return int(objects.Signs.size());
    case TEventKind::Object:
        break;
    }
    return int(objects.Objects.size());
}

// index must be a valid place in the list of that kind, as the list is indexed without a test.
QPoint EventStep(const TMapObjects& objects, TEventKind kind, int index) {
    switch (kind) {
    case TEventKind::Warp: {
        const TWarp& w = objects.Warps[size_t(index)];
        return QPoint(w.X, w.Y);
    }
    case TEventKind::Sign: {
        const TSign& s = objects.Signs[size_t(index)];
        return QPoint(s.X, s.Y);
    }
    case TEventKind::Object:
        break;
    }
    const TMapObject& o = objects.Objects[size_t(index)];
    return QPoint(o.X, o.Y);
}

// The new lists are built from objects, not from a fresh reading, so objects must still match the
// image: an event changed there since would be planned back to its old values.
TEventMoveResult MoveEvent(TEditorDocument& document, TEditView& view, const TMapObjects& objects,
                           TEventKind kind, int index, QPoint to) {
    TEventMoveResult result;
    if (!document.Rom)
        return result;
    result.Refusal =
        EventPositionProblem(document.Rom->Size(), objects, kind, index, to.x(), to.y());
    // The refusal has to be tested first, because EventStep may only be called for an event that
    // exists. A move to the step the event already stands on ends here too, with neither edit nor
    // refusal, so no empty edit reaches the history.
    if (result.Refusal || EventStep(objects, kind, index) == to)
        return result;
    TEventLists lists = ListsOf(objects);
    switch (kind) {
    case TEventKind::Warp:
        // The position has passed EventPositionProblem by now, so the casts to a byte come after
        // the check.
        lists.Warps[size_t(index)].X = uint8_t(to.x());
        lists.Warps[size_t(index)].Y = uint8_t(to.y());
        break;
    case TEventKind::Sign:
        lists.Signs[size_t(index)].X = uint8_t(to.x());
        lists.Signs[size_t(index)].Y = uint8_t(to.y());
        break;
    case TEventKind::Object:
        // Not cast to a byte like the others: an object's position may be negative, left of or
        // above the map.
        lists.Objects[size_t(index)].X = to.x();
        lists.Objects[size_t(index)].Y = to.y();
        break;
    }
    const TEventListPlan plan = PlanEventLists(
        document, {objects.MapIndex, QStringLiteral("Event Move"), lists, SameOrigins(lists)});
    if (plan.IsRefused()) {
        result.Refusal = plan.Refusal;
        return result;
    }
    result.Edit = ApplyStructuralEdit(document, view, plan);
    return result;
}
