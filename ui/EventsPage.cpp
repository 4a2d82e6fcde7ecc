/*
 * Draws a map with its warps, signs and objects, and lets the user select, drag and follow them.
 * ShowEvents flattens the event lists into Shown, which gives each event a step and a picture
 * index; Paint draws that list from the front and EventAt searches it from the back, so the
 * picture on top is the one hit. The canvas hands its input to the page: a press starts Drag,
 * moves change its target step, and EndDrag turns the result into one edit. Changes made in the
 * panel come back through handlers as whole events. Scaled holds Pictures at ZoomFactor and has to
 * be made again when either changes.
 */
#include "EventsPage.h"

#include "Abort.h"
#include "EventPanel.h"
#include "MapNames.h"
#include "PixelArtIcon.h"
#include "PixelAt.h"
#include "data/DocumentEdits.h"
#include "data/EventEdits.h"
#include "data/Message.h"
#include "data/Sprites.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoStack>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// ---- The icons ----

// A violet mat with an arrow pointing down, into the way it leads.
const char* const WarpRows[16] = {
    "................", ".KKKKKKKKKKKKKK.", ".KVVVVVVVVVVVVK.", ".KVLLLLLLLLLLVK.",
    ".KVLVVVWWVVVLVK.", ".KVLVVVWWVVVLVK.", ".KVLVVVWWVVVLVK.", ".KVLVVVWWVVVLVK.",
    ".KVLVWWWWWWVLVK.", ".KVLVVWWWWVVLVK.", ".KVLVVVWWVVVLVK.", ".KVLVVVVVVVVLVK.",
    ".KVLLLLLLLLLLVK.", ".KVVVVVVVVVVVVK.", ".KKKKKKKKKKKKKK.", "................",
};

// A wooden board with two lines of writing, on a post.
const char* const SignRows[16] = {
    "................", ".KKKKKKKKKKKKKK.", ".KBBBBBBBBBBBBK.", ".KBYYYYYYYYYYBK.",
    ".KBYKKKKKKKKYBK.", ".KBYYYYYYYYYYBK.", ".KBYKKKKKKYYYBK.", ".KBYYYYYYYYYYBK.",
    ".KBBBBBBBBBBBBK.", ".KKKKKKBBKKKKKK.", "......KBBK......", "......KBBK......",
    "......KBBK......", "......KBBK......", ".....KKKKKK.....", "................",
};

// A grey figure with a question mark: someone stands here, but the sprite
// that would show who cannot be read.
const char* const UnreadableRows[16] = {
    ".....KKKKKK.....", "....KGGGGGGK....", "...KGGGGGGGGK...", "...KGGGGGGGGK...",
    "...KGGGGGGGGK...", "....KGGGGGGK....", ".....KKKKKK.....", "...KKGGGGGGKK...",
    "..KGGGWWWWGGGK..", "..KGGWWGGWWGGK..", "..KGGGGGWWGGGK..", "..KGGGGWWGGGGK..",
    "..KGGGGGGGGGGK..", "..KGGGGWWGGGGK..", "..KGGGGGGGGGGK..", "...KKKKKKKKKK...",
};

// The pictures every map has, in Pictures' order.
enum TIcon { WarpPicture, SignPicture, UnreadablePicture, IconCount };

// Every pixel repeated zoom times across and down, as the renderer enlarges
// blocks; Qt's fast scaling by a whole factor repeats pixels and keeps alpha.
QImage Enlarged(const QImage& image, int zoom) {
    // At zoom 1 the picture is returned as it is; QImage shares its pixels, so nothing is copied.
    return zoom == 1
               ? image
               : image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QString Hex2(int value) {
    return QStringLiteral("$%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString MovementWords(uint8_t movement) {
    switch (movement) {
    case 0xFF:
        return QStringLiteral("stays");
    case 0xFE:
        return QStringLiteral("walks");
    default:
        break;
    }
    // Other movement bytes are shown as numbers, 5 as "$05".
    return Hex2(movement);
}

QString DestinationName(uint8_t map) {
    if (map == PreviousMapWarp)
        return QStringLiteral("the map the player came from");
    const QString name = MapName(map);
    // A number without a name is still told apart, as in "map 57".
    return name.isEmpty() ? QStringLiteral("map %1").arg(map) : name;
}

// Setting a cursor sends the widget an event even when the shape stays.
void ShowCursor(QWidget* widget, Qt::CursorShape shape) {
    if (widget->cursor().shape() != shape)
        widget->setCursor(shape);
}

QString StepText(QPoint step) {
    return QStringLiteral("Step X: %1 Y: %2").arg(step.x()).arg(step.y());
}

// Pointing at an event names it and its step.
QString PointedText(const TMapObjects& objects, TEventRef event) {
    // This is the stored step; during a drag, PointerMove writes a status text of its own with the
    // target step.
    const QPoint step = EventStep(objects, event.Kind, event.Index);
    return EventText(objects, event) +
           QStringLiteral(" (X: %1, Y: %2)").arg(step.x()).arg(step.y());
}

} // namespace

// Colours are written as alpha, red, green, blue, so each letter is fully opaque; the dots are
// given no colour.
QImage WarpIcon() {
    return PixelDrawing(
        WarpRows, {{'K', 0xFF201038}, {'V', 0xFF7040C0}, {'L', 0xFFB090F0}, {'W', 0xFFFFFFFF}});
}

QImage SignIcon() {
    return PixelDrawing(SignRows, {{'K', 0xFF2A1A0A}, {'B', 0xFF8A5A2B}, {'Y', 0xFFE0B070}});
}

QImage UnreadableObjectIcon() {
    return PixelDrawing(UnreadableRows, {{'K', 0xFF303038}, {'G', 0xFFA0A0A8}, {'W', 0xFFFFFFFF}});
}

QString EventText(const TMapObjects& objects, TEventRef event) {
    // The index must lie inside the list of its kind. Events found by EventAt do, since Shown is
    // built from the same Objects.
    const auto i = size_t(event.Index);
    switch (event.Kind) {
    case TEventKind::Warp: {
        const TWarp& w = objects.Warps[i];
        // Both warp numbers count from 0, the numbers used in the data, while signs and objects
        // are counted from 1 as in the panel's titles.
        return QStringLiteral("Warp %1 \u2192 %2, warp %3")
            .arg(event.Index)
            .arg(DestinationName(w.DestMap))
            .arg(w.DestWarp);
    }
    case TEventKind::Sign:
        return QStringLiteral("Sign %1, text %2").arg(event.Index + 1).arg(objects.Signs[i].Text);
    case TEventKind::Object:
        break;
    }
    const TMapObject& o = objects.Objects[i];
    const QString number = QStringLiteral("Object %1: ").arg(event.Index + 1);
    // The class and number are optional values, read only once IsTrainer has said that they are
    // there; the item below is treated the same way.
    if (o.IsTrainer())
        return number +
               QStringLiteral("trainer class %1 #%2").arg(*o.TrainerClass).arg(*o.TrainerNumber);
    if (o.IsItem())
        return number + QStringLiteral("item ") + Hex2(*o.Item);
    return number + QStringLiteral("sprite %1, %2, text %3")
                        .arg(o.Sprite)
                        .arg(MovementWords(o.Movement))
                        .arg(o.Text);
}

// A step is 16 pixels square, and the map starts after a border of 96 pixels, six steps. At zoom 2
// step (3, 1) has side 32 and begins at x = 192 + 96 = 288, y = 192 + 32 = 224.
QRect StepRect(QPoint step, int zoom) {
    const int side = 16 * zoom;
    return QRect(96 * zoom + side * step.x(), 96 * zoom + side * step.y(), side, side);
}

// The reverse of StepRect. Rounding goes down and not towards zero, so that the border gets
// negative steps: at zoom 1 pixel 90 gives -6 / 16 and thus step -1, where whole-number division
// would give 0, a step of the map.
QPoint StepAt(QPoint pixel, int zoom) {
    const double side = 16.0 * zoom;
    return QPoint(int(std::floor((pixel.x() - 96 * zoom) / side)),
                  int(std::floor((pixel.y() - 96 * zoom) / side)));
}

// ---- The canvas ----

TEventCanvas::TEventCanvas(THandlers handlers, QWidget* parent)
    : QWidget(parent), Handlers(std::move(handlers)) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the page paints every pixel asked for
    // Moves are then reported without a button held too, which the status line and the hand cursor
    // depend on.
    setMouseTracking(true);
}

void TEventCanvas::paintEvent(QPaintEvent* event) {
    QPainter canvas(this);
    // The region and not its bounding rectangle is passed on, so separate small updates stay
    // small.
    Guarded([&] { Handlers.Paint(canvas, event->region()); });
}

void TEventCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = PixelAt(event);
    const Qt::MouseButtons held = event->buttons();
    Guarded([&] { Handlers.Move(p, held); });
}

void TEventCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint p = PixelAt(event);
    const Qt::MouseButton button = event->button();
    Guarded([&] { Handlers.Press(button, p); });
}

void TEventCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = PixelAt(event);
    const Qt::MouseButton button = event->button();
    Guarded([&] { Handlers.Release(button, p); });
}

void TEventCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = PixelAt(event);
    const Qt::MouseButton button = event->button();
    Guarded([&] { Handlers.DoubleClick(button, p); });
}

// Ctrl + wheel zooms; without Ctrl the scroll area scrolls.
void TEventCanvas::wheelEvent(QWheelEvent* event) { Wheel.Deliver(event, Handlers.Zoom); }

// The page's keys (Ctrl+C, Ctrl+V, Delete, Insert) are its own while the
// canvas has the focus, ahead of the window's shortcuts for the map's cells.
bool TEventCanvas::event(QEvent* event) {
    // Qt asks with ShortcutOverride before it runs a shortcut. Accepting makes it send the key
    // here as an ordinary press instead. Key is called with false to ask whether the page wants
    // the key, and with true in keyPressEvent to carry it out; both answers have to agree.
    if (event->type() == QEvent::ShortcutOverride && Handlers.Key) {
        bool takes = false;
        Guarded([&] { takes = Handlers.Key(*static_cast<QKeyEvent*>(event), false); });
        if (takes) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TEventCanvas::keyPressEvent(QKeyEvent* event) {
    bool taken = false;
    Guarded([&] { taken = Handlers.Key && Handlers.Key(*event, true); });
    // The base class ignores a key it has no use for, so it goes on to the parent, such as the
    // scroll area.
    if (!taken)
        QWidget::keyPressEvent(event);
}

void TEventCanvas::contextMenuEvent(QContextMenuEvent* event) {
    // Two positions of the same point: p finds the event on the canvas, global places the menu on
    // the screen.
    const QPoint p = event->pos(), global = event->globalPos();
    if (Handlers.ContextMenu)
        Guarded([&] { Handlers.ContextMenu(p, global); });
}

// ---- The page ----

TEventsPage::TEventsPage(TPageHost& host, QWidget* sheet) : QObject(sheet), Host(host) {
    auto* column = new QHBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    EventScrollBox = new QScrollArea(sheet);
    EventScrollBox->setObjectName(QStringLiteral("EventScrollBox"));
    EventScrollBox->setFrameShape(QFrame::NoFrame);
    // The canvas keeps the size that ShowEvents and SetZoom give it; a resizable one would be
    // stretched to the visible area.
    EventScrollBox->setWidgetResizable(false);
    EventScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The canvas reports input and the page decides what it means. Release drops its position,
    // since a drag ends at the step of the last move.
    EventBox = new TEventCanvas(
        {.Paint = [this](QPainter& canvas, const QRegion& region) { Paint(canvas, region); },
         .Move = [this](QPoint p, Qt::MouseButtons held) { PointerMove(p, held); },
         .Press = [this](Qt::MouseButton button, QPoint p) { PointerPress(button, p); },
         .Release = [this](Qt::MouseButton button, QPoint) { PointerRelease(button); },
         .DoubleClick = [this](Qt::MouseButton button, QPoint p) { PointerDoubleClick(button, p); },
         .Zoom = [this](int steps,
                        QPoint p) { Host.SetZoom(Host.Zoom() + steps, TZoomPage::Events, p); },
         .Key = [this](const QKeyEvent& key, bool act) { return TakeKey(key, act); },
         .ContextMenu = [this](QPoint p, QPoint global) { ContextMenuAt(p)->popup(global); }});
    EventBox->setObjectName(QStringLiteral("EventBox"));
    // A click gives the canvas the focus, without which it would not receive the keys it claims in
    // event().
    EventBox->setFocusPolicy(Qt::ClickFocus);
    // No size until ShowEvents knows the map.
    EventBox->resize(0, 0);
    EventScrollBox->setWidget(EventBox);
    EventScrollBox->hide();
    column->addWidget(EventScrollBox, 1);
    // The panel has no access to the document: it hands back changed events and asks here for
    // other maps' warps and for sprite pictures.
    Panel = new TEventPanel(
        {.WarpChanged = [this](int i, const TWarp& w) { ChangeWarp(i, w); },
         .SignChanged = [this](int i, const TSign& s) { ChangeSign(i, s); },
         .ObjectChanged = [this](int i, const TMapObject& o) { ChangeObject(i, o); },
         .WarpsOf = [this](int map) { return EventsOf(Host.Document(), map).Warps; },
         .SpritePicture =
             [this](uint8_t sprite) {
                 // The document is looked up at each call, so the picture has the palette of that
                 // moment. This is why another map needs ForgetSprites.
                 const TEditorDocument& doc = Host.Document();
                 return ReadSpriteFrame(*doc.Rom, sprite, doc.TilePalette4, doc.Addressing).Image;
             }},
        sheet);
    // The same width whichever event it shows, or none.
    Panel->setMinimumWidth(std::max(260, Panel->minimumWidth()));
    Panel->hide();
    column->addWidget(Panel);

    // The pictures of the kinds, kept by the page's designed images (the
    // trigger's stays empty: a map's object data holds no triggers).
    Pictures = {WarpIcon(), SignIcon(), UnreadableObjectIcon()};
    const char* names[] = {"WarpImage", "SignpostImage", "PeopleImage", "TriggerImage"};
    for (int i = 0; i < 4; ++i) {
        Images[i] = new QLabel(sheet);
        Images[i]->setObjectName(QString::fromLatin1(names[i]));
        Images[i]->setGeometry(216 + 40 * i, 128, 16, 16);
        // IconCount is 3, so the fourth label gets no picture.
        if (i < IconCount)
            Images[i]->setPixmap(QPixmap::fromImage(Pictures[size_t(i)]));
        Images[i]->hide();
    }
    MakeScaledPictures();

    // What the canvas shows changes with the gridlines and with every step
    // through the history (a block redrawn, cells painted), wherever they
    // were asked for.
    if (const QAction* grid = Host.Command("Grid1"))
        connect(grid, &QAction::toggled, EventBox, [this] { EventBox->update(); });
    // EventBox is the context object, so the connection ends with the canvas and the lambda cannot
    // reach one that is gone.
    connect(&Host.Document().History.Stack, &QUndoStack::indexChanged, EventBox,
            [this] { EventBox->update(); });
}

void TEventsPage::BlockPicturesChanged() { EventBox->update(); }

// Takes over a map's events, whether it is another map or the same one after an edit or undo.
// ShownMap tells the two apart: the same map keeps its selection and scroll position, another
// starts afresh.
void TEventsPage::ShowEvents(const TMapObjects& objects) {
    const TEditorDocument& doc = Host.Document();
    // A drag names its event by index, which may mean a different event in the new lists.
    Drag.reset();
    if (objects.MapIndex != ShownMap) {
        Selection.reset();
        Panel->ForgetSprites(); // drawn in the map's colours
    }
    Objects = objects;
    // An undo can remove the selected event, so the index is checked against the new lists.
    // Objects has to be replaced before this.
    if (Selection && Selection->Index >= EventCount(Objects, Selection->Kind))
        Selection.reset();
    Shown.clear();
    // Cuts off the sprite pictures of the last call and keeps the three fixed ones at the indexes
    // TIcon gives them.
    Pictures.resize(IconCount);
    QHash<int, int> sprites; // sprite id -> its picture, -1 when it cannot be read
    // Warps, then signs, then objects: this is the order of drawing, so an object covers a warp on
    // the same step and is the one a click finds.
    for (int i = 0; i < int(Objects.Warps.size()); ++i)
        Shown.push_back(
            {{TEventKind::Warp, i}, EventStep(Objects, TEventKind::Warp, i), WarpPicture});
    for (int i = 0; i < int(Objects.Signs.size()); ++i)
        Shown.push_back(
            {{TEventKind::Sign, i}, EventStep(Objects, TEventKind::Sign, i), SignPicture});
    for (int i = 0; i < int(Objects.Objects.size()); ++i) {
        const uint8_t sprite = Objects.Objects[size_t(i)].Sprite;
        auto found = sprites.constFind(sprite);
        // Each sprite id is read once, however many objects use it. A failure is remembered as
        // well, so it is not tried again for the next object.
        if (found == sprites.constEnd()) {
            const TSpriteFrame frame =
                ReadSpriteFrame(*doc.Rom, sprite, doc.TilePalette4, doc.Addressing);
            int picture = -1;
            if (!frame.Problem) {
                // Taken before the picture is added, so it is that picture's index: 3 for the
                // first readable sprite, after the three fixed ones.
                picture = int(Pictures.size());
                Pictures.push_back(frame.Image);
            }
            found = sprites.insert(sprite, picture);
        }
        Shown.push_back({{TEventKind::Object, i},
                         EventStep(Objects, TEventKind::Object, i),
                         *found < 0 ? int(UnreadablePicture) : *found});
    }
    // Needed as soon as Pictures is complete, because Paint uses the same index into Scaled.
    MakeScaledPictures();

    EventBox->resize(CanvasSize(doc.MapHeader, ZoomFactor));
    if (EventScrollBox->isHidden())
        EventScrollBox->show();
    Panel->show();
    // Called even when the selection has not changed, as the values of the selected event may
    // have.
    ShowPanel();
    // Another map starts at its top-left corner; the same map again (its
    // events after an undo) stays where it was scrolled to.
    if (Objects.MapIndex != ShownMap) {
        EventScrollBox->horizontalScrollBar()->setValue(0);
        EventScrollBox->verticalScrollBar()->setValue(0);
    }
    // Set last, since both comparisons above need the map shown before.
    ShownMap = Objects.MapIndex;
    EventBox->update();
}

// Puts the page back to how it was before a first map. ShownMap becomes -1, so that the next
// ShowEvents treats its map as another one, even if it has the same number as the last.
void TEventsPage::Forget() {
    Drag.reset();
    Selection.reset();
    Panel->ForgetSprites();
    Panel->hide();
    Objects = TMapObjects();
    Shown.clear();
    Pictures.resize(IconCount);
    MakeScaledPictures();
    ShownMap = -1;
    // The prepared blocks were drawn for the map that is being let go.
    Blocks.Invalidate();
    EventBox->resize(0, 0);
    EventScrollBox->hide();
}

void TEventsPage::SetZoom(int zoom, std::optional<QPoint> at) {
    zoom = std::clamp(zoom, 1, 4);
    // A wheel turn beyond 1 or 4 is clamped to the present zoom and ends here, without drawing
    // anything again.
    if (zoom == ZoomFactor)
        return;
    const int old = ZoomFactor;
    ZoomFactor = zoom;
    if (zoom == 1)
        Blocks.Invalidate(); // 1 x draws the blocks as they are
    // ZoomFactor has to be set before this, as the pictures are enlarged by it.
    MakeScaledPictures();
    // Without a map just the factor is kept; ShowEvents sizes the canvas by it later.
    if (ShownMap >= 0)
        ZoomAbout(*EventScrollBox, *EventBox, at ? *at : ZoomAnchor(*EventScrollBox, *EventBox),
                  old, zoom, CanvasSize(Host.Document().MapHeader, ZoomFactor));
    EventBox->update();
}

// Scaled keeps the order of Pictures, so a TShown's picture number is good for both. Enlarging
// here spares each repaint the work.
void TEventsPage::MakeScaledPictures() {
    Scaled.clear();
    Scaled.reserve(Pictures.size());
    for (const QImage& picture : Pictures)
        Scaled.push_back(Enlarged(picture, ZoomFactor));
}

// The pointer leads into Shown and is good until ShowEvents or Forget changes that list.
const TEventsPage::TShown* TEventsPage::Find(TEventRef event) const {
    for (const TShown& s : Shown)
        if (s.Event == event)
            return &s;
    return nullptr;
}

// A dragged event counts as standing on its target step, so the selection frame goes along with
// it. An event that is not shown gives (0, 0).
QPoint TEventsPage::ShownStep(TEventRef event) const {
    if (Drag && Drag->Event == event)
        return Drag->To;
    const TShown* s = Find(event);
    return s ? s->Step : QPoint();
}

std::optional<TEventRef> TEventsPage::EventAt(QPoint pixel) const {
    // The last drawn is on top; a dragged event is drawn last of all.
    if (Drag && StepRect(Drag->To, ZoomFactor).contains(pixel))
        return Drag->Event;
    // The dragged event is passed over here: its stored step is not where it is drawn at the
    // moment, so whatever lies there can be found.
    for (auto s = Shown.rbegin(); s != Shown.rend(); ++s)
        if (!(Drag && Drag->Event == s->Event) && StepRect(s->Step, ZoomFactor).contains(pixel))
            return s->Event;
    return std::nullopt;
}

void TEventsPage::Paint(QPainter& canvas, const QRegion& region) {
    const TEditorDocument& doc = Host.Document();
    TMapRenderOptions options = Host.RenderOptions();
    // The canvas is set as opaque, so Qt clears nothing beforehand; without a map the region still
    // has to be filled.
    if (!doc.HasMap() || doc.MapHeader.Width * doc.MapHeader.Height == 0) {
        for (const QRect& clip : region)
            canvas.fillRect(clip, options.Face);
        return;
    }
    options.Zoom = ZoomFactor;
    options.Prepared = &Blocks;
    // Each rectangle of the region is drawn by itself, and the event pictures go on top of the
    // finished ground.
    for (const QRect& clip : region)
        DrawMap(doc, canvas, clip, options);
    const auto draw = [&](const TShown& s, QPoint step) {
        const QRect at = StepRect(step, ZoomFactor);
        if (region.intersects(at))
            canvas.drawImage(at.topLeft(), Scaled[size_t(s.Picture)]);
    };
    // Held back while the others are drawn, so that it passes over them and not beneath, as
    // EventAt expects.
    const TShown* dragged = nullptr;
    for (const TShown& s : Shown) {
        if (Drag && Drag->Event == s.Event)
            dragged = &s;
        else
            draw(s, s.Step);
    }
    if (dragged)
        draw(*dragged, Drag->To);
    // The selection's frame: dark outside, light inside, seen on any ground.
    if (Selection && region.intersects(FrameRect())) {
        const QRect frame = FrameRect();
        // Both lines lie wholly inside the step. At zoom 2 the pen is 2 wide: the dark line,
        // centred 1 pixel in, covers pixels 0 to 2, and the light one, centred 3 in, covers 2 to
        // 4. Repainting the step's rectangle therefore removes the whole frame.
        const int width = std::max(1, ZoomFactor);
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(
            QPen(QColor(0x20, 0x20, 0x20), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        canvas.drawRect(
            QRectF(frame).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
        canvas.setPen(
            QPen(QColor(0xFF, 0xE0, 0x40), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        canvas.drawRect(
            QRectF(frame).adjusted(1.5 * width, 1.5 * width, -1.5 * width, -1.5 * width));
    }
}

// Empty without a selection, and elsewhere the rectangle Select and Paint share.
QRect TEventsPage::FrameRect() const {
    return Selection ? StepRect(ShownStep(*Selection), ZoomFactor) : QRect();
}

// Changes the selection, repaints the two steps concerned and refills the panel. An index outside
// its list selects nothing, and choosing the selected event again does nothing, so the panel is
// not refilled for it.
void TEventsPage::Select(std::optional<TEventRef> event) {
    if (event && (event->Index < 0 || event->Index >= EventCount(Objects, event->Kind)))
        event.reset();
    if (event == Selection)
        return;
    // FrameRect follows Selection, so the old frame has to be repainted before Selection changes
    // and the new one after.
    if (Selection)
        EventBox->update(FrameRect());
    Selection = event;
    if (Selection)
        EventBox->update(FrameRect());
    ShowPanel();
}

void TEventsPage::ShowPanel() {
    const TMapHeader& header = Host.Document().MapHeader;
    std::optional<std::pair<TEventKind, int>> selected;
    if (Selection)
        selected = {{Selection->Kind, Selection->Index}};
    // The whole lists go along, because the panel builds its edits from its own copy of them.
    Panel->ShowEvent(Objects, header.Width, header.Height, selected);
}

void TEventsPage::RepaintStep(QPoint step) { EventBox->update(StepRect(step, ZoomFactor)); }

// Whole steps of the map that the event's two bytes can hold: objects store
// 4 more than they show.
QPoint TEventsPage::Clamped(TEventKind kind, QPoint step) const {
    const TMapHeader& header = Host.Document().MapHeader;
    // A map 128 blocks wide has steps up to 255. A warp can use them all, while an object stops at
    // 251, since its byte holds 4 more. On a map 10 blocks wide the limit is 19 for each kind.
    const int highest = 255 - (kind == TEventKind::Object ? ObjectPositionBias : 0);
    const int right = std::min(2 * header.Width - 1, highest);
    const int bottom = std::min(2 * header.Height - 1, highest);
    return QPoint(std::clamp(step.x(), 0, right), std::clamp(step.y(), 0, bottom));
}

void TEventsPage::DescribePointer(QPoint pixel) {
    // An event goes before the ground it stands on. In the border the step shown can be negative
    // or past the map's end.
    if (const auto event = EventAt(pixel)) {
        Host.SetStatus(0, PointedText(Objects, *event));
        ShowCursor(EventBox, Qt::OpenHandCursor);
        return;
    }
    Host.SetStatus(0, StepText(StepAt(pixel, ZoomFactor)));
    ShowCursor(EventBox, Qt::ArrowCursor);
}

void TEventsPage::PointerMove(QPoint pixel, Qt::MouseButtons held) {
    if (Shown.empty() && !Host.Document().HasMap())
        return;
    // The release may have gone elsewhere: a move without the button ends the drag.
    if (Drag && !(held & Qt::LeftButton))
        EndDrag();
    if (!Drag) {
        DescribePointer(pixel);
        return;
    }
    const QPoint step = StepAt(pixel, ZoomFactor);
    // A click on an event that stands beyond the map's edge leaves it there, as Clamped is not
    // reached. Once Moved is set, the pressed step counts like the others, so the event can be
    // carried back to where it was.
    if (!Drag->Moved && step == Drag->PressStep)
        return; // still on the step pressed: a click, not yet a drag
    Drag->Moved = true;
    const QPoint to = Clamped(Drag->Event.Kind, step);
    if (to != Drag->To) {
        // The step being left is repainted too, or the picture would remain there.
        RepaintStep(Drag->To);
        Drag->To = to;
        RepaintStep(to);
    }
    Host.SetStatus(0, EventText(Objects, Drag->Event) +
                          QStringLiteral(" (to step X: %1 Y: %2)").arg(to.x()).arg(to.y()));
}

void TEventsPage::PointerPress(Qt::MouseButton button, QPoint pixel) {
    // A second press during a drag is ignored, so the drag keeps its first event and starting
    // step.
    if (button != Qt::LeftButton || Drag)
        return;
    const auto event = EventAt(pixel);
    Select(event); // a press on no event lets go of the selection
    if (!event)
        return;
    const QPoint step = ShownStep(*event);
    // The start and the target are the same step at first, so a release without a move makes no
    // edit.
    Drag = TDrag{*event, StepAt(pixel, ZoomFactor), step, step};
    ShowCursor(EventBox, Qt::ClosedHandCursor);
}

void TEventsPage::PointerRelease(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        EndDrag();
}

// The event's new step goes into the image as one edit; a drag that ends
// where it began writes nothing.
void TEventsPage::EndDrag() {
    if (!Drag)
        return;
    // Copied and let go before the edit is made. What happens during the edit or the message, such
    // as ShowEvents or another move, then finds no drag to continue.
    const TDrag drag = *Drag;
    Drag.reset();
    ShowCursor(EventBox, Qt::OpenHandCursor);
    if (drag.To == drag.From)
        return;
    // With Drag gone the event is drawn at its stored step again, so both places need repainting.
    // After a refusal this is what puts the picture back where the drag began.
    RepaintStep(drag.To);
    RepaintStep(drag.From);
    TEventMoveResult moved = MoveEvent(Host.Document(), Host.EditView(), Objects, drag.Event.Kind,
                                       drag.Event.Index, drag.To);
    // A refused move changes nothing in Objects; the user is told why.
    if (moved.Refusal) {
        Host.ShowMessage(TMessage{TMessage::Warning, *moved.Refusal});
        return;
    }
    // The result may hold neither a refusal nor an edit, and then nothing goes into the history.
    if (moved.Edit)
        PushEdit(Host.Document(), std::move(moved.Edit)); // its first redo shows the events again
}

void TEventsPage::PointerDoubleClick(Qt::MouseButton button, QPoint pixel) {
    if (button != Qt::LeftButton)
        return;
    const auto event = EventAt(pixel);
    // Signs and objects lead nowhere, so a double click on them does no more than the clicks it is
    // made of.
    if (!event || event->Kind != TEventKind::Warp)
        return;
    // No drag may last into the map that is opened next, where its index would mean another event.
    Drag.reset();
    const TWarp& warp = Objects.Warps[size_t(event->Index)];
    if (warp.DestMap == PreviousMapWarp) {
        Host.SetStatus(0, QStringLiteral("Warp %1 leads back to the map the player came from: "
                                         "there is no one map to open.")
                              .arg(event->Index));
        return;
    }
    Host.ChooseMap(warp.DestMap); // with "Save changes?" when the map has unsaved edits
}
