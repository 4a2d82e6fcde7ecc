// Save writes back exactly what the user edited: a file opened and saved
// without edits comes back byte for byte, whichever maps were shown, and each
// kind of edit changes exactly its own bytes of the file.

#include "fuzz/Seeds.h"
#include "rom/GlobalChecksum.h"
#include "testkit/FormFixture.h"
#include "ui/BlockEditor.h"
#include "ui/DeferredWildPage.h"
#include "ui/MapCanvas.h"
#include "ui/WildPage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Offset and new value of every byte that differs; a byte past the shorter
// file's end counts as a change to or from -1.
using TChanges = std::map<int64_t, int>;

TChanges Changes(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    TChanges changes;
    const size_t n = std::max(before.size(), after.size());
    for (size_t i = 0; i < n; ++i) {
        const int was = i < before.size() ? before[i] : -1;
        const int now = i < after.size() ? after[i] : -1;
        if (was != now)
            changes[int64_t(i)] = now;
    }
    return changes;
}

// Map 0 of the "connected" seed: 10 x 9, block (x, y) = (10 y + x) % 128,
// land and water tables at 0xD800; map 2 has only a water table, at 0xD881.
constexpr int32_t Map0Data = 0x8900;
constexpr int32_t Map0Land = 0xD800, Map0Water = 0xD800 + 21, Map2Water = 0xD881;
constexpr int32_t Blockset = 0x5000;

struct ByteExact : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    TScriptedDialogs& script = *f.Script;
    std::vector<uint8_t> Original;

    void Open(const TRomBuilder& rom) {
        form.resize(983, 700);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        f.Open(rom);
        Original = rom.Bytes;
    }
    // What Save changed in the file, besides the header's global checksum
    // that follows every edit: an edited file carries the right checksum, an
    // unedited one is the original byte for byte.
    TChanges Saved() {
        form.MenuItem(QStringLiteral("SaveRom1"))->trigger();
        const std::vector<uint8_t> file = f.FileBytes();
        TChanges changes = Changes(Original, file);
        TChanges edits = changes;
        edits.erase(GlobalChecksumOffset);
        edits.erase(GlobalChecksumOffset + 1);
        if (edits.empty())
            return changes;
        EXPECT_EQ(StoredGlobalChecksum(file), GlobalChecksum(file));
        return edits;
    }
    TWildPage& Page() { return *WildPageOf(form.Encounters()); }

    static QPoint MapCell(int x, int y) { return QPoint(32 * (x + 3) + 10, 32 * (y + 3) + 10); }
    void Click(int x, int y, Qt::MouseButton button) {
        QTest::mouseClick(form.Controls().MapBox, button, {}, MapCell(x, y));
    }
    static void ClickRow(QListWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
};

// Every map number through the list, and Save after each map that loads: the
// file never changes, also where headers are garbage, strips point outside
// their maps or an encounter table is cut off by the end of the file.
TEST_F(ByteExact, SaveWithoutEditsGivesTheFileBackForEveryMap) {
    for (const FuzzSeeds::TSeed& seed : FuzzSeeds::All()) {
        SCOPED_TRACE(seed.Name);
        Open(seed.Rom);
        int loaded = 0;
        for (int m = 0; m < form.Controls().MapSelectCombo->count(); ++m) {
            form.ChooseMap(m);
            if (form.Document().ShownMap != m)
                continue;
            ++loaded;
            ASSERT_EQ(Saved(), TChanges()) << "map " << m;
        }
        EXPECT_TRUE(script.Questions.isEmpty());
        EXPECT_EQ(Saved(), TChanges());
        if (seed.Rom.Bytes.size() > 0xD0EC) { // every seed with maps has some that load
            EXPECT_GT(loaded, 0);
        }
    }
}

TEST_F(ByteExact, PaintingOneCellChangesThatByteOnly) {
    Open(FuzzSeeds::Connected());
    ASSERT_EQ(form.Document().MapDataOffset, Map0Data);
    const struct {
        int pickX, pickY; // the block is picked from here (right button)
        int x, y;         // and painted here
    } cases[] = {
        {5, 5, 0, 0}, // first byte of the array
        {0, 1, 9, 8}, // last byte
        {7, 6, 4, 3},
        {2, 2, 2, 2}, // the block the cell already holds: nothing changes
    };
    TChanges expected;
    for (const auto& c : cases) {
        Click(c.pickX, c.pickY, Qt::RightButton);
        const int block = (10 * c.pickY + c.pickX) % 128;
        ASSERT_EQ(form.Tools().SelectedBlock(), block);
        Click(c.x, c.y, Qt::LeftButton);
        if (block != (10 * c.y + c.x) % 128)
            expected[Map0Data + 10 * c.y + c.x] = block;
        EXPECT_EQ(Saved(), expected) << c.x << "," << c.y;
    }

    // Saved on the way to another map (Yes): still only the painted byte.
    Click(5, 5, Qt::RightButton);
    Click(1, 1, Qt::LeftButton);
    expected[Map0Data + 11] = 55;
    script.Answers = {TAnswer::Yes};
    form.ChooseMap(1);
    ASSERT_EQ(form.Document().ShownMap, 1);
    EXPECT_EQ(Saved(), expected);
}

TEST_F(ByteExact, EncounterEditsChangeTheirSlotOrRateOnly) {
    Open(FuzzSeeds::Connected());
    TWildPage& page = Page();
    form.Controls().PageControl1->setCurrentIndex(2);
    const auto replace = [&](QListWidget* rows, QComboBox* species, QSpinBox* level,
                             QPushButton* button, int slot, int newSpecies, int newLevel) {
        ClickRow(rows, slot);
        species->setCurrentIndex(newSpecies);
        level->setValue(newLevel);
        QTest::mouseClick(button, Qt::LeftButton);
    };

    // Slot 3 of the land table, slot 9 of the water table of map 0.
    replace(page.LandPkmnBox, page.LandPkmnCombo, page.LandPkmnLevel, page.LandReplaceBtn, 3, 0x54,
            77);
    TChanges expected = {{Map0Land + 1 + 6, 77}, {Map0Land + 2 + 6, 0x54}};
    EXPECT_EQ(Saved(), expected);
    replace(page.WaterPkmnBox, page.WaterPkmnCombo, page.WaterPkmnLevel, page.WaterReplaceBtn, 9,
            0x01, 99);
    expected.insert({{Map0Water + 1 + 18, 99}, {Map0Water + 2 + 18, 0x01}});
    EXPECT_EQ(Saved(), expected);

    // The land rate, taken over when the track bar loses the focus.
    page.LandRateTrack->setFocus(Qt::TabFocusReason);
    page.LandRateTrack->setValue(60);
    page.LandReplaceBtn->setFocus(Qt::TabFocusReason);
    expected[Map0Land] = 60;
    EXPECT_EQ(Saved(), expected);

    // A map with only a water table keeps it right behind the zero land rate.
    form.ChooseMap(2);
    ASSERT_EQ(form.Document().ShownMap, 2);
    replace(page.WaterPkmnBox, page.WaterPkmnCombo, page.WaterPkmnLevel, page.WaterReplaceBtn, 0,
            0x24, 42);
    expected.insert({{Map2Water + 1, 42}, {Map2Water + 2, 0x24}});
    EXPECT_EQ(Saved(), expected);
}

// A land table cut off by the end of the file: a slot inside the file
// changes its two bytes, a slot past the end changes nothing, and the file
// keeps its length.
TEST_F(ByteExact, EncounterTableCutOffByTheEndOfTheFile) {
    const TRomBuilder rom = FuzzSeeds::Inconsistent();
    Open(rom);
    ASSERT_EQ(form.Document().ShownMap, 0);
    TWildPage& page = Page();
    const int32_t land = int32_t(rom.Bytes.size()) - 10;
    ASSERT_EQ(page.WildTableOffset(), land);
    form.Controls().PageControl1->setCurrentIndex(2);
    for (int slot : {1, 7}) {
        ClickRow(page.LandPkmnBox, slot);
        page.LandPkmnCombo->setCurrentIndex(0x10);
        page.LandPkmnLevel->setValue(5);
        QTest::mouseClick(page.LandReplaceBtn, Qt::LeftButton);
    }
    EXPECT_EQ(Saved(), (TChanges{{land + 3, 5}, {land + 4, 0x10}}));
}

TEST_F(ByteExact, BlockEditorUpdateChangesSixteenBytes) {
    Open(FuzzSeeds::Connected());
    ASSERT_EQ(form.Document().BlocksetOffset, Blockset);
    const auto edit = [&](const std::function<void(TBlockEditorForm&)>& body) {
        script.OnModal = [&](QDialog& dialog) {
            auto* editor = dynamic_cast<TBlockEditorForm*>(&dialog);
            ASSERT_NE(editor, nullptr);
            dialog.move(form.geometry().right() + 100, 0); // not over the main window
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            body(*editor);
            dialog.close();
        };
        form.MenuItem(QStringLiteral("BlockEditor1"))->trigger();
        script.OnModal = nullptr;
    };

    // Block 3 is made of tiles 3..18; every one of its cells becomes 0x5F.
    edit([](TBlockEditorForm& e) {
        e.ScrollBox1->ensureVisible(16, 32 * 3 + 16, 0, 16);
        QTest::mouseClick(e.BlockBox, Qt::LeftButton, {}, QPoint(10, 32 * 3 + 16));
        // The palette and the block are drawn at the editor's zoom.
        QTest::mouseClick(e.TilePalette, Qt::LeftButton, {}, QPoint(127, 47) * e.Zoom);
        for (int k = 0; k < 16; ++k)
            QTest::mouseClick(e.BlockEditBox, Qt::LeftButton, {},
                              QPoint(8 * (k % 4) + 3, 8 * (k / 4) + 3) * e.Zoom);
        QTest::mouseClick(e.UpdateButton, Qt::LeftButton);
    });
    TChanges expected;
    for (int k = 0; k < 16; ++k)
        expected[Blockset + 48 + k] = 0x5F;
    EXPECT_EQ(Saved(), expected);

    // Update without an edit writes the same 16 bytes again.
    edit([](TBlockEditorForm& e) { QTest::mouseClick(e.UpdateButton, Qt::LeftButton); });
    EXPECT_EQ(Saved(), expected);
    EXPECT_TRUE(script.Messages().isEmpty());
}

} // namespace
