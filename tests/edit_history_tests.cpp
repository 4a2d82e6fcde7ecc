// The history of an open file on a document alone: commands hold only what
// they changed, obsolete ones are passed over without being run, and the
// saved state survives them.

#include "data/DocumentEdits.h"
#include "data/EditHistory.h"
#include "fixtures/MapFixtures.h"

#include <gtest/gtest.h>

namespace {

// Records what the commands report instead of showing it.
struct TRecordingView : TEditView {
    TEditorDocument* Document = nullptr;
    std::vector<int> Shown, Changed;
    bool ShowMapFor(int map) override {
        if (Document->ShownMap != map) {
            Shown.push_back(map);
            EXPECT_FALSE(LoadMapData(*Document, uint8_t(map)));
        }
        return true;
    }
    void MapCellsChanged(const std::vector<int>& cells) override {
        Changed.insert(Changed.end(), cells.begin(), cells.end());
    }
    void BlockDefinitionChanged(int32_t) override {}
    void EncountersChanged() override {}
    void EventsChanged() override {}
};

struct History : ::testing::Test {
    std::unique_ptr<TEditorDocument> doc = DocumentWithMap(StandardRom(), 0);
    TRecordingView view;
    void SetUp() override { view.Document = doc.get(); }

    // Paints the cells (index, block) on the map shown as one edit.
    void Stroke(std::vector<std::pair<int, uint8_t>> cells) {
        TBlockChanges changes;
        for (auto [index, block] : cells)
            changes.push_back({uint16_t(index), 0, block});
        ApplyCells(*doc, view, QStringLiteral("Paint"), std::move(changes));
    }
    // A stroke over `cells` cells from `first` on, each given block.
    void Wide(int first, int cells, uint8_t block) {
        std::vector<std::pair<int, uint8_t>> list;
        for (int i = 0; i < cells; ++i)
            list.push_back({(first + i) % int(doc->MapBlocks.size()), block});
        Stroke(list);
    }
    int Undoable() {
        int n = 0;
        for (; doc->History.CanUndo(); ++n)
            doc->History.Undo();
        return n;
    }
};

TEST_F(History, StrokesUndoAndRedoExactlyTheirCells) {
    const std::vector<uint8_t> original = doc->MapBlocks;
    Stroke({{0, 50}, {1, 51}});
    Stroke({{1, 60}, {5, 61}});
    const std::vector<uint8_t> painted = doc->MapBlocks;
    EXPECT_EQ(view.Changed, (std::vector<int>{0, 1, 1, 5})); // shown as they were made
    EXPECT_TRUE(doc->MapDirty());
    EXPECT_EQ(doc->History.UndoText(), "Paint");
    view.Changed.clear();

    doc->History.Undo();
    EXPECT_EQ(doc->MapBlocks[1], 51);
    EXPECT_EQ(doc->MapBlocks[5], original[5]);
    EXPECT_EQ(view.Changed, (std::vector<int>{1, 5}));
    doc->History.Undo();
    EXPECT_EQ(doc->MapBlocks, original);
    EXPECT_FALSE(doc->MapDirty()); // back to the image
    EXPECT_FALSE(doc->History.CanUndo());
    EXPECT_TRUE(doc->IsUnsaved() == false);

    doc->History.Redo();
    doc->History.Redo();
    EXPECT_EQ(doc->MapBlocks, painted);
    EXPECT_TRUE(doc->MapDirty());
}

// A stroke holds only its cells: memory grows with what it changed, not with
// the map.
TEST_F(History, AStrokeHoldsOnlyTheCellsItChanged) {
    TBlockChanges few{{0, 1, 2}}, many;
    for (int i = 0; i < 90; ++i)
        many.push_back({uint16_t(i), 0, 7});
    TCellsCommand small(*doc, view, "Paint", few), big(*doc, view, "Paint", many);
    EXPECT_LT(small.Bytes(), 128u);
    EXPECT_EQ(big.Bytes() - small.Bytes(), 89 * sizeof(TBlockChange));
}

// Dropped edits (a map change answered No) are passed over: Undo never brings
// them back, undoes the next real edit, and the saved state stays where it was.
TEST_F(History, DroppedEditsArePassedOverAndTheSavedStateStays) {
    Stroke({{0, 50}});
    SaveMap(*doc); // Save writes the map into the image, then the file
    doc->History.MarkSaved();
    Stroke({{1, 51}});
    Stroke({{2, 52}});
    EXPECT_FALSE(doc->History.AtSavedState());
    const int session = doc->MapSession;
    EXPECT_FALSE(doc->History.Drop(0, session)); // the image holds what the file holds
    // The map is loaded again from the image, as the No does.
    ASSERT_FALSE(LoadMapData(*doc, 0));
    EXPECT_TRUE(doc->History.AtSavedState()); // nothing but dropped edits since the save
    EXPECT_EQ(doc->History.UndoText(), "Paint");
    EXPECT_TRUE(doc->History.CanUndo()); // the first stroke
    view.Changed.clear();
    doc->History.Undo();
    EXPECT_EQ(view.Changed, (std::vector<int>{0}));
    EXPECT_EQ(doc->MapBlocks[1], StandardRom().Bytes[StandardMap0Data + 1]);
    EXPECT_FALSE(doc->History.CanUndo());
    EXPECT_EQ(doc->History.Stack.count(), 1); // the dropped ones are gone
    doc->History.Redo();
    EXPECT_TRUE(doc->History.AtSavedState());
    EXPECT_FALSE(doc->History.CanRedo());
}

// Undoing an edit of another map first shows that map.
TEST_F(History, UndoOfAnotherMapsEditShowsThatMapFirst) {
    Stroke({{3, 44}});
    SaveMap(*doc); // written into the image, as the map change's Yes does
    ASSERT_FALSE(LoadMapData(*doc, 1));
    doc->History.Undo();
    EXPECT_EQ(view.Shown, (std::vector<int>{0}));
    EXPECT_EQ(doc->ShownMap, 0);
    EXPECT_EQ(doc->MapBlocks[3], StandardRom().Bytes[StandardMap0Data + 3]);
    EXPECT_TRUE(doc->MapDirty()); // the map differs from the image now
}

// A map change answered No drops the map's pending edits, and the image keeps
// what an earlier Yes wrote into it: Drop tells when that is other than what
// the saved file holds, which the history alone no longer shows.
TEST_F(History, DropTellsWhenTheImageKeepsWhatTheFileLacks) {
    Stroke({{3, 44}});
    SaveMap(*doc); // a Yes: the image holds the stroke, the file does not
    ASSERT_FALSE(LoadMapData(*doc, 1));
    doc->History.Undo(); // map 0 again, the cell as the file holds it
    ASSERT_TRUE(doc->MapDirty());
    EXPECT_TRUE(doc->History.Drop(0, doc->MapSession));
    EXPECT_TRUE(doc->History.AtSavedState());
}

// Past its limit the history drops its oldest edits, holding no more than the
// limit after each push; their changes stay in the map; it says so once.
TEST_F(History, HoldsNoMoreThanItsLimitDroppingTheOldestFirst) {
    const int cells = int(doc->MapBlocks.size()); // every stroke paints them all
    doc->History.SetLimit(8 * 1024);              // 6 or so strokes of the 90 cells
    int notices = 0;
    for (int k = 0; k < 30; ++k) {
        Wide(0, cells, uint8_t(k + 1));
        EXPECT_LE(doc->History.HeldBytes(), doc->History.LimitBytes());
        notices += doc->History.TakeDroppedNotice();
    }
    EXPECT_EQ(notices, 1);
    EXPECT_GT(doc->History.DroppedCount(), 20);
    const std::vector<uint8_t> painted = doc->MapBlocks;
    const int kept = 30 - doc->History.DroppedCount();
    EXPECT_EQ(Undoable(), kept); // the newest ones
    // Undone as far as it goes: the map as the last dropped stroke left it.
    EXPECT_EQ(doc->MapBlocks, std::vector<uint8_t>(size_t(cells), uint8_t(30 - kept)));
    for (int i = 0; i < kept; ++i)
        doc->History.Redo();
    EXPECT_EQ(doc->MapBlocks, painted);

    doc->History.Clear();
    Wide(0, cells, 1);
    doc->History.SetLimit(100);
    Wide(0, cells, 2);
    EXPECT_TRUE(doc->History.TakeDroppedNotice()); // a new history says it again
    EXPECT_EQ(Undoable(), 1);                      // the newest edit stays, whatever its size
}

// Dropping an edit made since the save loses the way back to it: the history
// is not at the saved state, however far Undo goes. Edits dropped from before
// the save leave it where it was.
TEST_F(History, DroppingEditsKeepsTheSavedStateRight) {
    const struct {
        int SavedAfter; // strokes before the save
        bool Reachable;
    } cases[] = {{0, false}, {3, false}, {28, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.SavedAfter);
        doc->History.Clear();
        doc->History.SetLimit(8 * 1024);
        for (int k = 0; k < 30; ++k) {
            if (k == c.SavedAfter)
                doc->History.MarkSaved();
            Wide(0, int(doc->MapBlocks.size()), uint8_t(k + 1));
        }
        ASSERT_GT(doc->History.DroppedCount(), 20);
        EXPECT_FALSE(doc->History.AtSavedState());
        bool reached = false;
        while (doc->History.CanUndo()) {
            doc->History.Undo();
            reached = reached || doc->History.AtSavedState();
        }
        EXPECT_EQ(reached, c.Reachable);
        EXPECT_EQ(doc->History.AtSavedState(), false);
    }
}

} // namespace
