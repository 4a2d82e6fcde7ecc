// How the window shows the map, not what it holds: the zoom of the map
// canvas and the events page, the dimmed margin, the options the canvas is
// drawn with, and its repaints. Pointer code works in canvas pixels at 1 x
// throughout; the canvas divides what the pointer reports by the zoom.

#include "BlockPaletteBox.h"
#include "MapCanvas.h"
#include "MapEditor.h"
#include "ZoomView.h"

#include <QAction>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>

int TMapEditorForm::Zoom() const { return Ui.MapBox->Zoom(); }

// One zoom for the map and the events page: the page zoomed from keeps the
// point at where it is; the other keeps the middle of its view (or the
// point under the pointer) in place.
void TMapEditorForm::SetZoom(int zoom, TZoomPage page, std::optional<QPoint> at) {
    zoom = std::clamp(zoom, 1, MaxZoom);
    const int old = Zoom();
    if (zoom == old || !Edition.HasEditingTools)
        return;
    const QPoint mapAt =
        page == TZoomPage::Map && at ? *at : ZoomAnchor(*Ui.MapScrollBox, *Ui.MapBox);
    Ui.MapBox->SetZoom(zoom);
    if (zoom == 1)
        ScaledBlocks.Invalidate(); // 64 KiB a block at 4 x: let it go
    if (Doc->HasMap())
        ZoomAbout(*Ui.MapScrollBox, *Ui.MapBox, mapAt, old, zoom, CanvasSize(Doc->MapHeader, zoom));
    if (EventsPage)
        EventsPage->SetZoom(zoom, page == TZoomPage::Events ? at : std::nullopt);
    UpdateCommands();
}

void TMapEditorForm::SetZoom(int zoom, QPoint at) { SetZoom(zoom, TZoomPage::Map, at); }

// From the keyboard or the menu: about the pointer when it is over the view
// of the page shown, else about the middle of that view.
void TMapEditorForm::SetZoom(int zoom) {
    const bool events = EventsPage && Ui.PageControl1->currentWidget() == Ui.TabSheet2;
    SetZoom(zoom, events ? TZoomPage::Events : TZoomPage::Map, std::nullopt);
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

TMapRenderOptions TMapEditorForm::RenderOptions() const {
    TMapRenderOptions options = PictureOptions();
    options.Zoom = Zoom();
    options.DimMargin = DimItem && DimItem->isChecked();
    options.Prepared = &ScaledBlocks;
    return options;
}

TMapRenderOptions TMapEditorForm::PictureOptions() const {
    TMapRenderOptions options;
    options.Gridlines = GridlinesOn();
    options.DrawnStrips = Edition.DrawnStrips;
    options.Face = palette().color(QPalette::Window);
    return options;
}

QRect TMapEditorForm::VisibleCanvas() const {
    const QPoint origin(Ui.MapScrollBox->horizontalScrollBar()->value(),
                        Ui.MapScrollBox->verticalScrollBar()->value());
    return QRect(origin, Ui.MapScrollBox->viewport()->size()) & Ui.MapBox->rect();
}

void TMapEditorForm::RedrawMap() { Ui.MapBox->update(VisibleCanvas()); }

// Qt paints later, from the event loop; the palette counts as drawn now.
void TMapEditorForm::RedrawBlockPalette() {
    Ui.BlockPalette->update();
    EnableItem("SaveTilesetPic1", true);
}
