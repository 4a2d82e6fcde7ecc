#pragma once

#include "Edition.h"
#include "PageHost.h"
#include "ZoomView.h"
#include "data/MapObjects.h"
#include "data/MapRenderer.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QLabel;
class QMenu;
class QPainter;
class QScrollArea;
class TEventPanel;
struct TEventListPlan;

// One event of the map: its kind and its place in its list, counted from 0
// as the object data stores the lists.
struct TEventRef {
    TEventKind Kind = TEventKind::Warp;
    int Index = 0;
    bool operator==(const TEventRef&) const = default;
};

// What the status bar says of an event. Each is numbered the way the game
// itself refers to it: a warp from 0, as the destination byte of every warp
// leading to it counts (so "warp 1" of the text is "Warp 1" on the map it
// leads to); an object from 1, as the game numbers a map's objects after the
// player, who is 0; a sign from 1, like the objects, since nothing in the
// game refers to a sign by its place. The movement byte reads "stays" (0xFF:
// it stands still, facing as its range byte says) or "walks" (0xFE: it
// wanders within its range), any other value in $-hex:
//   "Warp 2 → Red's House 1F, warp 1", "Warp 0 → the map the player came
//   from, warp 1", "Sign 3, text 6", "Object 1: sprite 3, walks, text 1",
//   "Object 5: trainer class 201 #2", "Object 4: item $10".
QString EventText(const TMapObjects& objects, TEventRef event);

// The canvas pixels of map step `step` at a zoom: step (x, y) is 16 x 16
// pixels at (96 + 16 x, 96 + 16 y), all of it times the zoom (the map lies
// inside a margin of three 32-pixel cells).
QRect StepRect(QPoint step, int zoom);

// The step of the map that holds canvas pixel `pixel` at a zoom; steps of
// the margin lie left of and above 0.
QPoint StepAt(QPoint pixel, int zoom);

// The pictures of events without a sprite of their own: 16 x 16, drawn for
// this program, transparent around their shape.
QImage WarpIcon();
QImage SignIcon();
QImage UnreadableObjectIcon(); // an object whose sprite cannot be read

// The Events page's canvas (EventBox): the page paints it and hears its
// pointer, in canvas pixels.
class TEventCanvas : public QWidget {
public:
    struct THandlers {
        std::function<void(QPainter& canvas, const QRegion& region)> Paint;
        std::function<void(QPoint pixel, Qt::MouseButtons held)> Move;
        std::function<void(Qt::MouseButton button, QPoint pixel)> Press;
        std::function<void(Qt::MouseButton button, QPoint pixel)> Release;
        std::function<void(Qt::MouseButton button, QPoint pixel)> DoubleClick;
        std::function<void(int steps, QPoint pixel)> Zoom; // Ctrl + wheel; empty: none
        // A key the page takes, before the window's shortcuts: true when it is
        // one, and then done when act.
        std::function<bool(const QKeyEvent& key, bool act)> Key;
        std::function<void(QPoint pixel, QPoint global)> ContextMenu;
    };
    explicit TEventCanvas(THandlers handlers, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    THandlers Handlers;
    TWheelZoom Wheel;
};

// The "Events" page of the full program: the current map drawn as on the
// Map tab, with its warps, signs and objects over it at their steps, and the
// properties panel of the event selected beside it. Pointing at an event
// describes it, with its step, in status panel 0; a click selects it (the
// selection is framed); a double-click on a warp opens the map it leads to;
// dragging an event with the left button moves it by whole steps within the
// map, one undoable edit on release. Insert adds an event (of the selected
// one's kind, else a warp) near the middle of the view, Delete removes the
// one selected, Ctrl+C copies it as text in --info's shape and Ctrl+V pastes
// such a text's events into the map; the context menu offers the same, and
// adds events where it was opened. Removals that leave references by number
// naming other warps or objects ask first.
class TEventsPage : public QObject, public TEventsEditor {
public:
    // Fills sheet (the window's TabSheet2).
    TEventsPage(TPageHost& host, QWidget* sheet);

    void ShowEvents(const TMapObjects& objects) override;
    void Forget() override;

    // 1..4, others taken as the nearest: map and events drawn that many
    // times as large. The window's zoom sets it; Ctrl + wheel over the page
    // asks the window.
    void SetZoom(int zoom, std::optional<QPoint> at) override;
    void BlockPicturesChanged() override;
    void SetZoom(int zoom) { SetZoom(zoom, std::nullopt); }
    int Zoom() const { return ZoomFactor; }

    // Tools > Reconstruct Events...: the numbers of each kind, asked in a dialog.
    void ReconstructEvents() override;

    const TMapObjects& Events() const { return Objects; } // as shown; empty before a map
    std::optional<TEventRef> Selected() const { return Selection; }
    void Select(std::optional<TEventRef> event);

    // The page's commands, as its keys and its context menu run them. New
    // events go to the free step nearest to near.
    void AddEvent(TEventKind kind, QPoint near);
    void DeleteSelected();
    void CopySelected();
    void Paste();
    // The step in the middle of the view.
    QPoint ViewMiddle() const;
    // The context menu of a canvas pixel, made afresh; the event there is
    // selected first.
    QMenu* ContextMenuAt(QPoint pixel);
    // The event drawn on top at a canvas pixel, where it is drawn now.
    std::optional<TEventRef> EventAt(QPoint pixel) const;
    // Where an event is drawn now: its step, or where a drag has taken it.
    QPoint ShownStep(TEventRef event) const;

    QScrollArea* EventScrollBox = nullptr;
    TEventCanvas* EventBox = nullptr;
    TEventPanel* Panel = nullptr;

private:
    struct TShown {
        TEventRef Event;
        QPoint Step;
        int Picture; // into Pictures
    };
    struct TDrag {
        TEventRef Event;
        QPoint PressStep; // the step the pointer pressed on
        QPoint From, To;  // the event's step before and now
        bool Moved = false;
    };

    void Paint(QPainter& canvas, const QRegion& region);
    void PointerMove(QPoint pixel, Qt::MouseButtons held);
    void PointerPress(Qt::MouseButton button, QPoint pixel);
    void PointerRelease(Qt::MouseButton button);
    void PointerDoubleClick(Qt::MouseButton button, QPoint pixel);
    void EndDrag();
    void DescribePointer(QPoint pixel);
    bool TakeKey(const QKeyEvent& key, bool act);
    void ChangeWarp(int index, const TWarp& warp);
    void ChangeSign(int index, const TSign& sign);
    void ChangeObject(int index, const TMapObject& object);
    void ShowPanel();
    // Asks first when the plan leaves references (doing says what leaves
    // them), then makes it one edit; a refusal is shown. True when done.
    bool Apply(const TEventListPlan& plan, const QString& doing);
    QRect FrameRect() const;
    QPoint Clamped(TEventKind kind, QPoint step) const;
    void MakeScaledPictures();
    void RepaintStep(QPoint step);
    const TShown* Find(TEventRef event) const;

    TPageHost& Host;
    TMapObjects Objects;
    std::vector<TShown> Shown;    // in drawing order: warps, signs, objects
    std::vector<QImage> Pictures; // 16 x 16: the icons, then the sprites read
    std::vector<QImage> Scaled;   // the same at the zoom
    std::optional<TDrag> Drag;
    std::optional<TEventRef> Selection;
    QMenu* Menu = nullptr; // the last context menu
    int ZoomFactor = 1;
    int ShownMap = -1;
    TScaledBlocks Blocks; // the map's blocks at the zoom
    QLabel* Images[4] = {};
};
