// The map canvas's zoom, and the dimmed margin: how the map is shown, not
// what it holds. Pointer code works in canvas pixels at 1 x throughout; the
// canvas divides what the pointer reports by the zoom.

#include "MapCanvas.h"
#include "MapEditor.h"
#include "MapToolBar.h"

#include <QAction>
#include <QCursor>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

constexpr int MaxZoom = 4;

int TMapEditorForm::Zoom() const { return Ui.MapBox->Zoom(); }

void TMapEditorForm::SetZoom(int zoom, QPoint at) {
    zoom = std::clamp(zoom, 1, MaxZoom);
    const int old = Zoom();
    if (zoom == old || !Edition.HasEditingTools)
        return;
    // Where the point is in the view now, and where it will be on the
    // canvas: the scroll bars move it back under the pointer.
    const QPoint inView = at + Ui.MapBox->pos();
    const QPoint scaled(int(std::floor((at.x() + 0.5) * zoom / old)),
                        int(std::floor((at.y() + 0.5) * zoom / old)));
    Ui.MapBox->SetZoom(zoom);
    if (zoom == 1)
        ScaledBlocks.Invalidate(); // 64 KiB a block at 4 x: let it go
    Ui.MapBox->resize(CanvasSize(Doc->MapHeader, zoom));
    Ui.MapScrollBox->horizontalScrollBar()->setValue(scaled.x() - inView.x());
    Ui.MapScrollBox->verticalScrollBar()->setValue(scaled.y() - inView.y());
    Ui.MapBox->update();
    UpdateZoomItems();
}

// About the pointer when it is over the map's view, else about the middle of
// the view.
void TMapEditorForm::SetZoom(int zoom) {
    QWidget* view = Ui.MapScrollBox->viewport();
    QPoint inView = view->mapFromGlobal(QCursor::pos());
    if (!view->rect().contains(inView))
        inView = view->rect().center();
    SetZoom(zoom, inView - Ui.MapBox->pos());
}

void TMapEditorForm::UpdateZoomItems() {
    if (!Ui.MapToolBar)
        return;
    const int zoom = Zoom();
    const bool shown = Doc->HasMap();
    EnableItem("ZoomIn1", shown && zoom < MaxZoom);
    EnableItem("ZoomOut1", shown && zoom > 1);
    EnableItem("ActualSize1", shown && zoom != 1);
    Ui.MapToolBar->ShowZoom(zoom);
}

void TMapEditorForm::ZoomIn1Click() {
    if (Doc->HasMap())
        SetZoom(Zoom() + 1);
}

void TMapEditorForm::ZoomOut1Click() {
    if (Doc->HasMap())
        SetZoom(Zoom() - 1);
}

void TMapEditorForm::ActualSize1Click() {
    if (Doc->HasMap())
        SetZoom(1);
}

// The check mark has already been inverted by the action itself.
void TMapEditorForm::DimMargin1Click() {
    if (Doc->HasMap())
        RedrawMap();
}
