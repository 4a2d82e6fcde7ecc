#include "MapCanvas.h"
#include "MapEditor.h"
#include "data/MapStrips.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The status text of a map cell; snprintf is many times cheaper than a chain
// of QString::arg, and this runs at every pointer move.
QString CellStatus(int x, int y, int block, int offset) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "X: %d Y: %d Block: $%02X Offset: $%02X", x, y,
                                block, unsigned(offset));
    return QString::fromLatin1(text, std::clamp(n, 0, int(sizeof text) - 1));
}

// Setting a widget's cursor sends it an event and the window system a request
// even when the shape stays; moves only change it when it differs.
void ShowCursor(QWidget* widget, Qt::CursorShape shape) {
    if (widget->cursor().shape() != shape)
        widget->setCursor(shape);
}

} // namespace

bool TMapEditorForm::IsOutsideOfMapBounds(int X, int Y) const {
    const int col = X / 32 - 3, row = Y / 32 - 3;
    return row < 0 || col < 0 || col >= Doc->MapHeader.Width || row >= Doc->MapHeader.Height;
}

// The connected direction whose strip holds canvas cell (col, row), or -1.
// firstMatch picks the earliest of north, south, west, east (a press follows
// that one); otherwise the latest wins (it is the one drawn on top).
int TMapEditorForm::StripAt(int col, int row, bool drawnOnly, bool firstMatch) const {
    int found = -1;
    for (int d = North; d <= East; ++d) {
        if (!Doc->MapHeader.HasConnection(d))
            continue;
        if (drawnOnly && !(Edition.DrawnStrips & DirectionFlag(d)))
            continue;
        if (StripOf(Doc->MapHeader, d, Doc->ConnectedHeaders[d]).Contains(col, row)) {
            found = d;
            if (firstMatch)
                break;
        }
    }
    return found;
}

void TMapEditorForm::MapBoxMouseMove(int X, int Y, Qt::MouseButtons held) {
    // The release may have gone to another window (a menu, a message box):
    // a move without the left button held ends the stroke.
    if (!(held & Qt::LeftButton)) {
        EndStroke();
        PointerState.Selecting = false;
    }
    if (Doc->MapHeader.Width * Doc->MapHeader.Height == 0)
        return;
    DescribePointer(X, Y);
    // Every map cell on the way from the last position of the stroke is
    // painted, as the pointer crossed it; after the status text, which shows
    // the block the cell held before.
    const QPoint cell(int(std::floor(X / 32.0)), int(std::floor(Y / 32.0)));
    if (PointerState.Painting) {
        PaintLine(PointerState.StrokeCell, cell);
        PointerState.StrokeCell = cell;
    }
    if (PointerState.Selecting)
        ExtendSelection(cell.x(), cell.y());
    if (PointerState.Pasting)
        MovePastePreview(cell.x(), cell.y());
}

// The highlight, the status text and the cursor for the pointer at (X, Y).
void TMapEditorForm::DescribePointer(int X, int Y) {
    const int W = Doc->MapHeader.Width, H = Doc->MapHeader.Height;
    const int col = X / 32, row = Y / 32;
    PointerState.HoverCell = (row - 3) * W + (col - 3);
    if (X < 0 || Y < 0 || PointerState.HoverCell >= (W + 3) * (H + 3))
        return;

    QRect bounds(32 * col, 32 * row, 33, 33);
    if (!Edition.HighlightGrows)
        bounds.setSize(QSize(32, 32)); // the square's size as designed

    if (IsOutsideOfMapBounds(X, Y)) {
        SetStatus(0, Edition.MarginStatusText);
        ShowCursor(Ui.MapBox, Qt::DragMoveCursor);
        if (Edition.StripsAreLinks) {
            const int d = StripAt(col, row, false, false);
            if (d >= 0) {
                const TStrip strip = StripOf(Doc->MapHeader, d, Doc->ConnectedHeaders[d]);
                bounds = QRect(32 * strip.FirstColumn, 32 * strip.FirstRow, 32 * strip.Columns + 1,
                               32 * strip.Rows + 1);
                SetStatus(0, QStringLiteral("Connected Map #: %1")
                                 .arg(Doc->MapHeader.Connections[d].MapIndex));
                ShowCursor(Ui.MapBox, Qt::PointingHandCursor);
            }
        }
        Ui.MapBox->MoveHighlight(bounds, HighlightMargin);
        return;
    }

    const int cell = PointerState.HoverCell;
    SetStatus(
        0, CellStatus(col - 3, row - 3, Doc->MapBlocks[size_t(cell)], Doc->MapDataOffset + cell));
    Ui.MapBox->MoveHighlight(bounds, HighlightMap);
    ShowCursor(Ui.MapBox, Qt::DragMoveCursor);
}

void TMapEditorForm::MapBoxMouseDown(Qt::MouseButton button, int X, int Y) {
    const int W = Doc->MapHeader.Width;
    if (W * Doc->MapHeader.Height == 0)
        return;
    const int col = X / 32, row = Y / 32;
    // A paste in hand is put down wherever it lies over the map, even with
    // its corner in the margin.
    if (PointerState.Pasting && button == Qt::LeftButton) {
        PlacePaste(int(std::floor(X / 32.0)), int(std::floor(Y / 32.0)));
        return;
    }
    if (!IsOutsideOfMapBounds(X, Y)) {
        const size_t i = size_t((row - 3) * W + (col - 3));
        if (button == Qt::LeftButton && PointerState.Tool != TMapTool::Pencil) {
            ToolPress(col, row);
        } else if (button == Qt::LeftButton) {
            if (!Edition.KeepsHistory)
                SetMapDirty(true); // the beta's stroke: dirty from the press on
            PointerState.Painting = true;
            PointerState.Stroke.clear();
            PointerState.StrokeCell = QPoint(col, row);
            PaintCell(col, row);
        } else {
            const int b = Doc->MapBlocks[i];
            if (b > Doc->BlockCount)
                return;
            Ui.BlockPaletteScrollBox->verticalScrollBar()->setValue(32 * b);
            SelectBlock(b);
        }
        return;
    }
    if (Edition.BeepOnMarginPress) {
        Dialogs.Beep();
        return;
    }
    if (!Edition.StripsAreLinks)
        return;
    const int d = StripAt(col, row, false, true);
    if (d < 0)
        return;
    const int target = Doc->MapHeader.Connections[d].MapIndex;
    if (target >= Ui.MapSelectCombo->count())
        return; // map number 255 has no entry in the list
    Ui.MapSelectCombo->setCurrentIndex(target);
    MapSelectComboChange();
}

void TMapEditorForm::MapBoxMouseUp() {
    EndStroke();
    PointerState.Selecting = false;
}

// The stroke becomes one edit of the history, holding the cells it changed;
// a stroke that changed no cell is none.
void TMapEditorForm::EndStroke() {
    if (!PointerState.Painting)
        return;
    PointerState.Painting = false;
    TBlockChanges cells = std::move(PointerState.Stroke);
    PointerState.Stroke.clear();
    if (!Edition.KeepsHistory)
        return;
    if (cells.empty()) {
        SetMapDirty(Doc->MapEditBalance != 0);
        return;
    }
    PushEdit(new TCellsCommand(*Doc, EditView(), QStringLiteral("Paint"), std::move(cells)));
}

// Paints SelectedBlock into the map cell at once; only a cell whose block
// changes is redrawn, and only that cell.
void TMapEditorForm::PaintCell(int col, int row) {
    const int32_t index = (row - 3) * Doc->MapHeader.Width + (col - 3);
    uint8_t& block = Doc->MapBlocks[size_t(index)];
    const uint8_t painted = uint8_t(PointerState.SelectedBlock);
    if (block == painted)
        return;
    PointerState.Stroke.push_back({uint16_t(index), block, painted});
    block = painted;
    Ui.MapBox->RepaintCell(col, row);
    if (PointerState.Stroke.size() == 1 && Edition.KeepsHistory)
        SetMapDirty(true); // the title shows it from the first changed cell on
}

// The map cells on the straight line from one canvas cell to another, the
// first excluded (it was painted by the move that reached it).
void TMapEditorForm::PaintLine(QPoint from, QPoint to) {
    const int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1, sy = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    QPoint p = from;
    while (p != to) {
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.rx() += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.ry() += sy;
        }
        if (!IsOutsideOfMapBounds(32 * p.x(), 32 * p.y()) && p.x() >= 0 && p.y() >= 0)
            PaintCell(p.x(), p.y());
    }
}

void TMapEditorForm::SetHoverCell(int32_t value) { PointerState.HoverCell = value; }

void TMapEditorForm::BlockPaletteMouseDown(int Y) { SelectBlock(Y / 32); }

void TMapEditorForm::BlockPaletteMouseMove(int Y) {
    const int b = Y / 32;
    SetStatus(0, QStringLiteral("Block: $%1 Offset: $%2")
                     .arg(QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper())
                     .arg(QString::number(Doc->BlocksetOffset + 16 * b, 16).toUpper()));
}
