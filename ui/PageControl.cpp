#include "PageControl.h"

#include "ProgramStyle.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

// The part of each side of the frame that the sample holds whole: the lines
// and the corners of the style's frame lie within it.
constexpr int Edge = 6;
constexpr int SampleSide = 2 * Edge + 1;

} // namespace

bool TPageControl::DrawsFrameFromSample() const {
    return !documentMode() &&
           DrawingStyleName(style()).compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 &&
           devicePixelRatioF() == 1 &&
           palette().brush(QPalette::Window).style() == Qt::SolidPattern &&
           palette().color(QPalette::Window).alpha() == 255;
}

void TPageControl::paintEvent(QPaintEvent* event) {
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    const QRect pane = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    if (!DrawsFrameFromSample() || pane.width() <= SampleSide || pane.height() <= SampleSide) {
        QTabWidget::paintEvent(event);
        return;
    }
    // The frame of a small pane, drawn by the style over the window's colour,
    // which is what lies beneath the tab widget. Along each side the frame
    // repeats the sample's middle line.
    QImage sample(SampleSide, SampleSide, QImage::Format_RGB32);
    sample.fill(palette().color(QPalette::Window));
    {
        QPainter painter(&sample);
        QStyleOptionTabWidgetFrame small = option;
        small.rect = sample.rect();
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &small, &painter, this);
    }
    QPainter painter(this);
    const int x0 = pane.left(), y0 = pane.top(), x1 = pane.right(), y1 = pane.bottom();
    const int innerWidth = pane.width() - 2 * Edge, innerHeight = pane.height() - 2 * Edge;
    const auto color = [&](int x, int y) { return QColor::fromRgb(sample.pixel(x, y)); };
    // Corners.
    painter.drawImage(QPoint(x0, y0), sample, QRect(0, 0, Edge, Edge));
    painter.drawImage(QPoint(x1 - Edge + 1, y0), sample, QRect(Edge + 1, 0, Edge, Edge));
    painter.drawImage(QPoint(x0, y1 - Edge + 1), sample, QRect(0, Edge + 1, Edge, Edge));
    painter.drawImage(QPoint(x1 - Edge + 1, y1 - Edge + 1), sample,
                      QRect(Edge + 1, Edge + 1, Edge, Edge));
    // Sides, a line of one colour at a time, and the inside.
    for (int i = 0; i < Edge; ++i) {
        painter.fillRect(QRect(x0 + Edge, y0 + i, innerWidth, 1), color(Edge, i));
        painter.fillRect(QRect(x0 + Edge, y1 - i, innerWidth, 1), color(Edge, SampleSide - 1 - i));
        painter.fillRect(QRect(x0 + i, y0 + Edge, 1, innerHeight), color(i, Edge));
        painter.fillRect(QRect(x1 - i, y0 + Edge, 1, innerHeight), color(SampleSide - 1 - i, Edge));
    }
    painter.fillRect(QRect(x0 + Edge, y0 + Edge, innerWidth, innerHeight), color(Edge, Edge));
}
