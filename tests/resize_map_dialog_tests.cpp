// Tools > Resize Map...'s dialog on the demo ROM: it plans afresh at every
// change of its values, says what the change needs, and offers Resize only
// for a change that can be made.

#include "fixtures/MapFixtures.h"
#include "ui/ResizeMapDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Copies the demo ROM's bytes into an empty builder. A file that does not open is only an EXPECT
// failure, since ASSERT needs a function returning void, so the caller would go on with an empty
// image.
TRomBuilder BuiltDemo() {
    QFile file(QStringLiteral(TESSARY_DEMO_ROM));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    TRomBuilder rom(0);
    rom.Bytes.assign(bytes.begin(), bytes.end());
    return rom;
}

// One dialog goes through widths 12, 14 and 3 in turn, each step keeping what the last one set;
// the height stays 10.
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
    // The whole text must match the dialog's own plan; the checks below pin fragments of it,
    // stopping short of the address and the free byte count.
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
    // The dialog is never shown here, so isVisible() would be false for both labels; isHidden()
    // still tells which one was hidden explicitly.
    EXPECT_FALSE(dialog.ProblemLabel->isHidden());
    EXPECT_TRUE(dialog.NeedsLabel->isHidden());
}

} // namespace
