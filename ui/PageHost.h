#pragma once

#include "data/MapRenderer.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QDialog;
class QWidget;
class TEditView;
class TEditorDocument;
struct TMessage;

// The pages that show the map zoomed.
enum class TZoomPage { Map, Events };

// What the window's pages and dialogs (the events and encounter pages, the
// block editor) may ask of the window, and no more: the document and the
// view its edits report to (an edit reaches the document through
// data/DocumentEdits.h with both), the status bar and messages, how the map
// is shown, and the map list. The main window implements it; a page never
// sees the window itself. The headers page and the map finder need less
// still: the header to show, the list and a way to choose a map.
class TPageHost {
public:
    virtual ~TPageHost() = default;

    virtual TEditorDocument& Document() = 0;
    // Told what changed when an edit is undone or redone, and when it is made.
    virtual TEditView& EditView() = 0;

    virtual void SetStatus(int panel, const QString& text) = 0;
    virtual void ShowMessage(const TMessage& message) = 0;
    virtual void RunModal(QDialog& dialog) = 0;
    // A change would leave references by number (other maps' warps, the
    // dungeon warp list, the toggleable-people list) naming other warps or
    // objects: true to make it and leave them, false to cancel.
    virtual bool AskToLeaveReferences(const QString& text) = 0;
    virtual QWidget* Window() = 0; // the dialogs' parent and screen

    // How the map is drawn now (zoom, gridlines, dimmed margin) and the zoom
    // the map and the events page share: page is the one zoomed from, at a
    // point of its canvas kept in place (none: the pointer or the middle).
    virtual TMapRenderOptions RenderOptions() const = 0;
    virtual bool GridlinesOn() const = 0;
    virtual int Zoom() const = 0;
    virtual void SetZoom(int zoom, TZoomPage page, std::optional<QPoint> at) = 0;

    // Makes a map the one shown as choosing it in the list does (with the
    // unsaved-changes question).
    virtual void ChooseMap(int mapIndex) = 0;

    // The block editor's current tile lives where the map keeps the cell
    // under the pointer.
    virtual int32_t HoverCell() const = 0;
    virtual void SetHoverCell(int32_t value) = 0;
    // Hears of each block definition an undo or redo changed; empty: nobody.
    virtual void ListenToBlockDefinitions(std::function<void(int32_t offset)> listener) = 0;
    // Hears that tile pictures were drawn again (tiles painted, imported,
    // undone or redone); empty: nobody.
    virtual void ListenToTilePictures(std::function<void()> listener) = 0;
    // The commands a dialog offers too (Undo, Redo), by their names.
    virtual QAction* Command(const char* name) const = 0;
};
