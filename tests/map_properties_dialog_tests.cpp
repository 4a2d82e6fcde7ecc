// The Map Properties and Try Map dialogs on the demo ROM and small built
// ROMs: what they start from, what they plan at every change, and why they
// refuse.

#include "fixtures/StructureFixtures.h"
#include "ui/MapPropertiesDialog.h"
#include "ui/TryMapDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

bool OkEnabled(const QDialogButtonBox* buttons) {
    return buttons->button(QDialogButtonBox::Ok)->isEnabled();
}

struct DemoDialog : ::testing::Test {
    TRomBuilder rom = BuiltDemo();
    std::unique_ptr<TEditorDocument> doc = DocumentWithMap(rom, 0);
};

TEST_F(DemoDialog, StartsFromTheMapsProperties) {
    TMapPropertiesDialog dialog(*doc, 0, {});
    const TMapProperties start = *ReadMapProperties(*doc, 0);
    EXPECT_EQ(dialog.Chosen(), start);
    EXPECT_EQ(dialog.TilesetCombo->currentIndex(), start.Tileset);
    EXPECT_EQ(dialog.BorderCombo->currentData().toInt(), start.BorderBlock);
    EXPECT_EQ(dialog.SongBox->value(), start.Music->Song);
    EXPECT_EQ(dialog.BankBox->value(), start.Music->Bank);
    for (int d = North; d <= East; ++d) {
        SCOPED_TRACE(d);
        EXPECT_TRUE(dialog.ConnectedBoxes[size_t(d)]->isChecked());
        EXPECT_EQ(dialog.NeighbourCombos[size_t(d)]->currentIndex(),
                  start.Connections[size_t(d)]->Neighbour);
        EXPECT_EQ(dialog.OffsetBoxes[size_t(d)]->value(), start.Connections[size_t(d)]->Offset);
    }
    // Nothing changed yet: nothing to apply.
    EXPECT_FALSE(OkEnabled(dialog.Buttons));
    EXPECT_TRUE(dialog.ProblemLabel->isHidden());
    // The song is named by the maps that play it.
    EXPECT_TRUE(dialog.SongCombo->currentText().endsWith(": Pallet Town"))
        << dialog.SongCombo->currentText().toStdString();
    dialog.BankBox->setValue(0x03);
    EXPECT_EQ(dialog.SongCombo->currentIndex(), 0); // another song
}

// The border block is chosen among the palette's pictures.
TEST_F(DemoDialog, TheBorderPicturesAreThePalettes) {
    TMapPropertiesDialog dialog(*doc, 0, {});
    QComboBox* border = dialog.BorderCombo;
    ASSERT_EQ(border->count(), doc->BlockCount + 1);
    for (int i : {0, 2, 5, 0x20}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(border->itemData(i).toInt(), i);
        const QImage icon =
            border->itemIcon(i).pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(icon, doc->BlockImages[size_t(i)]);
    }
}

// Each change planned as it is made: a refusal shown with OK disabled, gone
// again when the value is put right.
TEST_F(DemoDialog, ARefusalShowsAndOkWaitsTillItIsGone) {
    const TMapNamer name = [](int m) {
        return m == 0 ? QStringLiteral("Pallet Town") : PlainMapName(m);
    };
    TMapPropertiesDialog dialog(*doc, 0, name);
    dialog.show();
    dialog.OffsetBoxes[North]->setValue(2); // Route 1's record back would be shifted by -2
    EXPECT_TRUE(dialog.IsRefused());
    EXPECT_FALSE(dialog.ProblemLabel->isHidden());
    EXPECT_TRUE(
        dialog.ProblemLabel->text().contains("cannot lead back to Pallet Town shifted by -2"))
        << dialog.ProblemLabel->text().toStdString();
    EXPECT_FALSE(OkEnabled(dialog.Buttons));
    // The dialog grows to the lines of the reason; no row above is squeezed.
    QApplication::processEvents();
    for (QSpinBox* box : dialog.OffsetBoxes)
        EXPECT_GE(box->height(), box->minimumSizeHint().height());
    EXPECT_GE(dialog.ProblemLabel->height(),
              dialog.ProblemLabel->heightForWidth(dialog.ProblemLabel->width()));
    dialog.OffsetBoxes[North]->setValue(1);
    EXPECT_FALSE(dialog.IsRefused());
    EXPECT_TRUE(dialog.ProblemLabel->isHidden());
    EXPECT_TRUE(OkEnabled(dialog.Buttons));
    EXPECT_TRUE(dialog.NotesLabel->text().contains("the south connection of map 12, to Pallet Town "
                                                   "shifted by -1"))
        << dialog.NotesLabel->text().toStdString();

    dialog.ConnectedBoxes[East]->setChecked(false);
    EXPECT_FALSE(dialog.NeighbourCombos[East]->isEnabled());
    const TMapProperties chosen = dialog.Chosen();
    EXPECT_EQ(chosen.Connections[North], (TConnectionLink{12, 1}));
    EXPECT_EQ(chosen.Connections[East], std::nullopt);

    // Route 3's west edge leads to the town already.
    auto route1 = DocumentWithMap(rom, 12);
    TMapPropertiesDialog other(*route1, 12, {});
    other.ConnectedBoxes[East]->setChecked(true);
    other.NeighbourCombos[East]->setCurrentIndex(14);
    EXPECT_EQ(other.ProblemLabel->text(),
              QStringLiteral("The west edge of map 14 already leads to map 0: remove that "
                             "connection first."));
}

// A tileset whose blockset is short: its blocks past the end are noted, and
// the border pictures are those of the tileset chosen.
TEST(PropertiesDialog, AShortTilesetIsNotedAndItsPicturesShown) {
    TRomBuilder rom = StandardRom();
    PutNumberedTiles(rom);
    rom.PutTilesetHeader(1, 1, 0x6000, 0x4000); // tileset 0's tiles; 16 blocks before $6100
    rom.PutTilesetHeader(2, 1, 0x6100, 0x4000);
    for (int b = 0; b < 16; ++b) {
        std::array<uint8_t, 16> tiles;
        tiles.fill(uint8_t(95 - b));
        rom.PutBlock(0x6000, b, tiles);
    }
    auto doc = DocumentWithMap(rom, 0);
    TMapPropertiesDialog dialog(*doc, 0, {});
    EXPECT_EQ(dialog.TilesetCombo->itemText(1), QStringLiteral("Tileset 1 (16 blocks)"));
    dialog.TilesetCombo->setCurrentIndex(1);
    EXPECT_FALSE(dialog.IsRefused());
    EXPECT_EQ(dialog.TilesetPlan().PastTheEnd, (std::vector<uint8_t>{0x10, 0x11}));
    EXPECT_TRUE(dialog.NotesLabel->text().contains("You will be asked first."));
    // Block 5 of tileset 1 is drawn with tile 90 throughout.
    auto shown = DocumentWithMap(rom, 0);
    ASSERT_FALSE(LoadTileset(*shown, 1));
    const int five = dialog.BorderCombo->findData(5);
    EXPECT_EQ(dialog.BorderCombo->itemIcon(five).pixmap(32, 32).toImage().convertToFormat(
                  QImage::Format_RGB32),
              shown->BlockImages[5]);
    EXPECT_NE(shown->BlockImages[5], doc->BlockImages[5]);
}

// What a header holds that the game's tables do not name (a tileset past the
// table, a neighbour without a directory entry) is shown as it is: opening
// the dialog and pressing OK changes nothing the user did not change.
TEST(PropertiesDialog, NumbersPastTheTablesAreShownAsTheyAre) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec odd;
    odd.Tileset = 30, odd.Width = 10, odd.Height = 9, odd.DataPtr = 0x4100, odd.ObjectPtr = 0x4080;
    odd.Flags = 0x08;
    odd.Connections = {{250, 0x4100, 0xC6E8 + 3, 10, {}}};
    rom.PutMapHeader(6, 0x4000, odd);
    auto doc = DocumentWithMap(rom, 0);
    TMapPropertiesDialog dialog(*doc, 0, {});
    const TMapProperties start = *ReadMapProperties(*doc, 0);
    ASSERT_EQ(start.Tileset, 30);
    ASSERT_EQ(start.Connections[North]->Neighbour, 250);
    EXPECT_EQ(dialog.Chosen(), start);
    EXPECT_EQ(dialog.TilesetCombo->currentText(), QStringLiteral("Tileset 30 (past the table)"));
    EXPECT_FALSE(OkEnabled(dialog.Buttons));
}

// ---- Try Map ----

TEST_F(DemoDialog, TryMapStartsFromTheMapShownAndRefusesWhatTheFileCannotHold) {
    TTryMapDialog dialog(*doc);
    dialog.show();
    ASSERT_FALSE(dialog.Plan().Refusal) << dialog.Plan().Refusal->toStdString();
    EXPECT_EQ(dialog.Plan().Request.Offset, doc->MapDataOffset);
    EXPECT_EQ(dialog.Plan().Request.Width, doc->MapHeader.Width);
    EXPECT_EQ(dialog.Plan().Request.Height, doc->MapHeader.Height);
    EXPECT_EQ(dialog.BankBox->value(), doc->MapDirectory.Bank(0));
    EXPECT_EQ(dialog.PointerBox->value(), doc->MapHeader.DataPtr);
    EXPECT_TRUE(OkEnabled(dialog.Buttons));

    dialog.PointerBox->setValue(0x3000);
    EXPECT_TRUE(dialog.Plan().Refusal);
    EXPECT_TRUE(dialog.ProblemLabel->text().contains("lies from $4000 to $7FFF"));
    EXPECT_FALSE(OkEnabled(dialog.Buttons));

    dialog.OffsetButton->setChecked(true);
    EXPECT_FALSE(dialog.PointerBox->isEnabled());
    dialog.OffsetBox->setValue(int(rom.Bytes.size()) - 100);
    dialog.WidthBox->setValue(20);
    dialog.HeightBox->setValue(6);
    EXPECT_FALSE(OkEnabled(dialog.Buttons));
    EXPECT_TRUE(
        dialog.ProblemLabel->text().endsWith("would end 20 bytes past the end of the file."))
        << dialog.ProblemLabel->text().toStdString();
    dialog.HeightBox->setValue(5); // ends at the end
    ASSERT_FALSE(dialog.Plan().Refusal) << dialog.Plan().Refusal->toStdString();
    EXPECT_EQ(dialog.Plan().Request.Offset, int32_t(rom.Bytes.size()) - 100);
}

} // namespace
