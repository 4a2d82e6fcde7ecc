/*
 * Turns a change of a map's warps, signs and objects into a plan of byte writes, or a refusal with
 * its reason. A planner reads the old lists from the image layout, matches new events to old ones,
 * checks limits and ids, then writes to a draft whose differences become the plan. The origins
 * matched early steer the text id rules, the dungeon spots and the warnings, so they must be there
 * before those steps. The overlap check comes last because it looks at what the other steps wrote.
 */
#include "EventLists.h"

#include "EditorDocument.h"
#include "GameSpots.h"
#include "MapLayout.h"
#include "MapLoad.h"
#include "WarpArrival.h"

#include <algorithm>
#include <set>

// ---- Records ----

TEventLists ListsOf(const TMapObjects& objects) {
    return {objects.Warps, objects.Signs, objects.Objects};
}

// Y comes before X, and the destination warp before its map: a warp at X 3, Y 7 to warp 1 of map
// 40 gives 7, 3, 1, 40.
std::array<uint8_t, 4> WarpRecord(const TWarp& w) { return {w.Y, w.X, w.DestWarp, w.DestMap}; }

std::array<uint8_t, 3> SignRecord(const TSign& s) { return {s.Y, s.X, s.Text}; }

// The text byte decides the length: 8 bytes for a trainer, 7 for an item, 6 for a person.
// Positions are cut to a byte after the bias is added, so CheckValues must run before a record is
// written.
std::vector<uint8_t> ObjectRecord(const TMapObject& o) {
    // The low six bits come from Text and the rest from TextByte: TextByte 133 with Text 7 gives
    // 128 + 7 = 135.
    const uint8_t text = uint8_t((o.TextByte & ~TextIdMask) | (o.Text & TextIdMask));
    std::vector<uint8_t> r = {o.Sprite,
                              uint8_t(o.Y + ObjectPositionBias),
                              uint8_t(o.X + ObjectPositionBias),
                              o.Movement,
                              o.Range,
                              text};
    // The trainer bit is tested first, so a byte with both bits gets a trainer's two bytes. An
    // empty optional is written as 0, since a missing byte would shift what is stored after the
    // record.
    if (text & TrainerTextBit) {
        r.push_back(o.TrainerClass.value_or(0));
        r.push_back(o.TrainerNumber.value_or(0));
    } else if (text & ItemTextBit) {
        r.push_back(o.Item.value_or(0));
    }
    return r;
}

namespace {

// Compared by stored bytes and in order, as events are referred to by number. The size test must
// come first, since std::equal reads b for the whole length of a.
template <typename T, typename Record>
bool SameList(const std::vector<T>& a, const std::vector<T>& b, Record record) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](auto& x, auto& y) {
               return record(x) == record(y);
           });
}

} // namespace

bool SameRecords(const TEventLists& a, const TEventLists& b) {
    return SameList(a.Warps, b.Warps, WarpRecord) && SameList(a.Signs, b.Signs, SignRecord) &&
           SameList(a.Objects, b.Objects, ObjectRecord);
}

// Two warps, a sign and a person take 1 + (1 + 8) + (1 + 3) + (1 + 6) = 21 bytes before the two
// arrival entries. Those stay last, in the order of the warps, because Place may cut them off the
// end.
std::vector<uint8_t> ObjectDataBytes(uint8_t border, const TEventLists& lists, int width) {
    std::vector<uint8_t> bytes = {border, uint8_t(lists.Warps.size())};
    for (const TWarp& w : lists.Warps) {
        const auto r = WarpRecord(w);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    bytes.push_back(uint8_t(lists.Signs.size()));
    for (const TSign& s : lists.Signs) {
        const auto r = SignRecord(s);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    bytes.push_back(uint8_t(lists.Objects.size()));
    for (const TMapObject& o : lists.Objects) {
        const auto r = ObjectRecord(o);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    for (const TWarp& w : lists.Warps) {
        const auto entry = ArrivalEntry(width, w.Y, w.X);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    return bytes;
}

TObjectKind KindOf(const TMapObject& o) {
    return o.IsTrainer() ? TObjectKind::Trainer
           : o.IsItem()  ? TObjectKind::Item
                         : TObjectKind::Person;
}

// Asking for the kind the object already has returns it untouched, so its class, number or item
// stays. Otherwise the old bits and extra values are dropped first: a trainer made an item loses
// class and number and gets item 0.
TMapObject WithKind(TMapObject o, TObjectKind kind) {
    if (kind == KindOf(o))
        return o;
    o.TextByte = uint8_t(o.Text & TextIdMask);
    o.TrainerClass.reset();
    o.TrainerNumber.reset();
    o.Item.reset();
    if (kind == TObjectKind::Trainer) {
        o.TextByte |= TrainerTextBit;
        o.TrainerClass = 0;
        o.TrainerNumber = 0;
    } else if (kind == TObjectKind::Item) {
        o.TextByte |= ItemTextBit;
        o.Item = 0;
    }
    return o;
}

TMapObject WithText(TMapObject o, uint8_t text) {
    o.Text = uint8_t(text & TextIdMask);
    o.TextByte = uint8_t((o.TextByte & ~TextIdMask) | o.Text);
    return o;
}

namespace {

// Three passes from the surest match to the weakest; used keeps two new events from sharing an
// origin. Before A, B, C and after A, C gives 0, 2. Before A, B and after N, A, B gives -1, 0, 1.
// Before A, B and after A, D gives 0, 1, as D is taken for B changed.
template <typename T, typename Record>
std::vector<int> Match(const std::vector<T>& before, const std::vector<T>& after, Record record) {
    std::vector<int> origin(after.size(), -1);
    std::vector<bool> used(before.size(), false);
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        if (record(after[i]) == record(before[i]))
            origin[i] = int(i), used[i] = true;
    for (size_t i = 0; i < after.size(); ++i)
        for (size_t j = 0; origin[i] < 0 && j < before.size(); ++j)
            if (!used[j] && record(after[i]) == record(before[j]))
                origin[i] = int(j), used[j] = true;
    // This pass must be last: run earlier, it could claim an old event for a changed one although
    // an equal record further on is that event moved.
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        if (origin[i] < 0 && !used[i])
            origin[i] = int(i), used[i] = true;
    return origin;
}

} // namespace

TEventOrigins MatchOrigins(const TEventLists& before, const TEventLists& after) {
    return {Match(before.Warps, after.Warps, WarpRecord),
            Match(before.Signs, after.Signs, SignRecord),
            Match(before.Objects, after.Objects, ObjectRecord)};
}

QStringList LeftReferenceLines(const TEventListPlan& plan, const TMapNamer& name) {
    QStringList lines;
    for (const TWarpReference& r : plan.LeftWarpReferences)
        lines << r.Text(name);
    for (const TToggleEntry& e : plan.LeftToggleEntries)
        lines << e.Text();
    return lines;
}

// ---- The plan ----

namespace {

QString Hex(int64_t value, int digits = 2) {
    return QStringLiteral("$%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

QString Bytes(int64_t count) {
    return count == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(count);
}

class TEventListPlanner {
public:
    TEventListPlanner(const TEditorDocument& document, const TEventListRequest& request,
                      const TMapNamer& name)
        : Document(document), Request(request), Name(name ? name : TMapNamer(PlainMapName)),
          Draft(document) {}

    TEventListPlan Run();

private:
    struct TRefused {};
    // Leaves by an exception so that a check inside any step ends the whole run; Run catches it.
    // TRefused carries nothing, as the reason is already in the plan.
    [[noreturn]] void Refuse(const QString& why) {
        Plan.Refusal = why;
        throw TRefused{};
    }
    QString CannotBe() const {
        return QStringLiteral("%1's events cannot be changed so: ").arg(Name(Request.Map));
    }
    // Map numbers with one header change together, so steps that tell this map's events from other
    // maps' ask this rather than compare with Request.Map.
    bool IsThisMap(int map) const {
        return std::find(Aliases.begin(), Aliases.end(), map) != Aliases.end();
    }
    void Write(int32_t offset, const std::vector<uint8_t>& bytes) {
        if (!Draft.Write(offset, bytes))
            Refuse(
                QStringLiteral("%1's data lies partly outside the file.").arg(Name(Request.Map)));
    }

    void CheckLimits();
    void CheckValues();
    void CheckTextIds();
    void Place();
    void MoveDungeonSpots();
    void FindLeftReferences();
    void NoteOddEvents();
    void CheckOthersReadAsBefore();
    std::vector<TByteRange> InUseNow() const;

    const TEditorDocument& Document;
    const TEventListRequest& Request;
    TMapNamer Name;
    TImageDraft Draft;
    std::shared_ptr<const TImageLayout> Layout;
    TEventListPlan Plan;
    // Points into Layout->Maps, so Layout must be held as long as it is used. It describes the map
    // before the change, even once the draft has been written to.
    const TMapPlace* Own = nullptr;
    std::vector<int> Aliases;
    TEventLists Old;
    // Refers to the caller's request, which must outlive the planner. Request has to stay declared
    // above it, since members are set in order of declaration.
    const TEventLists& New = Request.Lists;
};

void TEventListPlanner::CheckLimits() {
    // A file that holds more already may keep them, but not add to them.
    const struct {
        size_t Count, Before;
        int Max;
        const char* What;
    } limits[] = {{New.Warps.size(), Old.Warps.size(), MaxWarps, "warps"},
                  {New.Signs.size(), Old.Signs.size(), MaxSigns, "signs"},
                  {New.Objects.size(), Old.Objects.size(), MaxObjects, "objects"}};
    // With a limit of 16 objects and 18 in the file, 17 or 18 pass and 19 is refused.
    for (const auto& l : limits)
        if (int(l.Count) > l.Max && l.Count > l.Before)
            Refuse(CannotBe() + QStringLiteral("a map holds at most %1 %2, and it would have %3.")
                                    .arg(l.Max)
                                    .arg(QLatin1String(l.What))
                                    .arg(l.Count));
}

// Warp and sign fields are bytes already, while an object's values can be more than its record
// holds. Unchecked, the casts in ObjectRecord would store something else, such as text id 0 for
// 64.
void TEventListPlanner::CheckValues() {
    for (size_t i = 0; i < New.Objects.size(); ++i) {
        const TMapObject& o = New.Objects[i];
        const int low = -ObjectPositionBias, high = 255 - ObjectPositionBias;
        if (o.X < low || o.X > high || o.Y < low || o.Y > high)
            Refuse(CannotBe() + QStringLiteral("object %1 cannot stand at X: %2, Y: %3: positions "
                                               "of objects lie between %4 and %5.")
                                    .arg(i + 1)
                                    .arg(o.X)
                                    .arg(o.Y)
                                    .arg(low)
                                    .arg(high));
        if (o.Text > TextIdMask)
            Refuse(CannotBe() + QStringLiteral("object %1's text id %2 is more than the %3 an "
                                               "object's text byte holds.")
                                    .arg(i + 1)
                                    .arg(o.Text)
                                    .arg(TextIdMask));
    }
}

// Text ids at most the number of objects are the objects': the game takes a
// sign's id of that range for the object's. An event that broke the rule
// before with the same id may keep it.
void TEventListPlanner::CheckTextIds() {
    // The bound moves with the number of objects, so a change of objects can break an untouched
    // sign. With 3 objects and a sign of id 4, adding a fourth object is refused until the sign
    // has a higher id, because the sign kept the rule before.
    const int count = int(New.Objects.size()), oldCount = int(Old.Objects.size());
    for (size_t i = 0; i < New.Signs.size(); ++i) {
        const TSign& s = New.Signs[i];
        const int o = Plan.Origins.Signs[i];
        const bool before = o >= 0 && Old.Signs[size_t(o)].Text == s.Text && s.Text <= oldCount;
        if (s.Text <= count && !before)
            Refuse(CannotBe() + QStringLiteral("sign %1's text id %2 would be taken for an "
                                               "object's. A sign's text id must be greater than "
                                               "the number of objects, which would be %3.")
                                    .arg(i + 1)
                                    .arg(s.Text)
                                    .arg(count));
    }
    for (size_t i = 0; i < New.Objects.size(); ++i) {
        const TMapObject& object = New.Objects[i];
        const int o = Plan.Origins.Objects[i];
        // Going from 4 objects to 3, an object of id 4 is refused, as it was within the old count;
        // one of id 9 may stay, since it was above 4 already.
        const bool before =
            o >= 0 && Old.Objects[size_t(o)].Text == object.Text && object.Text > oldCount;
        if (object.Text > count && !before)
            Refuse(CannotBe() + QStringLiteral("object %1's text id %2 would be greater than the "
                                               "number of objects, which would be %3. An "
                                               "object's text id must be at most the number of "
                                               "objects.")
                                    .arg(i + 1)
                                    .arg(object.Text)
                                    .arg(count));
    }
}

// The map's header and block array are added so that new object data cannot land on them. Its old
// object data is not, as those bytes may be used again once Place has filled them.
std::vector<TByteRange> TEventListPlanner::InUseNow() const {
    std::vector<TByteRange> ranges = Layout->InUse(Request.Map);
    ranges.push_back(Own->HeaderBytes);
    if (!Own->Blocks.IsEmpty())
        ranges.push_back(Own->Blocks);
    return ranges;
}

// Tries the places from the least change to the most: the same bytes, the same start with more
// bytes after it, then a new start in the bank. The pointer written to the header is two bytes
// without a bank, so another bank is no choice.
void TEventListPlanner::Place() {
    std::vector<uint8_t> bytes = ObjectDataBytes(Own->Events.BorderBlock, New, Own->Header.Width);
    const TByteRange old = Own->Objects;
    // In place only where no other map reads these bytes, nor the map's own
    // header or block array (a malformed file).
    bool shared = !Layout->SharingObjects(Request.Map).empty() || old.Overlaps(Own->HeaderBytes) ||
                  old.Overlaps(Own->Blocks);
    for (const TByteRange& r : Layout->InUse(Request.Map))
        shared = shared || r.Overlaps(old);
    // Without the game's arrival table, whatever follows the people is left
    // alone where the lists fit as they are; moved, they take a table along.
    if (!Own->HasArrivalTable && !Old.Warps.empty()) {
        // The size without the arrival entries, which stand at the end of the bytes. Where that
        // fits, they are cut off, so no table is written over what follows the people.
        const auto bare = int32_t(bytes.size()) - ArrivalEntrySize * int32_t(New.Warps.size());
        const bool fits = !shared && bare <= old.Size();
        if (fits)
            bytes.resize(size_t(bare));
        // Said where it matters: the warps change, or the data is written anew.
        if (!fits || !SameList(Old.Warps, New.Warps, WarpRecord))
            Plan.Warnings << QStringLiteral("%1's warp arrival table is not where the game keeps "
                                            "it (right after the people, one entry a warp): %2")
                                 .arg(Name(Request.Map),
                                      fits ? QStringLiteral("it is left as it is.")
                                           : QStringLiteral("the object data is written anew "
                                                            "with one."));
    }
    const auto size = int32_t(bytes.size());
    Plan.ObjectsBytes = size;
    const std::vector<TByteRange> inUse = InUseNow();
    const TByteRange bank = BankRange(Plan.Bank, int64_t(Draft.Bytes().size()));

    int32_t at = old.Start;
    // Shrinking from 40 bytes to 36 leaves 4 at the end, which are filled only when they join the
    // trailing free run; otherwise they keep their content.
    if (!shared && size <= old.Size()) {
        Plan.Place = TObjectsPlace::InPlace;
        Write(at, bytes);
        const TByteRange left{old.Start + size, old.End};
        if (const auto filler = JoinsTrailingRun(Draft.Bytes(), left))
            Draft.Fill(left, *filler);
    } else {
        // The extra bytes alone: 40 old bytes and 46 new ones give the 6 right after the old data.
        // For shared data the range can be turned round, but grows is false then and the range is
        // not looked at.
        const TByteRange grown{old.End, old.Start + size};
        bool grows = !shared && JoinsTrailingRun(Draft.Bytes(), old) && grown.End <= bank.End;
        for (const TByteRange& r : inUse)
            grows = grows && !r.Overlaps(grown);
        if (grows) {
            Plan.Place = TObjectsPlace::GrownInPlace;
        } else {
            Plan.Place = shared ? TObjectsPlace::CopiedOut : TObjectsPlace::Moved;
            // What is left joins the free space where it can, before room is taken.
            if (!shared)
                if (const auto filler = JoinsTrailingRun(Draft.Bytes(), old))
                    Draft.Fill(old, *filler);
            // Searched after the fill, so bytes just given up can count as free. It is one run or
            // none, and none counts as 0 bytes: 50 needed with 30 free makes 20 missing.
            const auto run = FreeRunOf(Draft.Bytes(), Plan.Bank, inUse);
            const int32_t free = run ? run->Size() : 0;
            if (free < size)
                Refuse(QStringLiteral("There is not enough free space in bank %1 for %2's %3object "
                                      "data of %4: the bank has %5 free, %6 missing.")
                           .arg(Hex(Plan.Bank), Name(Request.Map),
                                shared ? QStringLiteral("own copy of its ") : QString(),
                                Bytes(size), Bytes(free), Bytes(size - free)));
            at = run->Start;
            // The low byte goes first, so $4A12 is stored as $12, $4A. Maps that share only the
            // object data have headers of their own and keep reading the old bytes.
            const uint16_t pointer = BankPointer(at);
            Write(Own->ObjectPointerAt(), {uint8_t(pointer), uint8_t(pointer >> 8)});
            if (shared)
                Plan.Rewritten << QStringLiteral("the object data, in a copy of its own: other "
                                                 "maps share it");
        }
        Write(at, bytes);
    }
    Plan.ObjectsOffset = at;
    Plan.EventsOnly = at == old.Start;
}

// A dungeon warp puts the player down at its spot, which lies at the warp's
// step: a warp moved takes its spot along.
void TEventListPlanner::MoveDungeonSpots() {
    const std::vector<TSpecialSpot> spots = ReadSpecialSpots(Draft.Original());
    const int W = Own->Header.Width;
    // Several list entries can lead to the same spot bytes; the set lets them be written and
    // reported once.
    std::set<int32_t> done;
    for (const TSpecialSpot& s : spots) {
        // The entry names its warp by number, so the warp must still have that number. A
        // renumbered one is left to FindLeftReferences.
        if (s.Kind != TSpotKind::DungeonWarp || !IsThisMap(s.Map) || s.Warp < 0 ||
            s.Warp >= int(New.Warps.size()) || Plan.Origins.Warps[size_t(s.Warp)] != s.Warp ||
            s.Warp >= int(Old.Warps.size()))
            continue;
        const TWarp &was = Old.Warps[size_t(s.Warp)], &now = New.Warps[size_t(s.Warp)];
        // A spot that did not lie on the warp's old step is not moved. The insert stands last in
        // the test, so an offset is marked only when its spot passed the rest.
        if ((was.X == now.X && was.Y == now.Y) || s.X != was.X || s.Y != was.Y || !s.FitsWidth(W) ||
            !done.insert(s.Offset).second)
            continue;
        // A spot cannot follow two warps, so one that another map or warp uses stays. Entries for
        // the same warp under another number of this map do not count.
        const bool others = std::any_of(spots.begin(), spots.end(), [&](const TSpecialSpot& o) {
            return o.Offset == s.Offset && (!IsThisMap(o.Map) || o.Warp != s.Warp);
        });
        if (others) {
            Plan.Warnings << QStringLiteral("%1 serves other warps as well: it is left as it is.")
                                 .arg(s.Name());
            continue;
        }
        const auto spot = SpotBytes(W, now.Y, now.X);
        Write(s.Offset, std::vector<uint8_t>(spot.begin(), spot.end()));
        Plan.Rewritten << s.Name();
    }
}

// References to warps or people whose number now names another, or none.
// Those that named nothing before, and this map's own warps that are
// removed, do not count.
void TEventListPlanner::FindLeftReferences() {
    // An event is kept when the new event at its number has that same number as origin. Removing
    // warp 1 of three gives origins 0, 2: warp 0 is kept, while references to 1 now name another
    // warp and those to 2 name none.
    const auto kept = [](const std::vector<int>& origins, int n) {
        return n >= 0 && n < int(origins.size()) && origins[size_t(n)] == n;
    };
    const auto survives = [&](int warp) {
        return std::find(Plan.Origins.Warps.begin(), Plan.Origins.Warps.end(), warp) !=
               Plan.Origins.Warps.end();
    };
    for (const TWarpReference& r : WarpReferencesTo(*Layout, Draft.Original(), Request.Map)) {
        if (r.Warp >= int(Old.Warps.size()) || kept(Plan.Origins.Warps, r.Warp))
            continue;
        if (r.Kind == TWarpReferenceKind::Warp && IsThisMap(r.Map) && !survives(r.Index))
            continue;
        Plan.LeftWarpReferences.push_back(r);
    }
    // People count from 1 in these entries but from 0 in the origins, hence the step down.
    for (const TToggleEntry& e : ToggleablePeople(*Layout, Draft.Original(), Request.Map))
        if (e.Person >= 1 && e.Person <= int(Old.Objects.size()) &&
            !kept(Plan.Origins.Objects, e.Person - 1))
            Plan.LeftToggleEntries.push_back(e);
}

// What the game accepts but a user may not mean: an event added or changed
// that stands outside the map, a warp to a warp its map does not have.
void TEventListPlanner::NoteOddEvents() {
    // A block is two steps wide and high, so a map 10 blocks wide takes X from 0 to 19.
    const int X = 2 * Own->Header.Width, Y = 2 * Own->Header.Height;
    const auto outside = [&](int x, int y) { return x < 0 || y < 0 || x >= X || y >= Y; };
    const auto note = [&](const QString& what, int x, int y) {
        Plan.Warnings
            << QStringLiteral("%1 stands outside the map (X: %2, Y: %3).").arg(what).arg(x).arg(y);
    };
    for (size_t i = 0; i < New.Warps.size(); ++i) {
        const TWarp& w = New.Warps[i];
        const int o = Plan.Origins.Warps[i];
        if (o >= 0 && WarpRecord(Old.Warps[size_t(o)]) == WarpRecord(w))
            continue;
        if (outside(w.X, w.Y))
            note(QStringLiteral("Warp %1").arg(i), w.X, w.Y);
        if (w.DestMap == PreviousMapWarp || !Layout->IsMap(w.DestMap))
            continue;
        const TMapPlace& dest = Layout->Maps[w.DestMap];
        // Layout still has the old lists, so a warp into this map is measured against the new
        // count. Numbers start at 0: warp 3 needs at least 4 warps.
        const int count =
            IsThisMap(w.DestMap) ? int(New.Warps.size()) : int(dest.Events.Warps.size());
        if (dest.Readable && w.DestWarp >= count)
            Plan.Warnings << QStringLiteral("Warp %1 leads to warp %2 of %3, which has %4.")
                                 .arg(i)
                                 .arg(w.DestWarp)
                                 .arg(Name(w.DestMap), count == 1
                                                           ? QStringLiteral("1 warp")
                                                           : QStringLiteral("%1 warps").arg(count));
    }
    for (size_t i = 0; i < New.Signs.size(); ++i) {
        const TSign& s = New.Signs[i];
        const int o = Plan.Origins.Signs[i];
        if ((o < 0 || SignRecord(Old.Signs[size_t(o)]) != SignRecord(s)) && outside(s.X, s.Y))
            note(QStringLiteral("Sign %1").arg(i + 1), s.X, s.Y);
    }
    for (size_t i = 0; i < New.Objects.size(); ++i) {
        const TMapObject& m = New.Objects[i];
        const int o = Plan.Origins.Objects[i];
        if ((o < 0 || ObjectRecord(Old.Objects[size_t(o)]) != ObjectRecord(m)) && outside(m.X, m.Y))
            note(QStringLiteral("Object %1").arg(i + 1), m.X, m.Y);
    }
}

// Every other map reads as before: its header, block array and object data;
// and the map directory, which says where every map lies, stays as it is.
void TEventListPlanner::CheckOthersReadAsBefore() {
    // The bytes that differ are tested, not the ranges written: an overlap where the values stay
    // the same changes nothing for another map.
    const std::vector<TByteWrite> changed = Draft.Differences();
    for (const TByteRange& table : MapDirectoryTables())
        for (const TByteWrite& w : changed)
            if (table.Overlaps(w.Range()))
                Refuse(CannotBe() + QStringLiteral("its data overlaps the map directory in this "
                                                   "file, which would be damaged."));
    for (const TMapPlace& p : Layout->Maps) {
        if (!p.Readable || IsThisMap(p.Map))
            continue;
        for (const TByteRange& part : {p.HeaderBytes, p.Blocks, p.Objects})
            for (const TByteWrite& w : changed)
                if (part.Overlaps(w.Range()))
                    Refuse(CannotBe() + QStringLiteral("its data overlaps that of %1 in this "
                                                       "file, which would be damaged.")
                                            .arg(Name(p.Map)));
    }
    // Of the map itself only the object data and its pointer change, and
    // every part written holds what was written.
    const TByteRange pointer{Own->ObjectPointerAt(), Own->HeaderBytes.End};
    // The object pointer is left out because moving the data changes it, and the old object range
    // because it may be filled or overwritten.
    const TByteRange kept[] = {{Own->HeaderBytes.Start, pointer.Start}, Own->Blocks};
    bool overlapping = !Draft.WritesStand();
    for (const TByteRange& part : kept)
        for (const TByteWrite& w : changed)
            overlapping = overlapping || part.Overlaps(w.Range());
    if (overlapping)
        Refuse(CannotBe() + QStringLiteral("its data overlaps that of %1 in this file, which "
                                           "would be damaged.")
                                .arg(Name(Request.Map)));
}

// A refusal keeps its reason but drops the writes and notes gathered so far, so no half-made
// change can be applied. Lists equal to the old ones end the run early, with neither writes nor a
// refusal.
TEventListPlan TEventListPlanner::Run() {
    Plan.Text = Request.Text;
    Plan.Map = Request.Map;
    Plan.EventsOnly = true;
    try {
        if (!Document.Rom)
            Refuse(QStringLiteral("No ROM file is open."));
        Layout = SharedImageLayout(Draft.Image(), Document.MapDirectory, Document.Addressing);
        if (!Layout->IsMap(Request.Map))
            Refuse(QStringLiteral("Map %1 has no entry in the map directory.").arg(Request.Map));
        Own = &Layout->Maps[size_t(Request.Map)];
        if (!Own->Readable || !Own->HasSize())
            Refuse(HeaderErrorText);
        // The object data is rebuilt from the lists, so events that could not be read would be
        // lost.
        if (Own->Events.Problem)
            Refuse(CannotBe() +
                   QStringLiteral("they cannot be read whole (%1)").arg(*Own->Events.Problem));
        Aliases = Layout->SameHeader(Request.Map);
        Old = ListsOf(Own->Events);
        Plan.Bank = Own->Bank;
        Plan.ObjectsOffset = Own->Objects.Start;
        Plan.ObjectsBytes = Own->Objects.Size();
        const auto before = FreeRunOf(Draft.Bytes(), Plan.Bank, Layout->InUse());
        Plan.BankFreeBefore = Plan.BankFreeAfter = before ? before->Size() : 0;
        Plan.Origins = Request.Origins.value_or(MatchOrigins(Old, New));
        const auto originsFit = [](const std::vector<int>& origins, size_t count, size_t old) {
            return origins.size() == count &&
                   std::all_of(origins.begin(), origins.end(),
                               [&](int o) { return o >= -1 && o < int(old); });
        };
        // Later steps index by the origins without a check, so lists of a wrong length or with
        // numbers out of range are replaced by matched ones.
        if (!originsFit(Plan.Origins.Warps, New.Warps.size(), Old.Warps.size()) ||
            !originsFit(Plan.Origins.Signs, New.Signs.size(), Old.Signs.size()) ||
            !originsFit(Plan.Origins.Objects, New.Objects.size(), Old.Objects.size()))
            Plan.Origins = MatchOrigins(Old, New);
        // Stands before the checks so that a map which already breaks a rule is not refused when
        // nothing changes.
        if (SameRecords(Old, New))
            return Plan; // nothing to change
        CheckLimits();
        CheckValues();
        CheckTextIds();
        Place();
        MoveDungeonSpots();
        FindLeftReferences();
        NoteOddEvents();
        CheckOthersReadAsBefore();
        // The new object data is counted as used, so that filler values at its end are not taken
        // for free space.
        std::vector<TByteRange> inUse = InUseNow();
        inUse.push_back({Plan.ObjectsOffset, Plan.ObjectsOffset + Plan.ObjectsBytes});
        const auto after = FreeRunOf(Draft.Bytes(), Plan.Bank, inUse);
        Plan.BankFreeAfter = after ? after->Size() : 0;
        Plan.Writes = Draft.Differences();
    } catch (const TRefused&) {
        Plan.Writes.clear();
        Plan.Rewritten.clear();
        Plan.Warnings.clear();
        Plan.LeftWarpReferences.clear();
        Plan.LeftToggleEntries.clear();
    }
    return Plan;
}

} // namespace

TEventListPlan PlanEventLists(const TEditorDocument& document, const TEventListRequest& request,
                              const TMapNamer& name) {
    return TEventListPlanner(document, request, name).Run();
}
