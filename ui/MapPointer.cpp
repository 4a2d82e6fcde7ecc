#include "MapCanvas.h"
#include "MapEditor.h"
#include "data/MapStrips.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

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
    if (PointerState.Painting && !(held & Qt::LeftButton))
        EndStroke();
    const int W = Doc->MapHeader.Width, H = Doc->MapHeader.Height;
    if (W * H == 0)
        return;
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
    if (PointerState.Painting)
        PaintCell(col, row);
}

void TMapEditorForm::MapBoxMouseDown(Qt::MouseButton button, int X, int Y) {
    const int W = Doc->MapHeader.Width;
    if (W * Doc->MapHeader.Height == 0)
        return;
    const int col = X / 32, row = Y / 32;
    if (!IsOutsideOfMapBounds(X, Y)) {
        const size_t i = size_t((row - 3) * W + (col - 3));
        if (button == Qt::LeftButton) {
            SetMapDirty(true);
            PaintCell(col, row);
            PointerState.Painting = true;
        } else {
            const int b = Doc->MapBlocks[i];
            if (b > Doc->BlockCount)
                return;
            Ui.BlockPaletteScrollBox->verticalScrollBar()->setValue(32 * b);
            PointerState.SelectedBlock = b;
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

void TMapEditorForm::MapBoxMouseUp() { EndStroke(); }

void TMapEditorForm::EndStroke() { PointerState.Painting = false; }

// Paints SelectedBlock into the map cell at once; only that cell is redrawn.
void TMapEditorForm::PaintCell(int col, int row) {
    Doc->MapBlocks[size_t((row - 3) * Doc->MapHeader.Width + (col - 3))] =
        uint8_t(PointerState.SelectedBlock);
    Ui.MapBox->RepaintCell(col, row);
}

void TMapEditorForm::SelectBlock(int block) { PointerState.SelectedBlock = block; }

void TMapEditorForm::SetHoverCell(int32_t value) { PointerState.HoverCell = value; }

void TMapEditorForm::BlockPaletteMouseDown(int Y) { PointerState.SelectedBlock = Y / 32; }

void TMapEditorForm::BlockPaletteMouseMove(int Y) {
    const int b = Y / 32;
    SetStatus(0, QStringLiteral("Block: $%1 Offset: $%2")
                     .arg(QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper())
                     .arg(QString::number(Doc->BlocksetOffset + 16 * b, 16).toUpper()));
}
