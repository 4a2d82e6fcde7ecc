// The canvas widget: it paints through the renderer, with the highlight
// tinting what lies beneath.

#include "fixtures/MapFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/MapCanvas.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The widget's own paint (through the window's backing store, offset by the
// window's layout) shows the same canvas as a paint into an image.
TEST(MapDrawPaths, WidgetPaintEqualsImagePaint) {
    TFormFixture f(Full());
    f.Form->resize(983, 700);
    f.Form->show();
    f.Open(ConnectedRom());
    ASSERT_TRUE(f.Script->Messages().isEmpty());
    f.Form->Controls().MapBox->shpHighlight.Bounds = QRect(-100, -100, 33, 33); // no tint anywhere
    const QImage shown =
        f.Form->Controls().MapBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, RenderCanvas(*f.Form));
}

// A repaint of several rectangles that cut through the highlighted cell:
// drawing the cell for one rectangle must not wipe the tint already laid over
// another. Into RGB888 every image goes through drawImage, whole cells.
TEST(MapDrawPaths, HighlightStaysOverEveryRectangleOfARepaint) {
    TFormFixture f(Full());
    f.Open(ConnectedRom());
    ASSERT_TRUE(f.Script->Messages().isEmpty());
    TMapEditorForm& form = *f.Form;
    form.Controls().MapBox->shpHighlight.Bounds = QRect(128, 128, 33, 33); // map cell (4, 4)
    form.Controls().MapBox->shpHighlight.Color = HighlightMap;
    const QImage& block =
        form.Document().BlockImages[form.Document().MapBlocks[size_t(1 * 10 + 1)]];
    QRegion region(128, 128, 20, 10);
    region += QRect(133, 138, 20, 10);
    for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_RGB32}) {
        QImage target(form.Controls().MapBox->size(), format);
        target.fill(Qt::magenta);
        // The region's top-left corner goes to the given point of the target.
        form.Controls().MapBox->render(&target, region.boundingRect().topLeft(), region,
                                       QWidget::RenderFlags());
        for (QPoint p : {QPoint(130, 130), QPoint(140, 140)})
            EXPECT_EQ(target.pixel(p) & 0xFFFFFF, block.pixel(p - QPoint(128, 128)) & 0x00FF00)
                << format << " at " << p.x() << "," << p.y();
    }
}

// What the widget shows is what the renderer draws, highlight aside.
TEST(MapCanvas, ShowsTheDocumentsMap) {
    TFormFixture f(Full());
    f.Open(ConnectedRom());
    ASSERT_TRUE(f.Script->Messages().isEmpty());
    TMapEditorForm& form = *f.Form;
    const QImage shown =
        form.Controls().MapBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = RenderCanvas(form);
    EXPECT_EQ(shown.copy(96, 96, 320, 288), drawn.copy(96, 96, 320, 288));
}

} // namespace
