/*
 * Builds edited copies of a map's event lists: one event added, several pasted, one removed, or
 * the numbers of each kind set. Each edit starts from SameOrigins and changes a list together with
 * its origins, so entry i of the origins tells which old event now stands at i, and -1 marks a new
 * one. New events take their step from FreeStep, and signs and objects their text from SignTextFor
 * or ObjectTextFor. A set Refusal can come with lists that are already partly edited, so it has to
 * be checked before they are used.
 */
#include "NewEvents.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace {

// A person who stays where they stand keeps the direction their range byte
// gives; $D0 faces down.
constexpr uint8_t StaysMovement = 0xFF;
constexpr uint8_t FacingDown = 0xD0;
constexpr uint8_t FirstSprite = 1;

using TSteps = std::set<std::pair<int, int>>;

// Puts the steps of all three kinds in one set, so that a new event keeps off a step whatever kind
// of event stands there.
TSteps TakenSteps(const TEventLists& lists) {
    TSteps taken;
    for (const TWarp& w : lists.Warps)
        taken.insert({w.X, w.Y});
    for (const TSign& s : lists.Signs)
        taken.insert({s.X, s.Y});
    for (const TMapObject& o : lists.Objects)
        taken.insert({o.X, o.Y});
    return taken;
}

// Scans the whole map for the smallest squared distance. Only a strictly smaller one replaces the
// best, so a tie goes to the upper row, then to the left column: with (5, 5) taken, near (5, 5)
// gives (5, 4) and not (4, 5).
std::optional<QPoint> FreeStep(const TSteps& taken, int width, int height, QPoint near) {
    const int X = 2 * width, Y = 2 * height;
    // A map without steps must leave here, since std::clamp needs an upper bound that is not below
    // the lower one.
    if (X < 1 || Y < 1)
        return std::nullopt;
    // A point off the map is measured from the closest step on it: on a map of 10 x 9 blocks, (30,
    // -2) becomes (19, 0).
    const QPoint at(std::clamp(near.x(), 0, X - 1), std::clamp(near.y(), 0, Y - 1));
    std::optional<QPoint> best;
    long long bestDistance = 0;
    for (int y = 0; y < Y; ++y)
        for (int x = 0; x < X; ++x) {
            if (taken.count({x, y}))
                continue;
            const long long dx = x - at.x(), dy = y - at.y(), d = dx * dx + dy * dy;
            if (!best || d < bestDistance)
                best = QPoint(x, y), bestDistance = d;
        }
    return best;
}

QString NoFreeStep(const QString& name) {
    return QStringLiteral("%1 has no free step for another event: one stands on every step.")
        .arg(name);
}

QString NoSignText(const QString& name, int objects) {
    return QStringLiteral("%1 has no text a new sign could show: a sign's text id must be greater "
                          "than the number of objects (%2), and the map's events name no text "
                          "past it.")
        .arg(name)
        .arg(objects);
}

QString NoObjectText(const QString& name) {
    return QStringLiteral("%1 has no text a new object could say: none of its events names a "
                          "text.")
        .arg(name);
}

} // namespace

std::optional<QPoint> FreeStepNear(const TEventLists& lists, int width, int height, QPoint near) {
    return FreeStep(TakenSteps(lists), width, height, near);
}

// Gives 0 when there are no signs or objects, or when none names a text; the callers read that as
// no id to hand out.
int HighestTextId(const TEventLists& lists) {
    int highest = 0;
    for (const TSign& s : lists.Signs)
        highest = std::max<int>(highest, s.Text);
    for (const TMapObject& o : lists.Objects)
        highest = std::max<int>(highest, o.Text);
    return highest;
}

std::optional<uint8_t> SignTextFor(const TEventLists& lists) {
    const int objects = int(lists.Objects.size()), highest = HighestTextId(lists);
    // With 3 objects and a last sign of text 5, the new sign shows 5 too. If the last sign's text
    // were 2, an object's id, the highest id would be taken instead, provided it is 4 or more.
    if (!lists.Signs.empty() && lists.Signs.back().Text > objects)
        return lists.Signs.back().Text;
    if (highest > objects)
        return uint8_t(highest);
    return std::nullopt;
}

std::optional<uint8_t> ObjectTextFor(const TEventLists& lists, int objectCount) {
    // The count includes the object to be added, so an id equal to it still passes: with a count
    // of 3 a last text of 3 is reused, while 7 falls back to 1.
    if (!lists.Objects.empty() && lists.Objects.back().Text <= objectCount)
        return lists.Objects.back().Text;
    if (HighestTextId(lists) >= 1)
        return uint8_t(1);
    return std::nullopt;
}

// Numbers each list from 0 up: three warps give 0, 1, 2.
TEventOrigins SameOrigins(const TEventLists& lists) {
    TEventOrigins origins;
    const auto same = [](std::vector<int>& o, size_t n) {
        o.resize(n);
        std::iota(o.begin(), o.end(), 0);
    };
    same(origins.Warps, lists.Warps.size());
    same(origins.Signs, lists.Signs.size());
    same(origins.Objects, lists.Objects.size());
    return origins;
}

// Appends to a copy, so the events already there keep their indexes. Index is the list's size
// before the append and stays -1 on a refusal.
TEventAdded AddEvent(const TEventLists& lists, TEventKind kind, int width, int height, QPoint near,
                     const QString& name) {
    TEventAdded added;
    added.Lists = lists;
    added.Origins = SameOrigins(lists);
    const std::optional<QPoint> step = FreeStepNear(lists, width, height, near);
    if (!step) {
        added.Refusal = NoFreeStep(name);
        return added;
    }
    TEventLists& l = added.Lists;
    switch (kind) {
    case TEventKind::Warp: {
        TWarp w;
        w.X = uint8_t(step->x()), w.Y = uint8_t(step->y());
        w.DestMap = PreviousMapWarp;
        w.DestWarp = 0;
        added.Index = int(l.Warps.size());
        l.Warps.push_back(w);
        added.Origins.Warps.push_back(-1);
        break;
    }
    case TEventKind::Sign: {
        const std::optional<uint8_t> text = SignTextFor(l);
        if (!text) {
            added.Refusal = NoSignText(name, int(l.Objects.size()));
            return added;
        }
        TSign s;
        s.X = uint8_t(step->x()), s.Y = uint8_t(step->y()), s.Text = *text;
        added.Index = int(l.Signs.size());
        l.Signs.push_back(s);
        added.Origins.Signs.push_back(-1);
        break;
    }
    case TEventKind::Object: {
        // The + 1 counts the new object itself, which raises the range of object texts by one.
        const std::optional<uint8_t> text = ObjectTextFor(l, int(l.Objects.size()) + 1);
        if (!text) {
            added.Refusal = NoObjectText(name);
            return added;
        }
        TMapObject o;
        o.Sprite = l.Objects.empty() ? FirstSprite : l.Objects.back().Sprite;
        o.X = step->x(), o.Y = step->y();
        o.Movement = StaysMovement;
        o.Range = FacingDown;
        o = WithText(o, *text);
        added.Index = int(l.Objects.size());
        l.Objects.push_back(o);
        added.Origins.Objects.push_back(-1);
        break;
    }
    }
    return added;
}

TEventAdded PasteEvents(const TEventLists& lists, const TEventLists& pasted, int width, int height,
                        const QString& name) {
    TEventAdded added;
    added.Lists = lists;
    added.Origins = SameOrigins(lists);
    TEventLists& l = added.Lists;
    // Grows with each event placed below, so pasted events keep off each other's steps as well as
    // those of the map's own events.
    TSteps taken = TakenSteps(lists);
    // Measured before the paste: an id that a pasted event brings from elsewhere says nothing
    // about the texts this map has, so it must not raise the limit.
    const int highest = HighestTextId(lists);
    // The number after the whole paste, so that each object and sign is checked against the final
    // count and not one that still grows.
    const int objects = int(lists.Objects.size() + pasted.Objects.size());
    const auto place = [&](int x, int y) -> std::optional<QPoint> {
        const bool onMap = x >= 0 && y >= 0 && x < 2 * width && y < 2 * height;
        // The event's own step is used only when it is on the map and free. The step returned is
        // marked as taken at once, and a failure sets Refusal here, so the loops need only return.
        const std::optional<QPoint> step =
            onMap && !taken.count({x, y}) ? QPoint(x, y) : FreeStep(taken, width, height, {x, y});
        if (step)
            taken.insert({step->x(), step->y()});
        else
            added.Refusal = NoFreeStep(name);
        return step;
    };
    for (const TWarp& w : pasted.Warps) {
        const auto step = place(w.X, w.Y);
        if (!step)
            return added;
        TWarp copy = w;
        copy.X = uint8_t(step->x()), copy.Y = uint8_t(step->y());
        l.Warps.push_back(copy);
        added.Origins.Warps.push_back(-1);
    }
    // Objects before signs: a sign's text follows from the number of objects.
    for (const TMapObject& o : pasted.Objects) {
        const auto step = place(o.X, o.Y);
        if (!step)
            return added;
        TMapObject copy = o;
        copy.X = step->x(), copy.Y = step->y();
        // With 4 objects in the end and a highest id of 6, text 3 is kept and 5 replaced. With a
        // highest id of 2, text 3 is replaced too, since none of the map's events names it.
        if (copy.Text < 1 || copy.Text > std::min(objects, highest)) {
            const std::optional<uint8_t> text = ObjectTextFor(lists, objects);
            if (!text) {
                added.Refusal = NoObjectText(name);
                return added;
            }
            copy = WithText(copy, *text);
        }
        l.Objects.push_back(copy);
        added.Origins.Objects.push_back(-1);
    }
    for (const TSign& s : pasted.Signs) {
        const auto step = place(s.X, s.Y);
        if (!step)
            return added;
        TSign copy = s;
        copy.X = uint8_t(step->x()), copy.Y = uint8_t(step->y());
        // The kept range is the one above the objects: with 4 objects and a highest id of 6, a
        // sign keeps 5 or 6 and loses 4 or 7.
        if (copy.Text <= objects || copy.Text > highest) {
            TEventLists known = lists;
            // SignTextFor compares with the size of this list, so it must hold the pasted objects
            // too. The signs stay the map's own, so the last sign asked is never a pasted one.
            known.Objects = l.Objects;
            const std::optional<uint8_t> text = SignTextFor(known);
            if (!text) {
                added.Refusal = NoSignText(name, objects);
                return added;
            }
            copy.Text = *text;
        }
        l.Signs.push_back(copy);
        added.Origins.Signs.push_back(-1);
    }
    return added;
}

TEventAdded RemoveEvent(const TEventLists& lists, TEventKind kind, int index) {
    TEventAdded removed;
    removed.Lists = lists;
    removed.Origins = SameOrigins(lists);
    // Erases the same index from both vectors to keep them matched: removing sign 1 of three
    // leaves the origins 0, 2. An index outside the list changes nothing and ends in the refusal
    // below.
    const auto drop = [&](auto& list, std::vector<int>& origins) {
        if (index < 0 || index >= int(list.size()))
            return false;
        list.erase(list.begin() + index);
        origins.erase(origins.begin() + index);
        return true;
    };
    bool done = false;
    switch (kind) {
    case TEventKind::Warp:
        done = drop(removed.Lists.Warps, removed.Origins.Warps);
        break;
    case TEventKind::Sign:
        done = drop(removed.Lists.Signs, removed.Origins.Signs);
        break;
    case TEventKind::Object:
        done = drop(removed.Lists.Objects, removed.Origins.Objects);
        break;
    }
    if (!done)
        removed.Refusal = QStringLiteral("There is no such event to remove.");
    return removed;
}

TEventAdded SetEventCounts(const TEventLists& lists, int warps, int signs, int objects, int width,
                           int height, QPoint near, const QString& name) {
    TEventAdded set;
    set.Lists = lists;
    set.Origins = SameOrigins(lists);
    TEventLists& l = set.Lists;
    // A negative count empties the list; a count at or above the size leaves it for the loop that
    // adds.
    const auto cut = [](auto& list, std::vector<int>& origins, int count) {
        if (count < int(list.size())) {
            list.resize(size_t(std::max(count, 0)));
            origins.resize(list.size());
        }
    };
    // All three lists are cut before anything is added, so new events can use the steps of removed
    // ones, and sign texts are chosen against the reduced number of objects.
    cut(l.Warps, set.Origins.Warps, warps);
    cut(l.Signs, set.Origins.Signs, signs);
    cut(l.Objects, set.Origins.Objects, objects);
    // Past the game's limit one more is enough for the plan to refuse it.
    warps = std::min(warps, MaxWarps + 1);
    signs = std::min(signs, MaxSigns + 1);
    objects = std::min(objects, MaxObjects + 1);
    // Objects first: a new sign's text follows from their number.
    const std::pair<TEventKind, int> counts[] = {
        {TEventKind::Object, objects}, {TEventKind::Warp, warps}, {TEventKind::Sign, signs}};
    for (const auto& [kind, count] : counts) {
        std::vector<int>& origins = kind == TEventKind::Warp   ? set.Origins.Warps
                                    : kind == TEventKind::Sign ? set.Origins.Signs
                                                               : set.Origins.Objects;
        // The origins are as long as their list and grow with it, so their size serves as the
        // number of events.
        while (int(origins.size()) < count) {
            // Passing the lists built so far lets each new event avoid the steps of those before
            // it. The origins it returns count from those lists, not from the ones given, so they
            // are dropped and -1 is appended instead.
            TEventAdded one = AddEvent(l, kind, width, height, near, name);
            if (one.Refusal) {
                set.Refusal = one.Refusal;
                return set;
            }
            l = std::move(one.Lists);
            origins.push_back(-1);
        }
    }
    return set;
}
