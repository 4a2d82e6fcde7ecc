// A map's events changed as whole lists, on the demo ROM and small built
// ROMs: each property written as exactly its bytes and undone; events added
// and removed, the object data in place, grown where it lies, moved into
// free space or copied out when shared, with its warp arrival table; every
// limit and rule refused with its message; the references by number that a
// change leaves; paste between maps; --apply's lists and its round trip.

#include "data/EventEdits.h"
#include "data/EventJson.h"
#include "data/EventLists.h"
#include "data/GameSpots.h"
#include "data/MapChanges.h"
#include "data/MapInfo.h"
#include "data/MapLayout.h"
#include "data/NewEvents.h"
#include "data/ToggleLocations.h"
#include "data/WarpArrival.h"
#include "fixtures/Bytes.h"
#include "fixtures/MapFixtures.h"
#include "fixtures/StructureFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The demo's maps, by name in messages.
QString DemoName(int map) {
    // Just two maps get names here. Any other number falls through to PlainMapName, which is why
    // the expected messages further down speak of "map 37" and yet of "Pallet Town" and "Route
    // 21".
    switch (map) {
    case 0:
        return QStringLiteral("Pallet Town");
    case 32:
        return QStringLiteral("Route 21");
    default:
        break;
    }
    return PlainMapName(map);
}

TMapPlace PlaceOf(TEditorDocument& doc, int map) {
    // The layout is read from the image again on each call, so the place reflects the bytes as
    // they are now. A TMapPlace taken before an edit keeps its old offsets and serves as the
    // "before" in comparisons.
    return ReadImageLayout(*doc.Rom, doc.MapDirectory, doc.Addressing).Maps[size_t(map)];
}

// The object data the testkit's own writer makes of the lists, for a map
// that wide: what the image must hold afterwards.
std::vector<uint8_t> Expected(uint8_t border, const TEventLists& lists, int width) {
    // The expected bytes come from the testkit's writer and not from the code under test, so an
    // error in the code's own record writing cannot cancel itself out in the comparison.
    TRomBuilder::TObjectData data;
    data.Border = border;
    for (const TWarp& w : lists.Warps)
        data.Warps.push_back({w.Y, w.X, w.DestWarp, w.DestMap});
    for (const TSign& s : lists.Signs)
        data.Signs.push_back({s.Y, s.X, s.Text});
    for (const TMapObject& o : lists.Objects) {
        // Objects are stored with 4 added to both coordinates, y first. A position of -4 becomes 0
        // and 251 becomes 255, which is why objects are limited to that range while warps and
        // signs, stored as they are, take 0 to 255.
        TRomBuilder::TObjectSpec spec{
            o.Sprite, uint8_t(o.Y + 4), uint8_t(o.X + 4), o.Movement, o.Range, o.TextByte, {}};
        // The kind decides the length of the record: a trainer has two bytes after the text byte,
        // an item one, a plain person none. An object that reports itself as a trainer is written
        // as one, whatever its item says.
        if (o.IsTrainer())
            spec.Extra = {*o.TrainerClass, *o.TrainerNumber};
        else if (o.IsItem())
            spec.Extra = {*o.Item};
        data.Objects.push_back(spec);
    }
    // The arrival entries hold a pointer that depends on the width of the map, so the same lists
    // give other bytes for a map of another width. Callers must pass the width of the map whose
    // data they compare.
    data.ArrivalWidth = width;
    return TRomBuilder::ObjectDataBytes(data);
}

// The range is half open: the byte at End is not part of the copy. The result is a copy, so it
// stays as it was when the image is edited later.
std::vector<uint8_t> BytesAt(const std::vector<uint8_t>& image, const TByteRange& r) {
    return {image.begin() + r.Start, image.begin() + r.End};
}

// Which offsets differ between two images.
std::vector<int32_t> Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // The length of the first image bounds the loop, so the second must be at least as long. The
    // callers compare images of one size, or object data whose records keep their lengths.
    std::vector<int32_t> at;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            at.push_back(int32_t(i));
    return at;
}

// Shows maps as the window would, and counts what it is told.
struct TCountingView : TDocumentView {
    using TDocumentView::TDocumentView;
    // The two counters tell apart an edit that touched events alone from one that altered the
    // map's structure. They go on counting through undo and redo, so a test sets them to zero
    // before the step it measures.
    int Events = 0, Structures = 0;
    void EventsChanged() override { ++Events; }
    void MapStructureChanged() override {
        // The count is taken first and the base class still handles the call, so the document
        // reacts as it does with a plain TDocumentView.
        ++Structures;
        TDocumentView::MapStructureChanged();
    }
};

// The images are full copies taken around one edit. They stay valid after undo and redo and can be
// compared byte for byte with what those leave behind.
struct TApplied {
    TEventListPlan Plan;
    std::vector<uint8_t> Before, After;
};

struct DemoEvents : ::testing::Test {
    // The order of the members matters: doc is made from rom, and view holds a reference to doc.
    // The bytes in rom stay as they were built, and the tests hold the image against them after
    // the last undo.
    TRomBuilder rom = BuiltDemo();
    std::unique_ptr<TEditorDocument> doc = DocumentWithMap(rom, 0);
    TCountingView view{*doc};

    TApplied Apply(const TEventListPlan& plan) {
        TApplied a{plan, doc->Rom->Data(), {}};
        // A plan that changes nothing is not applied and pushes no edit, so there is nothing to
        // undo afterwards. A refused plan gives a null edit from ApplyStructuralEdit and pushes
        // nothing either.
        if (plan.ChangesNothing())
            a.After = a.Before;
        else if (auto edit = ApplyStructuralEdit(*doc, view, plan))
            doc->History.Push(edit.release());
        // Read after the push, so that a push which wrote the image a second time with other bytes
        // would show up here.
        a.After = doc->Rom->Data();
        return a;
    }
    TEventLists Lists(int map) { return ListsOf(EventsOf(*doc, map)); }
    // The map's object data as the image holds it is the testkit's for lists.
    void ExpectObjectData(int map, const TEventLists& lists) {
        // Offsets, header and events are all taken from the image as it stands. A map whose object
        // data has moved is therefore found at its new place, through its rewritten pointer.
        const TMapPlace p = PlaceOf(*doc, map);
        EXPECT_TRUE(p.HasArrivalTable);
        EXPECT_FALSE(p.Events.Problem);
        // The lengths are compared along with the bytes: a missing or surplus arrival entry fails
        // even when the records before it agree. The border block comes from the image itself, so
        // this check says nothing about whether it was kept.
        EXPECT_EQ(BytesAt(doc->Rom->Data(), p.Objects),
                  Expected(p.Events.BorderBlock, lists, p.Header.Width));
    }
};

// ---- A property: exactly its bytes ----

TEST_F(DemoEvents, EachPropertyWritesExactlyItsBytesAndUndoes) {
    // Taken before any change. The start of the object data turns the relative offsets of the
    // comparison below into offsets in the file, which holds because these edits leave the data
    // where it is.
    const TMapPlace town = PlaceOf(*doc, 0);
    const TEventLists now = Lists(0);
    // Change works on the full lists, but just the entry at Index goes into the plan. A warp's
    // position is stored twice, in its record and in its arrival entry: one step left costs 2
    // bytes, and one block row down costs 3 because the entry's pointer moves as well.
    const struct {
        const char* What;
        TEventKind Kind;
        int Index;
        void (*Change)(TEventLists& l, int i);
        size_t Bytes; // how many it writes
    } cases[] = {
        {"destination warp as it is", TEventKind::Warp, 1,
         [](TEventLists& l, int i) { l.Warps[size_t(i)].DestWarp = 0; }, 0},
        {"destination map", TEventKind::Warp, 1,
         [](TEventLists& l, int i) { l.Warps[size_t(i)].DestMap = 33; }, 1},
        {"a warp one step left, in its block: its x and its arrival entry's", TEventKind::Warp, 0,
         [](TEventLists& l, int i) { l.Warps[size_t(i)].X = 4; }, 2},
        {"a warp one block row down: y, the entry's pointer and y", TEventKind::Warp, 0,
         [](TEventLists& l, int i) { l.Warps[size_t(i)].Y = 9; }, 3},
        {"sign text", TEventKind::Sign, 0,
         [](TEventLists& l, int i) { l.Signs[size_t(i)].Text = 4; }, 1},
        {"sprite", TEventKind::Object, 0,
         [](TEventLists& l, int i) { l.Objects[size_t(i)].Sprite = 2; }, 1},
        {"movement", TEventKind::Object, 1,
         [](TEventLists& l, int i) { l.Objects[size_t(i)].Movement = 0xFE; }, 1},
        {"range", TEventKind::Object, 1,
         [](TEventLists& l, int i) { l.Objects[size_t(i)].Range = 0xD2; }, 1},
        {"text", TEventKind::Object, 1,
         [](TEventLists& l, int i) { l.Objects[size_t(i)] = WithText(l.Objects[size_t(i)], 1); },
         1},
        {"a person's step", TEventKind::Object, 0,
         [](TEventLists& l, int i) { l.Objects[size_t(i)].X = 3, l.Objects[size_t(i)].Y = 2; }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Starting from the untouched lists is right for every case because the previous one has
        // been undone by then.
        TEventLists changed = now;
        c.Change(changed, c.Index);
        // The conditional picks the planner for the kind and hands it one record. That the other
        // records stay the same is checked through the bytes further down.
        const TEventListPlan plan =
            c.Kind == TEventKind::Warp
                ? PlanWarpChange(*doc, 0, c.Index, changed.Warps[size_t(c.Index)])
            : c.Kind == TEventKind::Sign
                ? PlanSignChange(*doc, 0, c.Index, changed.Signs[size_t(c.Index)])
                : PlanObjectChange(*doc, 0, c.Index, changed.Objects[size_t(c.Index)]);
        ASSERT_FALSE(plan.IsRefused()) << plan.Refusal->toStdString();
        EXPECT_TRUE(plan.EventsOnly);
        // Setting a value to what it already is gives Unchanged, not an in-place write of equal
        // bytes. The first case covers this: the warp's destination is already 0.
        EXPECT_EQ(plan.Place, c.Bytes ? TObjectsPlace::InPlace : TObjectsPlace::Unchanged);
        // The bytes where the testkit's object data of the two lists differ.
        std::vector<int32_t> expected;
        // The border 5 and the width 12 are the town's. Both sides are made with them, so they
        // cancel out, and what differs comes from the changed record and its arrival entry alone.
        for (int32_t at : Changed(Expected(5, now, 12), Expected(5, changed, 12)))
            expected.push_back(town.Objects.Start + at);
        // This checks the table, not the plan: were the number in the table wrong, the byte
        // comparison below could still pass.
        EXPECT_EQ(expected.size(), c.Bytes);
        // Undo and redo of the previous case have also notified the view, so the counts are
        // cleared to measure this one application.
        view.Events = view.Structures = 0;
        const TApplied a = Apply(plan);
        EXPECT_EQ(Changed(a.Before, a.After), expected);
        // An in-place change leaves the header alone, so the view hears that events changed and is
        // not told to treat the map's structure as new.
        EXPECT_EQ(view.Structures, 0);
        EXPECT_EQ(view.Events, c.Bytes ? 1 : 0);
        // Nothing was pushed for an empty change. Going on would call Undo on a history that holds
        // no edit of this case.
        if (!c.Bytes)
            continue;
        ExpectObjectData(0, changed);
        doc->History.Undo();
        EXPECT_EQ(doc->Rom->Data(), a.Before);
        doc->History.Redo();
        EXPECT_EQ(doc->Rom->Data(), a.After);
        // The second undo puts the original bytes back for the next case, whose plan and expected
        // offsets count on them.
        doc->History.Undo();
    }
    EXPECT_EQ(doc->Rom->Data(), rom.Bytes);
}

// Route 21's landing is a dungeon warp's spot too: moved, it takes the spot.
TEST_F(DemoEvents, AWarpMovedTakesItsDungeonSpotAlong) {
    // The record is copied out and changed on its own. Its destination and the rest stay as they
    // were, so the position is the one difference the plan sees.
    TWarp w = Lists(32).Warps[0];
    w.X = 13, w.Y = 8;
    const TApplied a = Apply(PlanWarpChange(*doc, 32, 0, w, DemoName));
    ASSERT_FALSE(a.Plan.IsRefused());
    // The list names what the edit writes besides the object data, here one spot, in the words
    // shown to the user. Warps are numbered from 0 in it.
    EXPECT_EQ(a.Plan.Rewritten, QStringList{"the dungeon warp spot of warp 0"});
    // The spots are read from the image after the edit, so the check covers the bytes themselves
    // and not what the plan says of them.
    const std::vector<TSpecialSpot> spots = ReadSpecialSpots(a.After);
    const auto dungeon = std::find_if(spots.begin(), spots.end(), [](const TSpecialSpot& s) {
        return s.Kind == TSpotKind::DungeonWarp;
    });
    ASSERT_NE(dungeon, spots.end());
    // SpotBytes takes y before x: the warp set to x 13 and y 8 is asked for as 8, 13. The width is
    // needed because the spot holds an address within the map as well as the position.
    const auto expected = SpotBytes(PlaceOf(*doc, 32).Header.Width, 8, 13);
    EXPECT_EQ(BytesAt(a.After, {dungeon->Offset, dungeon->Offset + SpotSize}),
              std::vector<uint8_t>(expected.begin(), expected.end()));
}

// A person made a trainer has a longer record: the object data grows, and
// moves into the free space of the town's bank.
TEST_F(DemoEvents, ARecordOfAnotherLengthMovesTheObjectData) {
    const TMapPlace before = PlaceOf(*doc, 0);
    // The free run is found before the edit, with the ranges the layout has in use kept out of it.
    // Looking for it afterwards would give a later start, since the moved data would then fill the
    // beginning.
    const auto free = FreeRunOf(doc->Rom->Data(), before.Bank,
                                ReadImageLayout(*doc->Rom, doc->MapDirectory).InUse());
    ASSERT_TRUE(free);
    TEventLists lists = Lists(0);
    // WithKind changes a person into a trainer, whose record is two bytes longer. The class and
    // the number are those two bytes and are set afterwards.
    TMapObject o = WithKind(lists.Objects[1], TObjectKind::Trainer);
    o.TrainerClass = 201, o.TrainerNumber = 2;
    lists.Objects[1] = o;
    const TApplied a = Apply(PlanObjectChange(*doc, 0, 1, o));
    ASSERT_FALSE(a.Plan.IsRefused()) << a.Plan.Refusal->toStdString();
    EXPECT_EQ(a.Plan.Place, TObjectsPlace::Moved);
    // Moved data needs a new pointer in the map's header. The edit is therefore more than an
    // events edit, and the view is told once that the structure changed.
    EXPECT_FALSE(a.Plan.EventsOnly);
    EXPECT_EQ(view.Structures, 1);
    // The moved data starts right at the beginning of the free run, and the layout read from the
    // image must find it at the same offset.
    EXPECT_EQ(a.Plan.ObjectsOffset, free->Start);
    EXPECT_EQ(PlaceOf(*doc, 0).Objects.Start, free->Start);
    EXPECT_EQ(doc->MapHeader.ObjectPtr, BankPointer(free->Start)); // the map read again
    ExpectObjectData(0, lists);
    // The old bytes lie inside the bank and stay; they are not free.
    EXPECT_EQ(BytesAt(a.After, before.Objects), BytesAt(a.Before, before.Objects));
    // A move costs more free space than the data itself: a guard of FreeSpaceGuard bytes is
    // counted off too. Growing in place, as tested further down, costs just the added bytes.
    EXPECT_EQ(a.Plan.BankFreeBefore - a.Plan.BankFreeAfter, a.Plan.ObjectsBytes + FreeSpaceGuard);
    doc->History.Undo();
    EXPECT_EQ(doc->Rom->Data(), rom.Bytes);
    // Undo must bring back the header held in the document as well as the image. Otherwise the
    // next edit would work with a pointer to data that is no longer there.
    EXPECT_EQ(doc->MapHeader.ObjectPtr, before.Header.ObjectPtr);
}

// ---- Adding and removing ----

TEST_F(DemoEvents, AddingAndRemovingEachKind) {
    // The plans in the table are all made from the untouched document, before any of them is
    // applied. They stay valid because every case is undone before the next one runs.
    const TEventLists town = Lists(0);
    const struct {
        const char* What;
        int Map;
        TEventListPlan Plan;
        TObjectsPlace Place;
        TEventLists Now;
    } cases[] = {
        {"a warp, at the free step nearest to the one asked for, which a warp holds", 0,
         PlanAddEvent(*doc, 0, TEventKind::Warp, {5, 7}), TObjectsPlace::Moved,
         [&] {
             TEventLists l = town;
             // The expected step comes from the same search the plan uses, which alone would prove
             // little. The next check therefore fixes its distance: the step asked for is taken,
             // so the nearest free one is exactly 1 away.
             const QPoint at = *FreeStepNear(town, 12, 10, {5, 7});
             EXPECT_EQ((at - QPoint(5, 7)).manhattanLength(), 1);
             // A new warp leads to warp 0 of the previous map. These defaults are part of what the
             // test fixes, since the image is compared with this list byte by byte.
             l.Warps.push_back({uint8_t(at.y()), uint8_t(at.x()), 0, PreviousMapWarp, 0});
             return l;
         }()},
        {"a sign, showing the last sign's text", 0, PlanAddEvent(*doc, 0, TEventKind::Sign, {0, 0}),
         TObjectsPlace::Moved,
         [&] {
             TEventLists l = town;
             // Text 3 is what the town's one sign shows. The new sign must have a text the map
             // really has, and 3 is also above the number of objects, 2, as the rule for signs
             // demands.
             l.Signs.push_back({0, 0, 3, 0});
             return l;
         }()},
        {"warp 0 removed: the data stays where it is", 0,
         PlanRemoveEvent(*doc, 0, TEventKind::Warp, 0), TObjectsPlace::InPlace,
         [&] {
             TEventLists l = town;
             // Removing the first warp moves the other one up: what was warp 1 is now warp 0. This
             // shift is why removals report the references that name warps by number.
             l.Warps.erase(l.Warps.begin());
             return l;
         }()},
        {"the sign removed", 0, PlanRemoveEvent(*doc, 0, TEventKind::Sign, 0),
         TObjectsPlace::InPlace,
         [&] {
             TEventLists l = town;
             l.Signs.clear();
             return l;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_FALSE(c.Plan.IsRefused()) << c.Plan.Refusal->toStdString();
        EXPECT_EQ(c.Plan.Place, c.Place);
        const TApplied a = Apply(c.Plan);
        ExpectObjectData(c.Map, c.Now);
        // The pointer in the header is an address within the map's bank, so data placed in another
        // bank could not be reached through it.
        EXPECT_EQ(PlaceOf(*doc, c.Map).Bank, PlaceOf(*doc, c.Map).Objects.Start / BankSize);
        // Every other map reads as before.
        RomImage was = ImageOf(rom);
        // The places of the other maps are taken from both layouts and not assumed equal, so the
        // comparison is of what each map reads, wherever that lies.
        const TImageLayout then = ReadImageLayout(was, doc->MapDirectory);
        const TImageLayout after = ReadImageLayout(*doc->Rom, doc->MapDirectory);
        for (int m : then.DistinctMaps()) {
            // A map that could not be read has no range to compare, and the changed map has its
            // own check above.
            if (m == c.Map || !then.Maps[size_t(m)].Readable)
                continue;
            EXPECT_EQ(BytesAt(a.After, after.Maps[size_t(m)].Objects),
                      BytesAt(a.Before, then.Maps[size_t(m)].Objects))
                << m;
        }
        doc->History.Undo();
        EXPECT_EQ(doc->Rom->Data(), rom.Bytes);
    }
}

// StandardRom's map 1 ends its bank's data: object data put after its block
// array grows where it is, and what a removal leaves joins the free space.
struct LastInBank : ::testing::Test {
    // The lambda builds the ROM before doc is made from it. The header of map 1 is written anew
    // over the standard one, so the standard map directory entry finds it.
    TRomBuilder rom = [] {
        TRomBuilder r = StandardRom();
        TRomBuilder::TMapSpec spec;
        // The 4 by 3 blocks take 12 bytes from 0x4200, up to 0x420C. Object data at 0x4210 lies
        // behind them with nothing after it in the bank, which is what lets it grow where it is.
        spec.Width = 4, spec.Height = 3, spec.DataPtr = 0x4200, spec.ObjectPtr = 0x4210;
        r.PutMapHeader(6, 0x4040, spec);
        TRomBuilder::TObjectData data;
        data.Border = 9;
        data.Warps = {{1, 1, 0, 0}, {3, 2, 0, 0}};
        data.Signs = {{0, 5, 2}};
        // Written in stored form: 4 + 4 and 4 + 1 stand for y 4 and x 1.
        data.Objects = {{1, 4 + 4, 4 + 1, 0xFF, 0xD0, 1, {}}};
        data.ArrivalWidth = 4;
        r.PutObjectData(6, 0x4210, data);
        return r;
    }();
    std::unique_ptr<TEditorDocument> doc = DocumentWithMap(rom, 1);
    TDocumentView view{*doc};
    // Bank 6 begins at 0x18000 in the file and its addresses at 0x4000, so 0x4210 gives 0x18210.
    const int32_t objects = TRomBuilder::Offset(6, 0x4210);
};

TEST_F(LastInBank, GrowsInPlaceAndShrinksIntoTheFreeSpace) {
    const TMapPlace before = PlaceOf(*doc, 1);
    // This plan is looked at and never applied. The removal below is planned from the same image
    // with its two warps, so the sizes of both compare with `before`.
    const TEventListPlan grown = PlanAddEvent(*doc, 1, TEventKind::Warp, {7, 5});
    ASSERT_FALSE(grown.IsRefused()) << grown.Refusal->toStdString();
    EXPECT_EQ(grown.Place, TObjectsPlace::GrownInPlace);
    EXPECT_TRUE(grown.EventsOnly);
    EXPECT_EQ(grown.ObjectsOffset, objects);
    // Four bytes of the warp, four of its arrival entry.
    EXPECT_EQ(grown.ObjectsBytes, before.Objects.Size() + 8);
    // Growing in place takes just the 8 added bytes out of the free run. No further guard is
    // counted off, unlike when the data moves.
    EXPECT_EQ(grown.BankFreeBefore - grown.BankFreeAfter, 8);

    const TEventListPlan shrunk = PlanRemoveEvent(*doc, 1, TEventKind::Warp, 0);
    ASSERT_FALSE(shrunk.IsRefused());
    EXPECT_EQ(shrunk.Place, TObjectsPlace::InPlace);
    EXPECT_EQ(shrunk.BankFreeAfter - shrunk.BankFreeBefore, 8);
    // The edit is not pushed, as undo is not the subject here: the image has been written by the
    // time ApplyStructuralEdit returns.
    auto edit = ApplyStructuralEdit(*doc, view, shrunk);
    ASSERT_TRUE(edit);
    const std::vector<uint8_t>& image = doc->Rom->Data();
    const TMapPlace after = PlaceOf(*doc, 1);
    EXPECT_EQ(after.Objects.End, before.Objects.End - 8);
    // The 8 bytes let go are written as zeros. Were the old tail left there, bytes of the former
    // arrival table would lie in what now counts as free space.
    EXPECT_EQ(BytesAt(image, {after.Objects.End, before.Objects.End}), std::vector<uint8_t>(8, 0));
}

// Object data two maps read: the one changed gets a copy of its own.
TEST(SharedObjects, AreCopiedOutForTheMapChanged) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TObjectData data;
    data.Border = 5;
    data.Warps = {{3, 4, 0, 255}};
    data.Signs = {{2, 2, 1}};
    // Both headers below have width 10. One arrival table can serve two maps only when their
    // widths agree, since its pointers are worked out from the width.
    data.ArrivalWidth = 10;
    const int32_t shared = rom.PutObjectData(6, 0x4080, data);
    TRomBuilder::TMapSpec spec;
    spec.Width = 10, spec.Height = 9, spec.DataPtr = 0x4100, spec.ObjectPtr = 0x4080;
    rom.PutMapHeader(6, 0x4000, spec);
    // The object pointer still holds 0x4080 from the first header, and this is what makes the two
    // maps share their data.
    spec.Width = 10, spec.Height = 9, spec.DataPtr = 0x4100;
    rom.PutMapHeader(6, 0x4040, spec); // map 1: another header, the same data
    auto doc = DocumentWithMap(rom, 0);
    TDocumentView view(*doc);
    // Checks the starting point: without real sharing the plan below would write in place, and the
    // test would show nothing about copying.
    ASSERT_EQ(ReadImageLayout(*doc->Rom, doc->MapDirectory).SharingObjects(0), std::vector<int>{1});
    const std::vector<uint8_t> original = BytesAt(rom.Bytes, PlaceOf(*doc, 1).Objects);

    TSign sign = ListsOf(EventsOf(*doc, 0)).Signs[0];
    // Moving the sign from x 2 to x 7 changes a single byte and would fit where it is. The data is
    // still copied, because writing it there would move the sign on map 1 too.
    sign.X = 7;
    const TEventListPlan plan = PlanSignChange(*doc, 0, 0, sign);
    ASSERT_FALSE(plan.IsRefused()) << plan.Refusal->toStdString();
    EXPECT_EQ(plan.Place, TObjectsPlace::CopiedOut);
    EXPECT_EQ(plan.Rewritten.size(), 1);
    ASSERT_TRUE(ApplyStructuralEdit(*doc, view, plan));
    const TMapPlace own = PlaceOf(*doc, 0), other = PlaceOf(*doc, 1);
    // The changed map gets a new place and the other keeps the shared one with its original bytes.
    // The warp must come along in the copy although just the sign was changed.
    EXPECT_NE(own.Objects.Start, shared);
    EXPECT_EQ(other.Objects.Start, shared);
    EXPECT_EQ(BytesAt(doc->Rom->Data(), other.Objects), original);
    EXPECT_EQ(own.Events.Signs[0].X, 7);
    EXPECT_EQ(own.Events.Warps.size(), 1u);
    EXPECT_TRUE(ReadImageLayout(*doc->Rom, doc->MapDirectory).SharingObjects(0).empty());
}

// ---- Refusals ----

TEST_F(DemoEvents, LimitsAndRulesAreRefusedWithTheirReasons) {
    const TEventLists town = Lists(0);
    // Builds a plan from the town's lists with one thing altered. The lists go in whole, so a
    // change can break a limit that the single-event planners would not reach, such as 33 warps at
    // once.
    const auto with = [&](auto change) {
        TEventLists l = town;
        change(l);
        return PlanEventLists(*doc, {0, QStringLiteral("Test"), l, {}}, DemoName);
    };
    // A bank of bank 6 filled but for a few bytes: StandardRom's map 1 in it.
    TRomBuilder full = StandardRom();
    // Everything after map 1's 12 blocks is filled except the last 40 bytes of bank 6, of which 36
    // count as free. Nine warps need 76 bytes: border and warp count 2, warps 36, the counts of
    // signs and objects 2, arrival entries 36. So 76 - 36 = 40 are missing.
    for (int32_t at = StandardMap1Data + 12; at < 7 * BankSize - 40; ++at)
        full.Bytes[size_t(at)] = 0x11;
    auto fullDoc = DocumentOf(full);
    // These messages number signs and objects from 1 and warps from 0, while the planners take an
    // index from 0. Asking for sign index 1 is therefore answered with "no sign 2".
    const struct {
        TEventListPlan Plan;
        const char* Said;
    } cases[] = {
        {with([](TEventLists& l) { l.Warps.resize(33); }),
         "Pallet Town's events cannot be changed so: a map holds at most 32 warps, and it would "
         "have 33."},
        {with([](TEventLists& l) { l.Signs.resize(17, l.Signs[0]); }),
         "a map holds at most 16 signs, and it would have 17."},
        {with([](TEventLists& l) { l.Objects.resize(17, l.Objects[0]); }),
         "a map holds at most 16 objects, and it would have 17."},
        {with([](TEventLists& l) { l.Signs[0].Text = 2; }),
         "sign 1's text id 2 would be taken for an object's. A sign's text id must be greater "
         "than the number of objects, which would be 2."},
        {with([](TEventLists& l) { l.Objects[0] = WithText(l.Objects[0], 3); }),
         "object 1's text id 3 would be greater than the number of objects, which would be 2. An "
         "object's text id must be at most the number of objects."},
        // The town's sign shows text 3: a third person would take it.
        {PlanAddEvent(*doc, 0, TEventKind::Object, {0, 0}, DemoName),
         "sign 1's text id 3 would be taken for an object's. A sign's text id must be greater "
         "than the number of objects, which would be 3."},
        // The gardener says text 2: alone, she would have a text past the count.
        {PlanRemoveEvent(*doc, 0, TEventKind::Object, 0, DemoName),
         "object 1's text id 2 would be greater than the number of objects, which would be 1."},
        {with([](TEventLists& l) { l.Objects[0].X = 252; }),
         "object 1 cannot stand at X: 252, Y: 11: positions of objects lie between -4 and 251."},
        {PlanAddEvent(*doc, 37, TEventKind::Sign, {0, 0}, DemoName),
         "map 37 has no text a new sign could show"},
        {PlanAddEvent(*doc, 37, TEventKind::Object, {0, 0}, DemoName),
         "map 37 has no text a new object could say: none of its events names a text."},
        {PlanSignChange(*doc, 0, 1, town.Signs[0], DemoName), "Pallet Town has no sign 2."},
        {PlanAddEvent(*doc, 1, TEventKind::Warp, {0, 0}), "There seems be error in map header"},
        {PlanEventCounts(*fullDoc, 1, 9, 0, 0, {0, 0}),
         "There is not enough free space in bank $06 for map 1's object data of 76 bytes: the "
         "bank has 36 bytes free, 40 bytes missing."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said);
        ASSERT_TRUE(c.Plan.IsRefused());
        // The message is searched for a part of it, since the opening words with the map's name
        // are checked in full by the first case.
        EXPECT_TRUE(c.Plan.Refusal->contains(QString::fromUtf8(c.Said)))
            << c.Plan.Refusal->toStdString();
        EXPECT_TRUE(c.Plan.Writes.empty());
        // A refused plan gives no edit and writes nothing, whichever document it came from. That
        // is why the plan made for fullDoc can be tried on doc here.
        EXPECT_FALSE(ApplyStructuralEdit(*doc, view, c.Plan));
    }
    EXPECT_EQ(doc->Rom->Data(), rom.Bytes);
}

// An event that broke the rule before keeps its id through other edits.
TEST(EventRules, WhatBrokeTheRuleBeforeMayStay) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TObjectData data;
    data.Border = 5;
    // With one object a sign's text id must be at least 2, so 1 breaks the rule from the start.
    // The plans below change other things about this map.
    data.Signs = {{2, 2, 1}}; // a person's id, with one person
    data.Objects = {{1, 8, 8, 0xFF, 0xD0, 1, {}}};
    rom.PutObjectData(6, 0x4600, data);
    TRomBuilder::TMapSpec spec;
    spec.Width = 10, spec.Height = 9, spec.DataPtr = 0x4100, spec.ObjectPtr = 0x4600;
    rom.PutMapHeader(6, 0x4000, spec);
    auto doc = DocumentWithMap(rom, 0);
    TMapObject person = ListsOf(EventsOf(*doc, 0)).Objects[0];
    person.Sprite = 4;
    // The plan is not applied, so the sign's plan below starts from the same image.
    EXPECT_FALSE(PlanObjectChange(*doc, 0, 0, person).IsRefused());
    TSign sign = ListsOf(EventsOf(*doc, 0)).Signs[0];
    // A move leaves the text id as it was, and the rule is not held against an id that the edit
    // did not touch.
    sign.X = 9;
    EXPECT_FALSE(PlanSignChange(*doc, 0, 0, sign).IsRefused());
    // 0 is no greater than the one object either. The allowance covers the id that was there, not
    // any id that breaks the rule, so this change is refused.
    sign.Text = 0; // another id that breaks it
    EXPECT_TRUE(PlanSignChange(*doc, 0, 0, sign).IsRefused());
}

// Object data that the game reads from where the map directory lies (a
// malformed file) is not written there: the directory would change.
TEST(EventRules, TheMapDirectoryIsNotWrittenOver) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec spec;
    spec.Width = 2, spec.Height = 2, spec.DataPtr = 0x7F40;
    // Turns the file offset of the bank table into an address in bank 3: the start of the bank is
    // taken off and 0x4000, where banked addresses begin, is added.
    spec.ObjectPtr = uint16_t(RomLocations::MapBankTable - 3 * BankSize + 0x4000); // bank 3
    rom.AddMap(2, 3, 0x7F00, spec, std::vector<uint8_t>(4, 1), 6);
    auto doc = DocumentOf(rom);
    const TEventLists lists = ListsOf(EventsOf(*doc, 2));
    // The table's first byte is read as the border block and its second as the warp count, so the
    // list has entries. The assertion guards the access to the first of them below.
    ASSERT_FALSE(lists.Warps.empty()); // the banks of maps 1 and up, read as warps
    TWarp moved = lists.Warps[0];
    // Any other value will do. At 255 the cast wraps to 0, which is still a change, so the plan
    // has a byte to write and must look at where it lies.
    moved.X = uint8_t(moved.X + 1);
    const TEventListPlan plan = PlanWarpChange(*doc, 2, 0, moved);
    ASSERT_TRUE(plan.IsRefused());
    EXPECT_TRUE(plan.Refusal->contains("its data overlaps the map directory in this file"))
        << plan.Refusal->toStdString();
}

// ---- What names warps and people by number ----

// Object data cut short by the end of the file is refused, named under the
// number asked for, also when another number names the same header.
TEST(EventRules, EventsCutShortAreNamedUnderTheNumberAsked) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec spec;
    // 0x7FFE leaves two bytes before the end of bank $1F, enough for the border block and the warp
    // count. The rest of the object data would lie past the end of the file.
    spec.Width = 2, spec.Height = 2, spec.DataPtr = 0x7F00, spec.ObjectPtr = 0x7FFE;
    rom.PutMapHeader(0x1F, 0x7E00, spec);
    // Both numbers lead to the one header. A reader that handles a header once and remembers the
    // first number would name map 7 in the message for map 8.
    rom.SetMapEntry(7, 0x1F, 0x7E00);
    rom.SetMapEntry(8, 0x1F, 0x7E00);
    auto doc = DocumentOf(rom);
    for (int map : {7, 8}) {
        SCOPED_TRACE(map);
        const TEventListPlan plan =
            PlanEventLists(*doc, {map, QStringLiteral("Add Warp"), {{TWarp{}}, {}, {}}, {}});
        ASSERT_TRUE(plan.IsRefused());
        // Both places in the text take the number asked for: the outer sentence and the reading
        // problem quoted inside it.
        EXPECT_TRUE(plan.Refusal->startsWith(
            QStringLiteral("map %1's events cannot be changed so: they cannot be read whole "
                           "(Object data of map %1 ends at the end of the file")
                .arg(map)))
            << plan.Refusal->toStdString();
    }
}

// A map whose header lies inside its own block array (a malformed file):
// the object data moved for a warp added would take its pointer, two of the
// map's own cells.
TEST(EventRules, TheMapsOwnCellsAreNotWrittenOver) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec spec;
    // The 8 by 8 blocks run from 0x45F8 up to 0x4638, and the header at 0x4600 lies among them.
    // Its object pointer is thus also two cells of the map.
    spec.Width = 8, spec.Height = 8, spec.DataPtr = 0x45F8, spec.ObjectPtr = 0x4700;
    rom.PutMapHeader(6, 0x4600, spec);
    rom.SetMapEntry(5, 6, 0x4600);
    // The empty object data is 4 bytes long: the border block and three counts of 0. A used byte
    // right behind it at 0x4704 leaves no room to grow, so the plan has to move the data and
    // rewrite the pointer.
    rom.Put(TRomBuilder::Offset(6, 0x4704), {0x11}); // the object data cannot grow in place
    auto doc = DocumentOf(rom);
    TEventLists lists = ListsOf(EventsOf(*doc, 5));
    lists.Warps.push_back({});
    const TEventListPlan plan = PlanEventLists(*doc, {5, QStringLiteral("Add Warp"), lists, {}});
    ASSERT_TRUE(plan.IsRefused());
    // Map 5 is named twice, as the map to change and as the one that would be damaged. The overlap
    // check must not leave out the changed map itself.
    EXPECT_EQ(*plan.Refusal, QStringLiteral("map 5's events cannot be changed so: its data "
                                            "overlaps that of map 5 in this file, which would be "
                                            "damaged."));
    EXPECT_TRUE(plan.Writes.empty());
}

TEST_F(DemoEvents, RemovalsListTheReferencesTheyLeave) {
    // Left holds the references that would lead to another event or to none after the edit. They
    // are reported and not mended, so an edit that leaves some is still carried out.
    const struct {
        const char* What;
        TEventListPlan Plan;
        QStringList Left;
    } cases[] = {
        {"the town's first warp: Route 21's names its second",
         PlanRemoveEvent(*doc, 0, TEventKind::Warp, 0, DemoName),
         {"warp 0 of Route 21, to warp 1"}},
        {"the town's second warp",
         PlanRemoveEvent(*doc, 0, TEventKind::Warp, 1, DemoName),
         {"warp 0 of Route 21, to warp 1"}},
        {"Route 21's landing: the town's warp and the dungeon warp list",
         PlanRemoveEvent(*doc, 32, TEventKind::Warp, 0, DemoName),
         {"warp 1 of Pallet Town, to warp 0", "entry 0 of the dungeon warp list, to warp 0"}},
        {"a warp moved names the same warp",
         [&] {
             // The warp keeps its number when it moves, so Route 21's warp still finds it and
             // nothing is listed.
             TWarp w = Lists(0).Warps[1];
             w.X = 18;
             return PlanWarpChange(*doc, 0, 1, w, DemoName);
         }(),
         {}},
        {"the town's sign", PlanRemoveEvent(*doc, 0, TEventKind::Sign, 0, DemoName), {}},
        {"the first person: the gardener on the toggleable list becomes the first",
         [&] {
             // Removing the first person alone is refused, because the second one's text 2 would
             // exceed the count of 1. Here the lists go in with her text set to 1 in the same
             // edit.
             TEventLists l = Lists(0);
             l.Objects.erase(l.Objects.begin());
             l.Objects[0] = WithText(l.Objects[0], 1);
             // The origins give, for each new entry, its index in the old lists. Object {1} says
             // that the person left was the second before; her text has changed, so the plan is
             // told this outright instead of finding it by her bytes.
             return PlanEventLists(
                 *doc, {0, QStringLiteral("Remove Object"), l, TEventOrigins{{0, 1}, {0}, {1}}},
                 DemoName);
         }(),
         {"object 2 (entry 0 of the toggleable-people list)"}},
        {"the two people swapped",
         [&] {
             TEventLists l = Lists(0);
             // The number of people stays the same, yet the toggle entry now names someone else.
             // The empty origins leave it to the plan to recognise the two by their bytes.
             std::swap(l.Objects[0], l.Objects[1]);
             return PlanEventLists(*doc, {0, QStringLiteral("Test"), l, {}}, DemoName);
         }(),
         {"object 2 (entry 0 of the toggleable-people list)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_FALSE(c.Plan.IsRefused()) << c.Plan.Refusal->toStdString();
        EXPECT_EQ(LeftReferenceLines(c.Plan, DemoName), c.Left);
        // The flag must agree with the list of lines, since a caller may ask for just one of the
        // two.
        EXPECT_EQ(c.Plan.LeavesReferences(), !c.Left.isEmpty());
    }
    // Nothing is renumbered: the references keep their bytes.
    const TApplied a = Apply(PlanRemoveEvent(*doc, 32, TEventKind::Warp, 0, DemoName));
    // The offsets are those of the referring bytes in the file. Each must hold the same value
    // after the removal as before it.
    for (const TWarpReference& r : a.Plan.LeftWarpReferences)
        EXPECT_EQ(a.After[size_t(r.Offset)], a.Before[size_t(r.Offset)]);
}

TEST(EventOrigins, MatchedByTheirBytes) {
    // The warps differ in x alone, so a number in a case stands for a whole record and equal
    // numbers mean equal bytes.
    const auto warps = [](std::initializer_list<int> xs) {
        TEventLists l;
        for (int x : xs)
            l.Warps.push_back({0, uint8_t(x), 0, 0, 0});
        return l;
    };
    // Equal bytes count first, and an old entry is used once: of {1, 1, 1} the third finds none
    // left and gets -1, a new event. A record without a match is taken as changed in place if the
    // old one at its index is still unused: 9 in {1, 9, 3} gets 1. In {2, 7} old 1 already went to
    // the 2, so 7 gets -1.
    const struct {
        TEventLists Before, After;
        std::vector<int> Origins;
    } cases[] = {
        {warps({1, 2, 3}), warps({1, 2, 3}), {0, 1, 2}},
        {warps({1, 2, 3}), warps({2, 3}), {1, 2}},       // the first removed
        {warps({1, 2, 3}), warps({1, 9, 3}), {0, 1, 2}}, // the second changed where it is
        {warps({1, 2, 3}), warps({3, 1}), {2, 0}},
        {warps({1, 1}), warps({1, 1, 1}), {0, 1, -1}},
        {warps({1, 2}), warps({2, 7}), {1, -1}}, // the first gone, the second moved up
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchOrigins(c.Before, c.After).Warps, c.Origins);
}

// ---- New events and paste ----

TEST(NewEvents, FreeStepsNearAPoint) {
    TEventLists l;
    l.Warps = {{1, 1, 0, 0, 0}};
    l.Objects = {TMapObject{}};
    // The object stands right of the warp, so from (1, 1) that neighbour is taken too and the
    // search has to pass over both kinds of event.
    l.Objects[0].X = 2, l.Objects[0].Y = 1;
    // Width and height are in blocks of 2 by 2 steps, so a 2 by 2 map has steps 0 to 3 each way.
    // The point (9, -4) is first brought to (3, 0), which is free. From (1, 1) the step (1, 0)
    // wins over others just as near because its row is higher.
    const struct {
        int Width, Height;
        QPoint Near;
        std::optional<QPoint> Free;
    } cases[] = {
        {2, 2, {3, 3}, QPoint(3, 3)},
        {2, 2, {1, 1}, QPoint(1, 0)},  // taken: the nearest, upper row first
        {2, 2, {9, -4}, QPoint(3, 0)}, // outside: from the nearest step of the map
        {1, 1, {0, 0}, QPoint(0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FreeStepNear(l, c.Width, c.Height, c.Near), c.Free);
    TEventLists full;
    // Four signs take the steps (0, 0), (1, 0), (0, 1) and (1, 1), which is every step of a map of
    // one block.
    for (int i = 0; i < 4; ++i)
        full.Signs.push_back({uint8_t(i / 2), uint8_t(i % 2), 1, 0});
    EXPECT_FALSE(FreeStepNear(full, 1, 1, {0, 0}));
    // With no step left the addition is refused with a message instead of placing two events on
    // one step. The name passed in opens the sentence.
    EXPECT_TRUE(AddEvent(full, TEventKind::Warp, 1, 1, {0, 0}, "Here")
                    .Refusal.value_or("")
                    .startsWith("Here has no free step for another event"));
}

TEST_F(DemoEvents, PasteBetweenMapsKeepsAWarpsDestination) {
    TEventLists copied;
    copied.Warps = {Lists(0).Warps[1]}; // to Route 21
    copied.Signs = {Lists(0).Signs[0]}; // text 3, which Route 1 does not have
    // Read before the paste, so that the sign already on the route can be compared with what
    // stands first afterwards.
    const TEventLists route = Lists(12);
    const TApplied a = Apply(PlanPasteEvents(*doc, 12, copied, DemoName));
    ASSERT_FALSE(a.Plan.IsRefused()) << a.Plan.Refusal->toStdString();
    const TEventLists now = Lists(12);
    ASSERT_EQ(now.Warps.size(), 1u);
    // The whole record is compared, so the step and the destination are both kept. The destination
    // is still right on another map, because it names its map outright.
    EXPECT_EQ(WarpRecord(now.Warps[0]), WarpRecord(copied.Warps[0])); // its step is free there
    // Route 1's texts go up to 2, its sign's: the pasted sign shows that one.
    ASSERT_EQ(now.Signs.size(), 2u);
    // Pasted events are added after those already there, so the existing ones keep their numbers
    // and references to them stay true.
    EXPECT_EQ(SignRecord(now.Signs[0]), SignRecord(route.Signs[0]));
    // Text 3 would be valid by the rule but names a text the route does not have, so it is
    // replaced. The sign's position is kept.
    EXPECT_EQ(now.Signs[1].Text, route.Signs[0].Text);
    EXPECT_EQ(now.Signs[1].X, copied.Signs[0].X);
    // The lists were read from the image just now, so this mainly checks that the arrival table
    // and the length agree with the records.
    ExpectObjectData(12, now);
}

// A person pasted keeps its text where the map has it and the rule allows.
TEST(EventPaste, APersonTakesATextTheMapHas) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TObjectData data;
    data.Border = 5;
    // Text 5 leaves room for the paste: with three objects afterwards a sign needs an id above 3.
    // It also tells that the map has texts up to 5, which makes text 2 of the pasted trainer a
    // known one.
    data.Signs = {{2, 2, 5}};
    data.Objects = {{1, 8, 8, 0xFF, 0xD0, 1, {}}};
    rom.PutObjectData(6, 0x4600, data);
    TRomBuilder::TMapSpec spec;
    spec.Width = 10, spec.Height = 9, spec.DataPtr = 0x4100, spec.ObjectPtr = 0x4600;
    rom.PutMapHeader(6, 0x4000, spec);
    auto doc = DocumentWithMap(rom, 0);
    TMapObject trainer = WithKind(WithText(TMapObject{}, 2), TObjectKind::Trainer);
    trainer.TrainerClass = 3, trainer.TrainerNumber = 4;
    // Text 9 fails twice, being above the map's highest text and above the three objects there
    // will be. The trainer's 2 passes both tests.
    TMapObject far = WithText(TMapObject{}, 9); // past the map's texts
    // Moved off x 0, where the trainer stands, so that neither pasted person has to look for
    // another step.
    far.X = 4;
    const TEventLists pasted{{}, {}, {trainer, far}};
    const TEventListPlan plan = PlanPasteEvents(*doc, 0, pasted);
    ASSERT_FALSE(plan.IsRefused()) << plan.Refusal->toStdString();
    TDocumentView view(*doc);
    ASSERT_TRUE(ApplyStructuralEdit(*doc, view, plan));
    const TEventLists now = ListsOf(EventsOf(*doc, 0));
    ASSERT_EQ(now.Objects.size(), 3u);
    // Equal records mean that position, text byte, class and number have all survived.
    EXPECT_EQ(ObjectRecord(now.Objects[1]), ObjectRecord(trainer));
    EXPECT_EQ(now.Objects[2].Text, 1); // the last person's
}

TEST_F(DemoEvents, PasteWithinAMapPutsTheCopyBesideIt) {
    TEventLists copied;
    // The copied warp still stands on its step when the paste is made, so the copy cannot keep
    // that position and takes a neighbouring one.
    copied.Warps = {Lists(0).Warps[0]};
    Apply(PlanPasteEvents(*doc, 0, copied));
    const TEventLists now = Lists(0);
    ASSERT_EQ(now.Warps.size(), 3u);
    EXPECT_EQ(now.Warps[2].DestMap, copied.Warps[0].DestMap);
    // A Manhattan distance of 1 means one step up, down, left or right, and rules out a copy on
    // the same step.
    EXPECT_EQ(
        (QPoint(now.Warps[2].X, now.Warps[2].Y) - QPoint(copied.Warps[0].X, copied.Warps[0].Y))
            .manhattanLength(),
        1);
}

TEST_F(DemoEvents, ReconstructSetsTheCountsOfEachKind) {
    const TEventLists town = Lists(0);
    // The town has two warps, one sign and two people: this adds two warps and a sign and leaves
    // the people. The point is where the search for free steps begins.
    const TApplied a = Apply(PlanEventCounts(*doc, 0, 4, 2, 2, {12, 10}));
    ASSERT_FALSE(a.Plan.IsRefused()) << a.Plan.Refusal->toStdString();
    TEventLists now = Lists(0);
    EXPECT_EQ(now.Warps.size(), 4u);
    EXPECT_EQ(now.Signs.size(), 2u);
    EXPECT_EQ(now.Objects.size(), 2u);
    // Signs are left empty on both sides to keep them out of the comparison. The first two warps
    // and the people must be the old ones, so the added warps come at the end.
    EXPECT_TRUE(SameRecords({town.Warps, {}, town.Objects},
                            {{now.Warps.begin(), now.Warps.begin() + 2}, {}, now.Objects}));
    ExpectObjectData(0, now);
    // Works on the result of the first change, which has not been undone: four warps become one
    // and two signs none. No event is added, so the point is of no account.
    const TApplied b = Apply(PlanEventCounts(*doc, 0, 1, 0, 2, {0, 0}));
    ASSERT_FALSE(b.Plan.IsRefused()) << b.Plan.Refusal->toStdString();
    now = Lists(0);
    EXPECT_EQ(now.Warps.size(), 1u);
    EXPECT_TRUE(now.Signs.empty());
}

// ---- --apply's lists ----

QByteArray Json(const QJsonObject& object) { return QJsonDocument(object).toJson(); }

TEST_F(DemoEvents, InfosOwnEventsApplyToEveryMapChangingNothing) {
    // The maps differ in what they hold, and map 37 has no event that names a text. Printing and
    // reading back must come out even for all of them.
    for (int map : {0, 12, 14, 32, 33, 37, 39}) {
        SCOPED_TRACE(map);
        const QJsonObject info = ReadMapInfo(*doc, uint8_t(map), DemoName(map), nullptr);
        const TChangesApplied applied = ApplyMapChanges(*doc, view, map, Json(info), DemoName(map));
        EXPECT_FALSE(applied.Refusal) << applied.Refusal->toStdString();
        // No edit at all may be made. One that wrote equal bytes would still put an entry into the
        // history and offer the user an undo that does nothing.
        EXPECT_EQ(applied.Edits, 0);
        EXPECT_EQ(doc->Rom->Data(), rom.Bytes);
    }
}

TEST_F(DemoEvents, ApplyReplacesTheListsGivenAndReadsBack) {
    // The object stands at the two ends of its range, x -4 and y 251, stored as 0 and 255. Its
    // text 1 fits a list of one object, and the sign that is kept shows 3, which is above that
    // count.
    const QJsonObject changes{
        {"warps", QJsonArray{QJsonObject{{"x", 2}, {"y", 3}, {"map", 12}, {"warp", 0}}}},
        {"objects", QJsonArray{QJsonObject{{"x", -4},
                                           {"y", 251},
                                           {"sprite", 2},
                                           {"movement", 254},
                                           {"range", 1},
                                           {"text", 1},
                                           {"item", 16}}}}};
    const TChangesApplied applied =
        ApplyMapChanges(*doc, view, 0, Json(changes), "Pallet Town", DemoName);
    ASSERT_FALSE(applied.Refusal) << applied.Refusal->toStdString();
    // Both lists go in as one edit, so the single undo at the end restores the image completely.
    EXPECT_EQ(applied.Edits, 1);
    const QJsonObject info = ReadMapInfo(*doc, 0, "Pallet Town", nullptr);
    EXPECT_EQ(info["warps"], changes["warps"]);
    // The lists are compared in the form --info prints them, so key names and signed positions
    // must be the same in both directions.
    EXPECT_EQ(info["objects"], changes["objects"]);
    EXPECT_EQ(info["signs"].toArray().size(), 1); // not given: kept
    // The town's warp 1, which Route 21 names, is gone: the user is told.
    EXPECT_EQ(applied.Warnings.filter("Left as they are").size(), 1);
    EXPECT_TRUE(applied.Warnings.join("\n").contains("warp 0 of Route 21, to warp 1"))
        << applied.Warnings.join("\n").toStdString();
    // One person is left, so the toggle entry that names object 2 leads to nobody and is reported
    // along with the warp.
    EXPECT_TRUE(applied.Warnings.join("\n").contains("object 2 (entry 0"));
    doc->History.Undo();
    EXPECT_EQ(doc->Rom->Data(), rom.Bytes);
}

TEST_F(DemoEvents, ApplyRefusesListsItCannotRead) {
    // Each text fails at another stage: the list, the entry, a key, a value. The last one reads
    // well and is refused by the rule for text ids, as the town's two people remain. Object
    // positions are checked from -4 to 251, and text ids from 0 to 63, the six bits below the two
    // kind bits of the text byte.
    const struct {
        const char* Json;
        const char* Said;
    } cases[] = {
        {R"({"warps": 3})", "\"warps\" must be a list of warps as --info prints them."},
        {R"({"signs": [4]})", "sign 1 must be an object as --info prints it."},
        {R"({"warps": [{"x": 300, "y": 1, "map": 0, "warp": 0}]})",
         "warp 0: \"x\" must be a whole number from 0 to 255, not 300."},
        {R"({"warps": [{"x": 3, "y": 1, "map": 0}]})", "warp 0: it has no \"warp\"."},
        {R"({"signs": [{"x": 3, "y": 1, "text": 4, "z": 0}]})",
         "sign 1: \"z\" is not a key of signs."},
        {R"({"objects": [{"x": 3, "y": -5, "sprite": 1, "movement": 0, "range": 0, "text": 1}]})",
         "object 1: \"y\" must be a whole number from -4 to 251, not -5."},
        {R"({"objects": [{"x": 3, "y": 5, "sprite": 1, "movement": 0, "range": 0, "text": 64}]})",
         "\"text\" must be a whole number from 0 to 63, not 64."},
        {R"({"objects": [{"x": 3, "y": 5, "sprite": 1, "movement": 0, "range": 0, "text": 1,
             "item": 1, "trainerClass": 2, "trainerNumber": 3}]})",
         "object 1: an object is a trainer or holds an item, not both."},
        {R"({"objects": [{"x": 3, "y": 5, "sprite": 1, "movement": 0, "range": 0, "text": 1,
             "trainerClass": 2}]})",
         "object 1: it has no \"trainerNumber\"."},
        {R"({"signs": [{"x": 3, "y": 1, "text": 1}]})", "sign 1's text id 1 would be taken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Json);
        const TChangesApplied applied = ApplyMapChanges(*doc, view, 0, c.Json, "Pallet Town");
        ASSERT_TRUE(applied.Refusal);
        EXPECT_TRUE(applied.Refusal->contains(QString::fromUtf8(c.Said)))
            << applied.Refusal->toStdString();
        // The reading of the lists is finished before anything is written, so a refusal leaves no
        // half-applied change.
        EXPECT_EQ(doc->Rom->Data(), rom.Bytes);
    }
}

// An object whose text byte holds both bits prints as a trainer; given back
// as printed it keeps its byte.
TEST(EventJson, AnEventGivenAsPrintedKeepsItsBytes) {
    TMapObject odd;
    // Both kind bits are set: 0xC0 | 2 is 0xC2. The record counts as a trainer's, and the JSON has
    // no key for the second bit, so the printed form alone cannot bring the byte back.
    odd.TextByte = 0xC0 | 2, odd.Text = 2, odd.TrainerClass = 7, odd.TrainerNumber = 1;
    TEventLists current;
    current.Objects = {odd};
    const QJsonObject json{{"objects", ObjectsJson(current.Objects)}};
    // The current lists are passed along so that an entry equal to what would be printed for an
    // existing event can take over that event's bytes, here 0xC2.
    const auto read = ReadEventLists(json, current, nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(ObjectRecord(read->Objects[0]), ObjectRecord(odd));
    // The same values typed afresh make the plain trainer's byte.
    const auto fresh = ReadEventLists(json, {}, nullptr);
    ASSERT_TRUE(fresh);
    // Without current lists the byte is made from the values: the trainer bit 0x40 and text 2 give
    // 0x42.
    EXPECT_EQ(fresh->Objects[0].TextByte, 0x40 | 2);
    // The two objects print alike although their bytes differ, which is why reading needs the
    // current lists to tell them apart.
    EXPECT_EQ(ObjectJson(fresh->Objects[0]), ObjectJson(odd));
}

} // namespace
