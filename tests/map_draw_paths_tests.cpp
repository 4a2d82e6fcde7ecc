// DrawMap copies block images straight into a plain 32-bit target and draws
// them through the painter everywhere else; both ways must give the same pixels.

#include "fixtures/MapFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/MapCanvas.h"

#include <QAction>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// What DrawMap puts into the part `clip` of a target of the given format,
// the painter moved by `shift`; `throughPainter` sets a clip of the painter's
// own, which leaves every image to drawImage.
QImage Drawn(TMapEditorForm& form, QImage::Format format, QRect clip, QPoint shift,
             bool throughPainter) {
    QImage target(form.Controls().MapBox->size() + QSize(shift.x(), shift.y()), format);
    target.fill(Qt::magenta);
    QPainter painter(&target);
    painter.translate(shift);
    if (throughPainter)
        painter.setClipRect(clip);
    DrawMap(form.Document(), painter, clip, form.RenderOptions());
    painter.end();
    return target.copy(clip.translated(shift)).convertToFormat(QImage::Format_RGB32);
}

TEST(MapDrawPaths, CopiedCellsEqualPaintedCells) {
    TFormFixture f(Full());
    TRomBuilder rom = ConnectedRom();
    f.Open(rom);
    ASSERT_TRUE(f.Script->Messages().isEmpty());
    TMapEditorForm& form = *f.Form;
    form.Document().MapBlocks[0] = 200; // above BlockCount: the filled, outlined square
    const QRect all(QPoint(0, 0), form.Controls().MapBox->size());

    const struct {
        QRect clip;
        QPoint shift;
        QImage::Format format;
        bool grid;
    } cases[] = {
        {all, {0, 0}, QImage::Format_RGB32, false},
        {all, {0, 0}, QImage::Format_RGB32, true},
        {QRect(45, 13, 200, 170), {0, 0}, QImage::Format_RGB32, true}, // cuts through cells
        {QRect(100, 90, 70, 400), {7, 5}, QImage::Format_RGB32, false},
        {all, {0, 0}, QImage::Format_ARGB32_Premultiplied, true},
        {QRect(31, 31, 2, 2), {0, 0}, QImage::Format_RGB32, false}, // four cells' corners
        {QRect(32 * 4, 32 * 5, 32, 32), {3, 9}, QImage::Format_RGB32, false}, // one whole cell
        {QRect(32 * 4, 32 * 5, 32, 32), {0, 0}, QImage::Format_RGB32, true},
    };
    for (const auto& c : cases) {
        if (form.GridlinesOn() != c.grid)
            form.MenuItem("Grid1")->trigger();
        const QImage copied = Drawn(form, c.format, c.clip, c.shift, false);
        const QImage painted = Drawn(form, c.format, c.clip, c.shift, true);
        EXPECT_EQ(copied, painted) << c.clip.x() << "," << c.clip.y() << " grid " << c.grid;
        // Nothing of the magenta background is left inside the clip.
        EXPECT_NE(copied.pixel(0, 0), QColor(Qt::magenta).rgb());
    }
}

// The widget's own paint (through the window's backing store, offset by the
// window's layout) shows the same canvas as a paint into an image.
TEST(MapDrawPaths, WidgetPaintEqualsImagePaint) {
    TFormFixture f(Full());
    f.Form->resize(983, 700);
    f.Form->show();
    f.Open(ConnectedRom());
    ASSERT_TRUE(f.Script->Messages().isEmpty());
    f.Form->Controls().MapBox->shpHighlight.Bounds = QRect(-100, -100, 33, 33); // no tint anywhere
    const QImage shown = f.Form->Controls().MapBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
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
    const QImage& block = form.Document().BlockImages[form.Document().MapBlocks[size_t(1 * 10 + 1)]];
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

} // namespace
