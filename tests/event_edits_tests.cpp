// Moves of a map's events on a document alone: the two bytes a move writes,
// the moves refused, and undo and redo through the history.

#include "data/DocumentEdits.h"
#include "data/EventEdits.h"
#include "fixtures/MapFixtures.h"

#include <gtest/gtest.h>

namespace {

// Map 0 of the standard ROM with a warp, a sign and an item at file 0x18600.
constexpr int32_t EventsAt = 0x18600;

TRomBuilder RomWithEvents() {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec spec;
    spec.Width = 10, spec.Height = 9, spec.DataPtr = 0x4100, spec.ObjectPtr = 0x4600;
    rom.AddMap(0, 6, 0x4000, spec, std::vector<uint8_t>(90, 1), 5);
    TRomBuilder::TObjectData data;
    data.Border = 5;
    data.Warps = {{3, 5, 0, 1}};
    data.Signs = {{7, 1, 4}};
    data.Objects = {{0x3D, 4 + 1, 4 + 9, 0xFF, 0, 0x83, {0x14}}};
    rom.PutObjectData(6, 0x4600, data);
    return rom;
}

// Shows maps as the window would, and counts what it is told.
struct TCountingView : TEditView {
    TEditorDocument* Document = nullptr;
    std::vector<int> Shown;
    int Refreshed = 0;
    bool ShowMapFor(int map) override {
        Shown.push_back(map);
        if (Document->ShownMap != map) {
            EXPECT_FALSE(LoadMapData(*Document, uint8_t(map)));
        }
        return true;
    }
    void MapCellsChanged(const std::vector<int>&) override {}
    void BlockDefinitionChanged(int32_t) override {}
    void EncountersChanged() override {}
    void EventsChanged() override { ++Refreshed; }
};

struct EventEdits : ::testing::Test {
    std::unique_ptr<TEditorDocument> doc = DocumentWithMap(RomWithEvents(), 0);
    TCountingView view;
    void SetUp() override { view.Document = doc.get(); }
    TMapObjects Events() { return ReadMapObjects(*doc->Rom, doc->MapDirectory, 0, doc->MapHeader); }
    std::vector<uint8_t>& Image() { return doc->Rom->Data(); }
};

TEST_F(EventEdits, AMoveWritesItsTwoBytesAndUndoesThem) {
    const struct {
        TEventKind Kind;
        QPoint To;
        int32_t Offset;
        std::array<uint8_t, 2> Bytes; // y, x as stored
    } cases[] = {
        {TEventKind::Warp, {19, 0}, EventsAt + 2, {0, 19}},
        {TEventKind::Sign, {0, 17}, EventsAt + 7, {17, 0}},
        {TEventKind::Object, {-4, 251}, EventsAt + 12, {255, 0}},
    };
    const std::vector<uint8_t> original = Image();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Offset);
        const QPoint from = EventStep(Events(), c.Kind, 0);
        TEventMoveResult moved = MoveEvent(*doc, view, Events(), c.Kind, 0, c.To);
        ASSERT_FALSE(moved.Refusal);
        ASSERT_TRUE(moved.Edit);
        EXPECT_NE(EventStep(Events(), c.Kind, 0), from);
        // The two position bytes alone: this map has no warp arrival table.
        EXPECT_EQ(moved.Edit->Writes().size(), 1u);
        EXPECT_EQ(moved.Edit->Writes().front().Range().Start, c.Offset);
        EXPECT_LE(moved.Edit->Writes().front().Range().End, c.Offset + 2);
        std::vector<uint8_t> expected = original;
        expected[size_t(c.Offset)] = c.Bytes[0];
        expected[size_t(c.Offset) + 1] = c.Bytes[1];
        EXPECT_TRUE(Image() == expected); // written before it is pushed
        view.Refreshed = 0;
        PushEdit(*doc, std::move(moved.Edit));
        EXPECT_EQ(view.Refreshed, 1);
        EXPECT_TRUE(Image() == expected);
        EXPECT_EQ(EventStep(Events(), c.Kind, 0), c.To);

        doc->History.Undo();
        EXPECT_TRUE(Image() == original);
        doc->History.Redo();
        EXPECT_TRUE(Image() == expected);
        doc->History.Undo();
        EXPECT_TRUE(Image() == original);
        EXPECT_EQ(view.Refreshed, 4);
        EXPECT_EQ(view.Shown, std::vector<int>(3, 0));
        view.Shown.clear();
    }
}

TEST_F(EventEdits, MovesThatChangeNothingOrCannotBeMadeWriteNothing) {
    const std::vector<uint8_t> original = Image();
    const struct {
        TEventKind Kind;
        int Index;
        QPoint To;
        const char* Refusal; // null: no edit, and nothing to say
    } cases[] = {
        {TEventKind::Warp, 0, {5, 3}, nullptr}, // where it stands
        {TEventKind::Object, 0, {9, 1}, nullptr},
        {TEventKind::Sign, 1, {2, 2}, "Map 0 has no sign 1."},
        {TEventKind::Object,
         0,
         {252, 0},
         "Object 0 of map 0 cannot stand at X: 252, Y: 0: positions of objects lie between -4 "
         "and 251."},
        {TEventKind::Warp,
         0,
         {0, -1},
         "Warp 0 of map 0 cannot stand at X: 0, Y: -1: positions of warps lie between 0 and 255."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.To.x());
        const TEventMoveResult moved = MoveEvent(*doc, view, Events(), c.Kind, c.Index, c.To);
        EXPECT_FALSE(moved.Edit);
        EXPECT_EQ(moved.Refusal.value_or(QString()), QString::fromLatin1(c.Refusal));
        EXPECT_TRUE(Image() == original);
    }
}

// Undo and redo write a move's own two bytes, even where the object data
// around them says otherwise by then (a second warp counted puts the sign
// elsewhere): the image comes back byte for byte.
TEST_F(EventEdits, UndoAndRedoWriteTheMovesOwnBytes) {
    const std::vector<uint8_t> original = Image();
    TEventMoveResult moved = MoveEvent(*doc, view, Events(), TEventKind::Sign, 0, {2, 2});
    PushEdit(*doc, std::move(moved.Edit));
    Image()[size_t(EventsAt + 1)] = 2; // the warp count
    std::vector<uint8_t> expected = original;
    expected[size_t(EventsAt + 1)] = 2;
    doc->History.Undo();
    EXPECT_TRUE(Image() == expected);
    doc->History.Redo();
    expected[size_t(EventsAt + 7)] = 2;
    expected[size_t(EventsAt + 8)] = 2;
    EXPECT_TRUE(Image() == expected);
    EXPECT_EQ(doc->History.UndoText(), "Event Move");
}

} // namespace
