// Tools > Resize Map... on the demo ROM: the dialog plans afresh at every
// change of its values, says what the change needs and offers Resize only
// for a change that can be made; the window then shows the map, its strips
// and its neighbours' strips as the image now holds them, and again after
// the edit is undone.

#include "data/Wild.h"
#include "fixtures/MapFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/DeferredWildPage.h"
#include "ui/ResizeMapDialog.h"
#include "ui/ToolManager.h"
#include "ui/WildPage.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TRomBuilder BuiltDemo() {
    QFile file(QStringLiteral(TESSARY_DEMO_ROM));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    TRomBuilder rom(0);
    rom.Bytes.assign(bytes.begin(), bytes.end());
    return rom;
}

TEST(ResizeMapDialog, SaysWhatEachSizeNeeds) {
    const auto doc = DocumentWithMap(BuiltDemo(), 0);
    const TMapNamer name = [](int m) { return QStringLiteral("map %1").arg(m); };
    TResizeMapDialog dialog(*doc, name);
    QPushButton* resize = dialog.Buttons->button(QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.WidthBox->value(), 12);
    EXPECT_EQ(dialog.HeightBox->value(), 10);
    EXPECT_EQ(dialog.FillBox->value(), doc->MapHeader.BorderBlock);
    EXPECT_FALSE(resize->isEnabled()); // the size it has
    EXPECT_EQ(dialog.NeedsLabel->text(), "The map is 12 x 10 blocks already.");

    dialog.WidthBox->setValue(14);
    EXPECT_TRUE(resize->isEnabled());
    EXPECT_EQ(dialog.Plan().Width, 14);
    EXPECT_EQ(dialog.NeedsLabel->text(), ResizeNeeds(dialog.Plan(), name).join('\n'));
    EXPECT_TRUE(dialog.NeedsLabel->text().contains("Block array: 14 x 10 = 140 bytes, moved into "
                                                   "free space at $"));
    EXPECT_TRUE(dialog.NeedsLabel->text().contains("Free space in bank $0A: "));
    EXPECT_TRUE(dialog.NeedsLabel->text().contains(
        "Connection records rewritten: those between the map and map 12, map 32, map 33, map 14."));
    EXPECT_TRUE(dialog.NeedsLabel->text().contains(
        "Also rewritten: the warp arrival table, the fly spot."));

    dialog.FillBox->setValue(0x0D);
    EXPECT_EQ(dialog.Plan().FillBlock, 0x0D);

    dialog.WidthBox->setValue(3);
    EXPECT_FALSE(resize->isEnabled());
    EXPECT_TRUE(dialog.ProblemLabel->text().contains("these events would lie outside it"));
    EXPECT_FALSE(dialog.ProblemLabel->isHidden());
    EXPECT_TRUE(dialog.NeedsLabel->isHidden());
}

// A warning is shown beside what the change needs, and Resize stays on.
TEST(ResizeMapDialog, AWarningLeavesResizeOn) {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec dock;
    dock.Width = 4, dock.Height = 3, dock.DataPtr = 0x4420, dock.ObjectPtr = 0x4410;
    rom.AddMap(VermilionDock, 6, 0x4400, dock, std::vector<uint8_t>(12, 1), 2);
    const auto doc = DocumentWithMap(rom, uint8_t(VermilionDock));
    TResizeMapDialog dialog(*doc, [](int m) { return QStringLiteral("map %1").arg(m); });
    EXPECT_TRUE(dialog.ProblemLabel->isHidden());
    dialog.WidthBox->setValue(5);
    EXPECT_TRUE(dialog.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_FALSE(dialog.NeedsLabel->isHidden());
    EXPECT_FALSE(dialog.ProblemLabel->isHidden());
    EXPECT_EQ(dialog.ProblemLabel->text(), dialog.Plan().Warnings.join('\n'));
    EXPECT_TRUE(dialog.ProblemLabel->text().contains("the dock's width of 4 blocks"));
}

// Shown, the dialog grows to show every line of what it says as the values
// change, at 1x and at a device pixel ratio of 2 alike (the text is laid out
// in device-independent pixels either way).
TEST(ResizeMapDialog, GrowsToShowEveryLine) {
    const auto doc = DocumentWithMap(BuiltDemo(), 0);
    TResizeMapDialog dialog(*doc, [](int m) { return QStringLiteral("map %1").arg(m); });
    dialog.show();
    const struct { int Width, Height; } sizes[] = {{14, 11}, {40, 40}, {3, 3}, {12, 10}};
    for (const auto& size : sizes) {
        dialog.WidthBox->setValue(size.Width);
        dialog.HeightBox->setValue(size.Height);
        QCoreApplication::processEvents();
        for (QLabel* label : {dialog.NeedsLabel, dialog.ProblemLabel}) {
            if (label->isHidden())
                continue;
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << size.Width << "x" << size.Height << ": " << label->text().toStdString();
            EXPECT_GE(label->geometry().bottom(), 0);
            EXPECT_LE(label->mapTo(&dialog, QPoint(0, label->height())).y(),
                      dialog.Buttons->geometry().top());
        }
    }
}

// The window's canvas as it is painted, and as a fresh load of the image
// with the window's options draws it.
QImage Painted(TMapEditorForm& form) { return form.Controls().MapBox->grab().toImage(); }

QImage AsLoaded(TMapEditorForm& form) {
    TRomBuilder now(0);
    now.Bytes = form.Document().Rom->Data();
    const auto fresh = DocumentWithMap(now, uint8_t(form.Document().ShownMap));
    return RenderCanvas(*fresh, form.RenderOptions()).convertToFormat(QImage::Format_RGB32);
}

struct ResizeMapWindow : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    QAction* Resize() { return form.MenuItem(QStringLiteral("ReconstructMap1")); }
    void SetUp() override {
        form.resize(983, 700);
        form.show();
        EXPECT_FALSE(Resize()->isEnabled()); // no map yet
        f.Open(BuiltDemo());
        ASSERT_EQ(form.Document().ShownMap, 0);
        EXPECT_TRUE(Resize()->isEnabled());
    }
    // Tools > Resize Map... with these values chosen, and Resize or Cancel.
    void ResizeTo(int width, int height, uint8_t fill, bool accept = true, bool byKey = false) {
        f.Script->OnModal = [&](QDialog& dialog) {
            auto& resize = dynamic_cast<TResizeMapDialog&>(dialog);
            resize.WidthBox->setValue(width);
            resize.HeightBox->setValue(height);
            resize.FillBox->setValue(fill);
            if (accept)
                resize.Buttons->button(QDialogButtonBox::Ok)->click();
            else
                resize.reject();
        };
        if (!byKey) {
            Resize()->trigger();
            return;
        }
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
    }
    QSize CanvasOf(int W, int H) { return QSize((W + 6) * 32, (H + 6) * 32); }
};

TEST_F(ResizeMapWindow, TheMapAndTheStripsAroundItAreDrawnAsTheImageHoldsThem) {
    const QImage before = Painted(form);
    ASSERT_EQ(before, AsLoaded(form));
    const std::vector<uint8_t> image = form.Document().Rom->Data();

    ResizeTo(14, 11, 0x03);
    EXPECT_EQ(f.Script->Modals, 1);
    EXPECT_TRUE(f.Script->Messages().isEmpty()) << f.Script->Messages().join('|').toStdString();
    EXPECT_EQ(form.Document().MapHeader.Width, 14);
    EXPECT_EQ(form.Document().MapHeader.Height, 11);
    EXPECT_EQ(form.Controls().MapBox->size(), CanvasOf(14, 11));
    EXPECT_EQ(Painted(form), AsLoaded(form));
    EXPECT_EQ(form.StatusText(1), "Map resized to 14 x 11 blocks.");
    EXPECT_EQ(form.Document().History.UndoText(), "Resize Map");

    // Each neighbour shows the map beyond its edge as the image holds it now.
    for (const int neighbour : {12, 32, 33, 14}) {
        form.ChooseMap(neighbour);
        ASSERT_EQ(form.Document().ShownMap, neighbour);
        EXPECT_EQ(Painted(form), AsLoaded(form)) << neighbour;
    }
    // Undone from a neighbour, the map is shown again, as it was.
    form.MenuItem("Undo1")->trigger();
    EXPECT_EQ(form.Document().ShownMap, 0);
    EXPECT_EQ(form.Document().Rom->Data(), image);
    EXPECT_EQ(form.Controls().MapBox->size(), CanvasOf(12, 10));
    EXPECT_EQ(Painted(form), before);
    form.MenuItem("Redo1")->trigger();
    EXPECT_EQ(form.Controls().MapBox->size(), CanvasOf(14, 11));
    EXPECT_EQ(Painted(form), AsLoaded(form));
}

// Encounter edits not yet in the image go into it before the resize's bytes,
// as the map change's Yes would put them there, and so does a rate set with
// the track bar still in hand: neither is lost, nor undone with the resize.
TEST_F(ResizeMapWindow, UnsavedEncounterEditsAreKept) {
    const auto waterRate = [&] {
        TWildTables tables;
        ReadWildTables(*form.Document().Rom, 0, tables);
        return tables.WaterTable.Rate;
    };
    const uint8_t rate = waterRate();
    ASSERT_NE(rate, 0); // the town has fishing
    auto* deferred = dynamic_cast<TDeferredWildPage*>(form.Encounters());
    ASSERT_NE(deferred, nullptr);
    form.Controls().PageControl1->setCurrentIndex(2);
    TWildPage& page = deferred->Page();
    page.WaterRateTrack->setFocus();
    page.WaterRateTrack->setValue(rate + 7); // moved, not left yet
    ResizeTo(13, 10, 0x00);
    EXPECT_EQ(form.Document().MapHeader.Width, 13);
    EXPECT_EQ(waterRate(), rate + 7);
    EXPECT_EQ(page.Tables.WaterTable.Rate, rate + 7);
    EXPECT_EQ(form.Document().History.UndoText(), "Resize Map");
    form.MenuItem("Undo1")->trigger(); // the resize
    EXPECT_EQ(form.Document().MapHeader.Width, 12);
    EXPECT_EQ(page.Tables.WaterTable.Rate, rate + 7);
    form.MenuItem("Undo1")->trigger(); // the rate
    EXPECT_EQ(page.Tables.WaterTable.Rate, rate);
}

// Cancel, or a size the dialog refuses, changes nothing. Ctrl+R opens the
// dialog too, and leaves the tool chosen as it was (R alone is Replace All).
TEST_F(ResizeMapWindow, CancelChangesNothing) {
    const std::vector<uint8_t> image = form.Document().Rom->Data();
    const TToolKind tool = form.Tools().Chosen();
    ResizeTo(14, 11, 0x03, false, true);
    EXPECT_EQ(f.Script->Modals, 1);
    EXPECT_EQ(form.Tools().Chosen(), tool);
    EXPECT_EQ(form.Document().Rom->Data(), image);
    EXPECT_FALSE(form.Document().History.CanUndo());
    ResizeTo(3, 3, 0x03); // the events would lie outside: Resize is off
    EXPECT_EQ(form.Document().Rom->Data(), image);
    EXPECT_FALSE(form.Document().History.CanUndo());
}

} // namespace
