#include "MapCanvas.h"
#include "MapEditor.h"
#include "data/MapStrips.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

static QString Hex2(int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }

bool TMapEditorForm::IsOutsideOfMapBounds(int X, int Y) const {
    const int col = X / 32 - 3, row = Y / 32 - 3;
    return row < 0 || col < 0 || col >= MapHeader.Width || row >= MapHeader.Height;
}

// The connected direction whose strip holds canvas cell (col, row), or -1.
// firstMatch picks the earliest of north, south, west, east (a press follows
// that one); otherwise the latest wins (it is the one drawn on top).
int TMapEditorForm::StripAt(int col, int row, bool drawnOnly, bool firstMatch) const {
    int found = -1;
    for (int d = North; d <= East; ++d) {
        if (!MapHeader.HasConnection(d))
            continue;
        if (drawnOnly && !(Edition.DrawnStrips & DirectionFlag(d)))
            continue;
        if (StripOf(MapHeader, d, ConnectedHeaders[d]).Contains(col, row)) {
            found = d;
            if (firstMatch)
                break;
        }
    }
    return found;
}

void TMapEditorForm::MapBoxMouseMove(int X, int Y) {
    const int W = MapHeader.Width, H = MapHeader.Height;
    if (W * H == 0)
        return;
    const int col = X / 32, row = Y / 32;
    HoverCell = (row - 3) * W + (col - 3);
    if (X < 0 || Y < 0 || HoverCell >= (W + 3) * (H + 3))
        return;

    QRect bounds(32 * col, 32 * row, 33, 33);
    if (!Edition.HighlightGrows)
        bounds.setSize(shpHighlight.Bounds.size());

    if (IsOutsideOfMapBounds(X, Y)) {
        SetStatus(0, Edition.MarginStatusText);
        MapBox->setCursor(Qt::DragMoveCursor);
        if (Edition.StripsAreLinks) {
            const int d = StripAt(col, row, false, false);
            if (d >= 0) {
                const TStrip strip = StripOf(MapHeader, d, ConnectedHeaders[d]);
                bounds = QRect(32 * strip.FirstColumn, 32 * strip.FirstRow,
                               32 * strip.Columns + 1, 32 * strip.Rows + 1);
                SetStatus(0, QStringLiteral("Connected Map #: %1")
                                 .arg(MapHeader.Connections[d].MapIndex));
                MapBox->setCursor(Qt::PointingHandCursor);
            }
        }
        MoveHighlight(bounds, HighlightMargin);
        return;
    }

    SetStatus(0, QStringLiteral("X: %1 Y: %2 Block: $%3 Offset: $%4")
                     .arg(col - 3)
                     .arg(row - 3)
                     .arg(Hex2(MapBlocks[size_t(HoverCell)]))
                     .arg(Hex2(MapDataOffset + HoverCell)));
    MoveHighlight(bounds, HighlightMap);
    MapBox->setCursor(Qt::DragMoveCursor);
    if (Painting)
        PaintCell(col, row);
}

void TMapEditorForm::MapBoxMouseDown(Qt::MouseButton button, int X, int Y) {
    const int W = MapHeader.Width;
    if (W * MapHeader.Height == 0)
        return;
    const int col = X / 32, row = Y / 32;
    if (!IsOutsideOfMapBounds(X, Y)) {
        const size_t i = size_t((row - 3) * W + (col - 3));
        if (button == Qt::LeftButton) {
            MapDirty = true;
            PaintCell(col, row);
            Painting = true;
        } else {
            const int b = MapBlocks[i];
            if (b > BlockCount)
                return;
            BlockPaletteScrollBox->verticalScrollBar()->setValue(32 * b);
            SelectedBlock = b;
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
    const int target = MapHeader.Connections[d].MapIndex;
    if (target >= MapSelectCombo->count())
        return; // map number 255 has no entry in the list
    MapSelectCombo->setCurrentIndex(target);
    MapSelectComboChange();
}

void TMapEditorForm::MapBoxMouseUp() { Painting = false; }
