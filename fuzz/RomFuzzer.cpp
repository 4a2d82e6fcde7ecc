// libFuzzer target: arbitrary bytes are the ROM file, and the real main window
// is driven offscreen as a user would drive it. Open, then every map number
// of the list; each map that loads is drawn, pointed at cell by cell, and its
// connection strips are pressed. Every map's events page is pointed at (and
// the first with events drawn); one event is dragged a step aside and back,
// and one warp followed. Then Save, a painting stroke, encounter edits, a
// block editor Update and a tile painted in its tile pane, the editing tools
// at a zoom, each followed by a Save
// whose file may differ from the one before only in the bytes that edit owns.
//
// Besides what AddressSanitizer and UndefinedBehaviorSanitizer report, a
// broken promise about the saved file is a finding: the target aborts.

#include "data/BlockPaletteRenderer.h"
#include "data/EditHistory.h"
#include "data/EventEdits.h"
#include "data/EventLists.h"
#include "data/GameSpots.h"
#include "data/MapLayout.h"
#include "data/MapPicture.h"
#include "data/MapStrips.h"
#include "data/RegionPicture.h"
#include "data/TileEdits.h"
#include "data/WarpArrival.h"
#include "rom/FileName.h"
#include "rom/FileStamp.h"
#include "rom/GlobalChecksum.h"
#include "rom/RecoveryCopy.h"
#include "ui/Abort.h"
#include "ui/BlockEditor.h"
#include "ui/BlockPaletteBox.h"
#include "ui/DeferredWildPage.h"
#include "ui/Edition.h"
#include "ui/EventsPage.h"
#include "ui/FullEdition.h"
#include "ui/MapCanvas.h"
#include "ui/MapEditor.h"
#include "ui/TilePane.h"
#include "ui/ToolManager.h"
#include "ui/TryMapDialog.h"
#include "ui/WildPage.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {

QTemporaryDir* Folder = nullptr;

using TBytes = std::vector<uint8_t>;

[[noreturn]] void Finding(const char* what, long long detail = 0) {
    std::fprintf(stderr, "\n*** tessary_fuzz: %s (%lld)\n", what, detail);
    std::fflush(stderr);
    std::abort();
}

TBytes ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return TBytes(all.begin(), all.end());
}

bool WriteFile(const QString& path, const uint8_t* data, size_t size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

// What a ROM's data may make the editor say; anything else means that some
// check fired that no file's content should reach.
void ExpectLoaderMessage(const QString& text) {
    static const QStringList known = {
        QStringLiteral("There seems be error in map header. Map will not be loaded."),
        QStringLiteral("Map is too big to be read from file."),
        QStringLiteral(
            "Tileset information in rom seem to be corrupted. Loading will be cancelled."),
    };
    if (!known.contains(text))
        Finding(qPrintable(QStringLiteral("unexpected message: ") + text));
}

// The modal seam of the window, answered without a modal loop: the questions
// are answered as the test sets (the map change No, the file Discard unless
// told), messages must be the loader's (or a file's, where a file error is
// provoked), and a dialog run modally (the block editor) is handed to OnModal
// instead of exec().
struct TFuzzDialogs {
    QString OpenPath;
    QString SavePath; // what the save dialogs answer; empty: cancel
    std::function<void(QDialog&)> OnModal;
    TRecoveryChoice Recovery = TRecoveryChoice::Keep;
    bool ReloadOverEdits = false;
    int RecoveryQuestions = 0, ReloadQuestions = 0, OverwriteQuestions = 0;
    TAnswer MapChange = TAnswer::No;
    TSaveChoice CloseFile = TSaveChoice::Discard;
    bool FileErrorsExpected = false;
    int FileErrors = 0;
    bool EventRefusalsExpected = false; // events added to a map the file's data shapes
    int LeaveQuestions = 0;

    void Expect(const QString& text) {
        if (FileErrorsExpected && (text.startsWith(QStringLiteral("Cannot open file")) ||
                                   text.startsWith(QStringLiteral("Cannot create file")) ||
                                   text.startsWith(QStringLiteral("Cannot save map file")))) {
            ++FileErrors;
            return;
        }
        // Tables that reach past the end of the file are named when edited,
        // a block the file cannot hold is refused, a region's picture names
        // what it leaves out, and a recovery copy that cannot be restored is
        // named as it goes.
        if (text.startsWith(QStringLiteral("This map's encounter tables run past the end")) ||
            text.startsWith(QStringLiteral("The block's definition at $")) ||
            text.contains(QStringLiteral(" could not be followed; the picture leaves out")) ||
            (text.startsWith(QStringLiteral("Tessary kept unsaved changes to ")) &&
             text.endsWith(QStringLiteral("They cannot be restored and were discarded."))))
            return;
        // An event moved in object data other maps share needs room for a
        // copy; object data that overlaps another map's, or that the file
        // cuts short, is not written.
        if (text.startsWith(QStringLiteral("There is not enough free space in bank")) ||
            text.contains(QStringLiteral("'s events cannot be changed so: its data overlaps")) ||
            text.contains(
                QStringLiteral("'s events cannot be changed so: they cannot be read whole (")))
            return;
        // What the game relies on, for an event added: a list full, no step or
        // text to spare, data that cannot be read whole.
        if (EventRefusalsExpected &&
            (text.contains(QStringLiteral("'s events cannot be changed so: ")) ||
             text.contains(QStringLiteral(" has no free step for another event")) ||
             text.contains(QStringLiteral(" has no text a new ")) ||
             text.contains(QStringLiteral("'s data lies partly outside the file."))))
            return;
        ExpectLoaderMessage(text);
    }

    TDialogs Make() {
        TDialogs d;
        d.OpenFile = [this](QWidget*, const QString&, const QString&, const QString&) {
            return OpenPath;
        };
        d.SaveFile = [this](QWidget*, const TSaveRequest&) { return SavePath; };
        d.Warning = [this](QWidget*, const QString& text) { Expect(text); };
        d.Error = [this](QWidget*, const QString& text) { Expect(text); };
        d.Question = [this](QWidget*, const QString&) { return MapChange; };
        d.AskToSave = [this](QWidget*, const QString&) { return CloseFile; };
        d.AskOverwrite = [this](QWidget*, const QString&) {
            ++OverwriteQuestions;
            return true;
        };
        d.AskRecovery = [this](QWidget*, const QString&) {
            ++RecoveryQuestions;
            return Recovery;
        };
        d.AskReload = [this](QWidget*, const QString&) {
            ++ReloadQuestions;
            return ReloadOverEdits;
        };
        d.AskToLeaveReferences = [this](QWidget*, const QString&) {
            ++LeaveQuestions;
            return true; // Remove and leave them
        };
        d.RunModal = [this](QDialog& dialog) {
            if (OnModal)
                OnModal(dialog);
        };
        d.Beep = [] {};
        d.DebugOutput = [](const QString&) {};
        return d;
    }
};

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Move(QWidget* w, QPoint at, Qt::MouseButtons held = Qt::NoButton) {
    SendMouse(w, QEvent::MouseMove, at, Qt::NoButton, held);
}

void Click(QWidget* w, QPoint at, Qt::MouseButton button) {
    SendMouse(w, QEvent::MouseButtonPress, at, button, button);
    SendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// A pixel inside canvas cell (c, r); the offset varies so that cell edges
// are hit as well as their insides.
QPoint InCell(int c, int r) { return QPoint(32 * c + (c * 7) % 32, 32 * r + (r * 13) % 32); }

// The canvas cells visited: all of them on a small map; on a big one, the
// margin's edges, the map's edges, the edges of every strip and a few in
// between, so the pointer meets every kind of boundary without a visit of
// 65,000 cells.
std::vector<int> CellLines(int count, const std::vector<int>& edges) {
    std::vector<int> lines;
    if (count <= 12) {
        for (int i = 0; i < count; ++i)
            lines.push_back(i);
        return lines;
    }
    for (int i : {0, 2, 3, count / 2, count - 4, count - 3, count - 1})
        lines.push_back(i);
    for (int e : edges)
        for (int i : {e - 1, e})
            if (i >= 0 && i < count)
                lines.push_back(i);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

struct TExercise {
    TMapEditorForm& Form;
    bool Deep; // strips pressed: the full editor's strips lead to their maps

    int Width() const { return Form.Document().MapHeader.Width; }
    int Height() const { return Form.Document().MapHeader.Height; }

    std::vector<TStrip> Strips() const {
        std::vector<TStrip> strips;
        for (int d = North; d <= East; ++d)
            if (Form.Document().MapHeader.HasConnection(d))
                strips.push_back(
                    StripOf(Form.Document().MapHeader, d, Form.Document().ConnectedHeaders[d]));
        return strips;
    }

    // DrawMap of the visible part and of clip rectangles spread over the
    // canvas, each into a picture of its own size.
    void Draw() {
        const QRect canvas = Form.Controls().MapBox->rect();
        const int w = canvas.width(), h = canvas.height();
        const QRect clips[] = {
            Form.VisibleCanvas(),
            QRect(0, 0, 96, 96),
            QRect(w - 96, 0, 96, 96),
            QRect(0, h - 96, 96, 96),
            QRect(w - 96, h - 96, 96, 96),
            QRect(64, 64, 64, 64),
            QRect(w / 2 - 50, h / 2 - 35, 100, 70),
            QRect(0, h - 96, std::min(w, 2048), 96), // the south strip's rows
            QRect(w - 96, 0, 96, std::min(h, 2048)), // the east strip's columns
            QRect(w - 1, h - 1, 1, 1),
            QRect(33, 17, 1, 300),
        };
        // The canvas's own paint handler over the part in view, highlight included.
        const QRect view = Form.VisibleCanvas();
        if (!view.isEmpty()) {
            QImage shown(view.size(), QImage::Format_RGB32);
            Form.Controls().MapBox->render(&shown, QPoint(), QRegion(view));
        }
        for (const QRect& wanted : clips) {
            const QRect clip = wanted & canvas;
            if (clip.isEmpty())
                continue;
            QImage picture(clip.size(), QImage::Format_RGB32);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            painter.translate(-clip.topLeft());
            DrawMap(Form.Document(), painter, clip, Form.RenderOptions());
        }
    }

    void Point() {
        const int W = Width(), H = Height();
        std::vector<int> columnEdges = {3, W + 3}, rowEdges = {3, H + 3};
        for (const TStrip& s : Strips()) {
            columnEdges.insert(columnEdges.end(), {s.FirstColumn, s.FirstColumn + s.Columns});
            rowEdges.insert(rowEdges.end(), {s.FirstRow, s.FirstRow + s.Rows});
        }
        QWidget* box = Form.Controls().MapBox;
        for (int r : CellLines(H + 6, rowEdges))
            for (int c : CellLines(W + 6, columnEdges))
                Move(box, InCell(c, r));
        // While a button is held the canvas keeps the pointer: positions left
        // of, above and beyond the canvas arrive too.
        const int w = box->width(), h = box->height();
        for (QPoint p : {QPoint(-1, 100), QPoint(100, -1), QPoint(-31, -31), QPoint(-32, 5),
                         QPoint(w, h), QPoint(w + 40, 100), QPoint(100, h + 40),
                         QPoint(w + 32 * 300, h + 32 * 300), QPoint(-100000, 100000)})
            Move(box, p, Qt::RightButton);
        // Picking, which changes nothing in the map.
        Click(box, InCell(3, 3), Qt::RightButton);
        Click(box, InCell(W + 2, H + 2), Qt::MiddleButton);
    }

    // A press on every connection strip (its first cell on the canvas) opens
    // the connected map; afterwards the map under test is loaded again.
    void PressStrips(int map) {
        const int W = Width(), H = Height();
        for (const TStrip& s : Strips()) {
            const QRect cells =
                QRect(s.FirstColumn, s.FirstRow, s.Columns, s.Rows) & QRect(0, 0, W + 6, H + 6);
            if (cells.isEmpty())
                continue;
            Click(Form.Controls().MapBox, InCell(cells.left(), cells.top()), Qt::LeftButton);
            if (Form.Document().ShownMap != map) {
                Draw();
                Form.ChooseMap(map);
                if (Form.Document().ShownMap != map)
                    Finding("a map that loaded once no longer loads", map);
            }
        }
    }

    void Palette() {
        QWidget* palette = Form.Controls().BlockPalette;
        const int last = std::max(0, 32 * Form.Document().BlockCount - 1);
        for (int y : {0, 31, 32, last / 2, last})
            Move(palette, QPoint(5, y));
        Move(palette, QPoint(5, last + 500), Qt::LeftButton);
        Move(palette, QPoint(5, -40), Qt::LeftButton);
        Click(palette, QPoint(5, last), Qt::LeftButton);
        Click(palette, QPoint(5, 40), Qt::RightButton);
        const QImage picture = BlocksPicture(Form.Document(), Form.GridlinesOn());
        (void)picture;
    }

    void Run(int map) {
        Point();
        Draw();
        if (Deep)
            PressStrips(map);
    }
};

// ---- The events page ----

TEventsPage* EventsPageOf(TMapEditorForm& form) {
    return dynamic_cast<TEventsPage*>(form.Events());
}

std::vector<TEventRef> EventsOf(const TMapObjects& objects) {
    std::vector<TEventRef> events;
    for (int i = 0; i < int(objects.Warps.size()); ++i)
        events.push_back({TEventKind::Warp, i});
    for (int i = 0; i < int(objects.Signs.size()); ++i)
        events.push_back({TEventKind::Sign, i});
    for (int i = 0; i < int(objects.Objects.size()); ++i)
        events.push_back({TEventKind::Object, i});
    return events;
}

// The page of the map just loaded, pointed at over its first events; drawn
// (once per input: its paint costs as much as the Map tab's) through its own
// paint over the view of a window and where each of up to 64 events stands.
void ShowEventsPage(TMapEditorForm& form, bool draw) {
    TEventsPage* page = EventsPageOf(form);
    if (!page)
        return;
    if (page->Events().MapIndex != form.Document().ShownMap)
        Finding("the events page shows another map than the one loaded", form.Document().ShownMap);
    QWidget* box = page->EventBox;
    const int zoom = page->Zoom();
    const auto render = [box](const QRect& wanted) {
        const QRect clip = wanted & box->rect();
        if (clip.isEmpty())
            return;
        QImage shown(clip.size(), QImage::Format_RGB32);
        box->render(&shown, QPoint(), QRegion(clip));
    };
    if (draw)
        render(QRect(0, 0, 960, 600));
    const std::vector<TEventRef> events = EventsOf(page->Events());
    const size_t pointed = std::min(events.size(), size_t(draw ? 64 : 4));
    for (size_t i = 0; i < pointed; ++i) {
        const QRect at = StepRect(page->ShownStep(events[i]), zoom);
        if (draw)
            render(at);
        Move(box, at.center());
    }
    Move(box, QPoint(5, 5));
}

TMapPlace PlaceOfMap(TEditorDocument& doc, int map) {
    return ReadImageLayout(*doc.Rom, doc.MapDirectory).Maps[size_t(map)];
}

void DragEvent(QWidget* box, QPoint from, QPoint to, int zoom) {
    const QPoint a = StepRect(from, zoom).center(), b = StepRect(to, zoom).center();
    Move(box, a);
    SendMouse(box, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    Move(box, b, Qt::LeftButton);
    SendMouse(box, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
}

// One event inside the map dragged a step aside, to a step no other event
// covers, and back. The first drag moves that event alone: the map's events
// read back so, and only bytes of the map's object data (its record, a
// warp's arrival entry), of a dungeon warp spot, or of the bank's free space
// with the object pointer (a copy of object data other maps share) change,
// unless the file has no room for the copy and the move is refused. The
// second gives the events back, and the image byte for byte where the data
// stayed (undoing both, where it did not). False when the map has no such
// event.
bool MoveAnEventAndBack(TMapEditorForm& form) {
    TEventsPage* page = EventsPageOf(form);
    if (!page)
        return false;
    TEditorDocument& doc = form.Document();
    const TMapHeader& header = doc.MapHeader;
    const int zoom = page->Zoom();
    for (const TEventRef& e : EventsOf(page->Events())) {
        const int bias = e.Kind == TEventKind::Object ? ObjectPositionBias : 0;
        const QRect steps(0, 0, std::min(2 * header.Width, 256 - bias),
                          std::min(2 * header.Height, 256 - bias));
        const QPoint from = page->ShownStep(e);
        if (!steps.contains(from) || page->EventAt(StepRect(from, zoom).center()) != e)
            continue;
        for (QPoint aside : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint to = from + aside;
            if (!steps.contains(to) || page->EventAt(StepRect(to, zoom).center()))
                continue;
            const int map = doc.ShownMap;
            const TBytes before = doc.Rom->Data();
            const TEventLists was = ListsOf(page->Events());
            TEventLists moved = was;
            const auto i = size_t(e.Index);
            if (e.Kind == TEventKind::Warp)
                moved.Warps[i].X = uint8_t(to.x()), moved.Warps[i].Y = uint8_t(to.y());
            else if (e.Kind == TEventKind::Sign)
                moved.Signs[i].X = uint8_t(to.x()), moved.Signs[i].Y = uint8_t(to.y());
            else
                moved.Objects[i].X = to.x(), moved.Objects[i].Y = to.y();
            RomImage image;
            image.Data() = before;
            const TImageLayout layout = ReadImageLayout(image, doc.MapDirectory);
            const TMapPlace& own = layout.Maps[size_t(map)];
            std::vector<TByteRange> allowed = {own.Objects,
                                               {own.ObjectPointerAt(), own.HeaderBytes.End}};
            if (const auto free = FreeRunOf(before, own.Bank, layout.InUse()))
                allowed.push_back({free->RunStart, free->End});
            for (const TSpecialSpot& spot : ReadSpecialSpots(before))
                if (spot.Kind == TSpotKind::DungeonWarp)
                    allowed.push_back({spot.Offset, spot.Offset + SpotSize});

            DragEvent(page->EventBox, from, to, zoom);
            const TBytes& after = doc.Rom->Data();
            if (page->Events().Problem && after != before)
                Finding("an event of object data that cannot be read whole was moved");
            if (after == before)
                return true; // refused, with a message the dialogs expect
            for (size_t b = 0; b < after.size(); ++b)
                if (after[b] != before[b] &&
                    std::none_of(allowed.begin(), allowed.end(), [&](const TByteRange& r) {
                        return int32_t(b) >= r.Start && int32_t(b) < r.End;
                    }))
                    Finding("dragging an event a step wrote outside its object data", int(b));
            if (!SameRecords(ListsOf(EventsOf(doc, map)), moved) || page->ShownStep(e) != to)
                Finding("dragging an event a step moved other events, or not it");
            const bool inPlace = PlaceOfMap(doc, map).Objects.Start == own.Objects.Start;
            DragEvent(page->EventBox, to, from, zoom);
            if (!SameRecords(ListsOf(EventsOf(doc, map)), was) || page->ShownStep(e) != from ||
                (inPlace && doc.Rom->Data() != before))
                Finding("dragging an event back did not give the events back");
            // A copy made stays in free space until both moves are undone.
            if (!inPlace) {
                doc.History.Undo();
                doc.History.Undo();
                if (doc.Rom->Data() != before)
                    Finding("undoing the two moves of a copy did not give the image back");
            }
            return true;
        }
    }
    return false;
}

// The lists as they were with one event more at the end of its kind's.
TEventLists WithAdded(TEventLists lists, const TEventLists& after, TEventKind kind) {
    if (kind == TEventKind::Warp && !after.Warps.empty())
        lists.Warps.push_back(after.Warps.back());
    else if (kind == TEventKind::Sign && !after.Signs.empty())
        lists.Signs.push_back(after.Signs.back());
    else if (kind == TEventKind::Object && !after.Objects.empty())
        lists.Objects.push_back(after.Objects.back());
    return lists;
}

// On the map shown, an event of each kind added near the view's middle and
// removed again, then the first event copied and pasted: an addition or a
// paste puts one event at the end of its kind's list and changes no other,
// the event added is selected, its removal gives the lists back, and
// undoing gives the image back byte for byte. What the game relies on may
// refuse an addition (a full list, no text or step to spare, no room in the
// bank), writing nothing.
void AddAndRemoveEvents(TMapEditorForm& form, TFuzzDialogs& script) {
    TEventsPage* page = EventsPageOf(form);
    TEditorDocument& doc = form.Document();
    if (!page || !doc.HasMap() || doc.ReadOnlyMap || page->Events().MapIndex != doc.ShownMap ||
        page->Events().Problem)
        return;
    const int map = doc.ShownMap;
    // A map whose header an earlier edit wrote over (a file whose encounter
    // tables overlap it) is read anew by the first structural edit, or refused.
    const TMapHeader header =
        ReadMapHeader(*doc.Rom, doc.MapDirectory, uint8_t(map), doc.Addressing);
    if (header.DataPtr != doc.MapHeader.DataPtr || header.ObjectPtr != doc.MapHeader.ObjectPtr ||
        header.Width != doc.MapHeader.Width || header.Height != doc.MapHeader.Height ||
        header.ConnectionFlags != doc.MapHeader.ConnectionFlags)
        return;
    script.EventRefusalsExpected = true;
    const auto count = [](const TEventLists& l, TEventKind kind) {
        return int(kind == TEventKind::Warp   ? l.Warps.size()
                   : kind == TEventKind::Sign ? l.Signs.size()
                                              : l.Objects.size());
    };
    const auto undoBackTo = [&](const TBytes& before, int edits) {
        for (int i = 0; i < edits; ++i)
            doc.History.Undo();
        if (doc.Rom->Data() != before)
            Finding("undoing events added and removed did not give the image back", map);
    };
    for (TEventKind kind : {TEventKind::Warp, TEventKind::Sign, TEventKind::Object}) {
        const TBytes before = doc.Rom->Data();
        // As the image holds them: the page may show bytes a save wrote over since.
        const TEventLists was = ListsOf(EventsOf(doc, map));
        page->AddEvent(kind, page->ViewMiddle());
        if (doc.Rom->Data() == before)
            continue; // refused
        const TEventLists added = ListsOf(EventsOf(doc, map));
        if (count(added, kind) != count(was, kind) + 1 ||
            !SameRecords(added, WithAdded(was, added, kind)))
            Finding("adding an event changed other events, or added none", map);
        if (page->Selected() != TEventRef{kind, count(was, kind)})
            Finding("the event added is not the one selected", map);
        // The removal may be refused: an event whose text id broke the rule
        // before the addition would break it again, and Undo is the way back.
        const TBytes withAdded = doc.Rom->Data();
        page->DeleteSelected();
        const bool removed = doc.Rom->Data() != withAdded;
        if (removed && (!SameRecords(ListsOf(EventsOf(doc, map)), was) || page->Selected()))
            Finding("removing the event just added did not give the lists back", map);
        undoBackTo(before, removed ? 2 : 1);
    }
    const std::vector<TEventRef> events = EventsOf(page->Events());
    if (!events.empty()) {
        const TBytes before = doc.Rom->Data();
        const TEventLists was = ListsOf(EventsOf(doc, map));
        page->Select(events.front());
        page->CopySelected();
        page->Paste();
        if (doc.Rom->Data() != before) {
            const TEventLists pasted = ListsOf(EventsOf(doc, map));
            if (count(pasted, events.front().Kind) != count(was, events.front().Kind) + 1 ||
                !SameRecords(pasted, WithAdded(was, pasted, events.front().Kind)))
                Finding("pasting an event changed other events, or pasted none", map);
            undoBackTo(before, 1);
        }
    }
    script.EventRefusalsExpected = false;
}

// A double-click on the first warp on top opens the map it leads to, unless
// it leads back where the player came from; the map is loaded again after.
bool FollowAWarp(TMapEditorForm& form, int map) {
    TEventsPage* page = EventsPageOf(form);
    if (!page)
        return false;
    for (int i = 0; i < int(page->Events().Warps.size()); ++i) {
        const TEventRef warp{TEventKind::Warp, i};
        const QPoint at = StepRect(page->ShownStep(warp), page->Zoom()).center();
        if (page->EventAt(at) != warp)
            continue;
        const bool back = page->Events().Warps[size_t(i)].DestMap == PreviousMapWarp;
        QWidget* box = page->EventBox;
        SendMouse(box, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(box, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        SendMouse(box, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(box, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        if (back && form.Document().ShownMap != map)
            Finding("a warp back where the player came from opened a map", map);
        if (form.Document().ShownMap != map) {
            ShowEventsPage(form, false);
            form.ChooseMap(map);
            if (form.Document().ShownMap != map)
                Finding("a map that loaded once no longer loads", map);
        }
        return true;
    }
    return false;
}

// Maps whose headers and connected maps are alike behave alike; only the
// first of each kind is exercised in full.
QByteArray MapKind(const TMapEditorForm& form) {
    QByteArray key;
    const auto add = [&key](const void* p, size_t n) {
        key.append(static_cast<const char*>(p), qsizetype(n));
    };
    const TMapHeader& h = form.Document().MapHeader;
    add(&form.Document().MapDataOffset, sizeof form.Document().MapDataOffset);
    add(&form.Document().BlocksetOffset, sizeof form.Document().BlocksetOffset);
    for (uint8_t b : {h.Width, h.Height, h.BorderBlock, h.ConnectionFlags})
        add(&b, 1);
    for (int d = North; d <= East; ++d) {
        if (!h.HasConnection(d))
            continue;
        add(&h.Connections[d], 6);
        const TMapHeader& c = form.Document().ConnectedHeaders[d];
        for (uint16_t v : {uint16_t(c.Width), uint16_t(c.Height), c.DataPtr})
            add(&v, 2);
    }
    return key;
}

// What Save writes into the image for the map just loaded, without an edit:
// its block array and its encounter tables, each back where it was read.
// The image must stay byte for byte the file that was opened.
void WriteBackUnchanged(TMapEditorForm& form, int map, const TBytes& opened) {
    if (!form.Edition.WritesRom)
        return;
    form.SaveMap();
    if (form.Encounters() && form.Encounters()->WildTableOffset() > 0)
        form.Encounters()->SavePokemon();
    if (form.Document().Rom->Data() != opened)
        Finding("writing back a map without edits changed the image", map);
}

// Every map number through the list, as the user would choose them. Returns
// the first map that loaded with encounter tables (else the first that
// loaded, else -1): the one the edits are made on.
int VisitAllMaps(TMapEditorForm& form, bool deep, const TBytes& opened) {
    constexpr int DeepVisits = 6;
    QSet<QByteArray> seen;
    TExercise exercise{form, deep};
    int editMap = -1;
    bool editMapHasTables = false;
    bool eventsDrawn = false, eventMoved = false, warpFollowed = false;
    for (int m = 0; m < form.Controls().MapSelectCombo->count(); ++m) {
        form.ChooseMap(m);
        if (form.Document().ShownMap != m)
            continue;
        WriteBackUnchanged(form, m, opened);
        // The events page is drawn on the first map with events.
        const TEventsPage* page = EventsPageOf(form);
        const bool draw = !eventsDrawn && page && !EventsOf(page->Events()).empty();
        eventsDrawn = eventsDrawn || draw;
        ShowEventsPage(form, draw);
        if (!eventMoved)
            eventMoved = MoveAnEventAndBack(form);
        if (deep && !warpFollowed)
            warpFollowed = FollowAWarp(form, m);
        const bool tables = form.Encounters() && form.Encounters()->WildTableOffset() > 0;
        if (editMap < 0 || (tables && !editMapHasTables))
            editMap = m, editMapHasTables = tables;
        if (int(seen.size()) >= DeepVisits)
            continue;
        const QByteArray kind = MapKind(form);
        if (seen.contains(kind))
            continue;
        seen.insert(kind);
        if (seen.size() == 1)
            exercise.Palette();
        // Every other map is drawn with the gridlines on.
        form.MenuItem(QStringLiteral("Grid1"))->trigger();
        exercise.Run(m);
    }
    return editMap;
}

// Save into a file of its own and compare with the bytes before the edit:
// only [from, to) may differ; past the old end only that range may appear.
// Whether saved is expected, or expected with the header's global checksum
// made right, as Save writes an edited image.
bool SavedAs(const TBytes& saved, const TBytes& expected) {
    if (saved == expected)
        return true;
    if (saved.size() != expected.size() || !GlobalChecksum(saved) ||
        StoredGlobalChecksum(saved) != GlobalChecksum(saved))
        return false;
    TBytes unsummed = saved;
    unsummed[GlobalChecksumOffset] = expected[GlobalChecksumOffset];
    unsummed[GlobalChecksumOffset + 1] = expected[GlobalChecksumOffset + 1];
    return unsummed == expected;
}

// Save into a file of its own and compare with the bytes before the edit:
// only [from, to) may differ; past the old end only that range may appear.
// A file that changed carries the right global checksum; one that did not
// is the same byte for byte.
struct TSaves {
    TMapEditorForm& Form;
    TBytes Before;

    void Expect(const char* edit, int64_t from, int64_t to) {
        const QString path = Folder->filePath(QStringLiteral("saved.gb"));
        QFile::remove(path);
        Guarded([&] { Form.SaveRom(path); });
        if (!QFile::exists(path))
            Finding("saving into a temporary folder failed");
        const TBytes after = ReadFile(path);
        if (from == to && after != Before)
            Finding(edit, -1);
        // Maps are found, loaded and edited where the file names them, also
        // where an edit wrote the directory's own bytes.
        TMapDirectory directory;
        ReadMapPointers(*Form.Document().Rom, directory);
        if (directory.MapBankTable != Form.Document().MapDirectory.MapBankTable ||
            directory.MapPointerTable != Form.Document().MapDirectory.MapPointerTable)
            Finding("the map directory in force is not the one the saved image holds");
        TBytes compared = after;
        if (after != Before && GlobalChecksum(after)) {
            if (StoredGlobalChecksum(after) != GlobalChecksum(after))
                Finding("an edited file was saved with a wrong global checksum");
            for (int64_t i : {GlobalChecksumOffset, GlobalChecksumOffset + 1})
                compared[size_t(i)] = i < int64_t(Before.size()) ? Before[size_t(i)] : 0;
        }
        const int64_t oldSize = int64_t(Before.size()), newSize = int64_t(after.size());
        if (newSize != oldSize && newSize != std::max(oldSize, to))
            Finding(edit, newSize - oldSize);
        // Outside [from, to) every byte is what it was, and what grew past
        // the old end is zero there.
        const int64_t common = std::min(oldSize, newSize);
        const auto same = [&](int64_t begin, int64_t end) {
            begin = std::clamp<int64_t>(begin, 0, newSize);
            end = std::clamp<int64_t>(end, begin, newSize);
            const int64_t kept = std::clamp<int64_t>(common, begin, end);
            if (!std::equal(compared.begin() + begin, compared.begin() + kept,
                            Before.begin() + begin))
                Finding(edit, begin);
            if (std::any_of(compared.begin() + kept, compared.begin() + end,
                            [](uint8_t v) { return v; }))
                Finding(edit, kept);
        };
        same(0, from);
        same(std::max(from, to), newSize);
        Before = after;
    }
};

void PaintStroke(TMapEditorForm& form, TSaves& saves, size_t seed) {
    if (form.Document().MapDataOffset <= 0 || form.Document().ShownMap < 0)
        return;
    const int W = form.Document().MapHeader.Width, H = form.Document().MapHeader.Height;
    QWidget* box = form.Controls().MapBox;
    Click(form.Controls().BlockPalette, QPoint(5, 32 * int(seed % 128) + 3), Qt::LeftButton);
    SendMouse(box, QEvent::MouseButtonPress, InCell(3, 3), Qt::LeftButton, Qt::LeftButton);
    for (QPoint p : {InCell(W + 2, 3), InCell(3, H + 2), InCell(W + 2, H + 2), QPoint(-5, -5),
                     InCell(W + 5, H + 5), InCell(W / 2 + 3, H / 2 + 3)})
        Move(box, p, Qt::LeftButton);
    SendMouse(box, QEvent::MouseButtonRelease, InCell(3, 3), Qt::LeftButton, Qt::NoButton);
    saves.Expect("painting changed bytes outside the map's block array",
                 form.Document().MapDataOffset,
                 int64_t(form.Document().MapDataOffset) + int64_t(W) * H);
}

// The editing tools at a zoom the input chooses: a fill and a replace-all
// with the selected block, a selection dragged beyond the map's corner and
// cut, and the cut cells pasted hanging over the map's edge. Each may change
// the map's block array and nothing else.
void UseTools(TMapEditorForm& form, TSaves& saves, size_t seed) {
    const TEditorDocument& document = form.Document();
    if (document.MapDataOffset <= 0 || document.ShownMap < 0)
        return;
    const int W = document.MapHeader.Width, H = document.MapHeader.Height;
    const int zoom = 1 + int(seed / 4 % 4);
    form.SetZoom(zoom, QPoint(0, 0));
    QWidget* box = form.Controls().MapBox;
    const auto at = [&](int x, int y) { return InCell(x + 3, y + 3) * zoom; };
    const int64_t from = document.MapDataOffset, to = from + int64_t(W) * H;
    const char* const changed = "an editing tool changed bytes outside the map's block array";
    form.SelectBlock(int(seed % 128));
    for (TToolKind tool : {TToolKind::Fill, TToolKind::ReplaceAll}) {
        form.ChooseTool(tool);
        Click(box, at(int(seed % size_t(W)), int(seed / 3 % size_t(H))), Qt::LeftButton);
        saves.Expect(changed, from, to);
    }
    form.ChooseTool(TToolKind::Select);
    SendMouse(box, QEvent::MouseButtonPress, at(W / 2, H / 2), Qt::LeftButton, Qt::LeftButton);
    Move(box, at(W + 1, H + 1), Qt::LeftButton);
    SendMouse(box, QEvent::MouseButtonRelease, at(W + 1, H + 1), Qt::LeftButton, Qt::NoButton);
    if (form.Tools().Selection() != QRect(QPoint(W / 2, H / 2), QPoint(W - 1, H - 1)))
        Finding("a selection dragged beyond the map's corner does not end there");
    form.MenuItem(QStringLiteral("Cut1"))->trigger();
    saves.Expect(changed, from, to);
    form.MenuItem(QStringLiteral("Paste1"))->trigger();
    Move(box, at(W - 1, H - 1));
    Click(box, at(W - 1, H - 1), Qt::LeftButton);
    saves.Expect(changed, from, to);
    form.ChooseTool(TToolKind::Pencil);
    form.SetZoom(1, QPoint(0, 0));
}

// The Connection tool drags the map's first strip that lies in the canvas a
// cell along its edge: the shift is refused (nothing changes) or is one edit,
// whose undo gives the image back. Then Try Map shows block bytes the input
// chooses, read-only: the pencil changes nothing, and the map is chosen again.
void ShiftAStripAndTryTheMap(TMapEditorForm& form, TFuzzDialogs& script, size_t seed) {
    TEditorDocument& doc = form.Document();
    if (doc.MapDataOffset <= 0 || doc.ShownMap < 0)
        return;
    const int map = doc.ShownMap;
    const TMapHeader& h = doc.MapHeader;
    QWidget* box = form.Controls().MapBox;
    for (int d = North; d <= East; ++d) {
        if (!h.HasConnection(d))
            continue;
        const TStrip strip = StripOf(h, d, doc.ConnectedHeaders[size_t(d)]);
        const QPoint cell(strip.FirstColumn, strip.FirstRow);
        if (strip.Columns < 1 || strip.Rows < 1 || cell.x() < 0 || cell.y() < 0 ||
            cell.x() >= h.Width + 6 || cell.y() >= h.Height + 6)
            continue;
        const TBytes before = doc.Rom->Data();
        const int edits = doc.History.Stack.index();
        const int along = seed % 2 ? 32 : -32;
        const QPoint from = InCell(cell.x(), cell.y());
        const QPoint to = from + (d == North || d == South ? QPoint(along, 0) : QPoint(0, along));
        form.ChooseTool(TToolKind::Connection);
        SendMouse(box, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Move(box, to, Qt::LeftButton);
        SendMouse(box, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        form.ChooseTool(TToolKind::Pencil);
        if (doc.History.Stack.index() == edits + 1) {
            form.MenuItem(QStringLiteral("Undo1"))->trigger();
            if (doc.Rom->Data() != before)
                Finding("undoing a strip's shift does not give the image back", d);
        } else if (doc.Rom->Data() != before || doc.History.Stack.index() != edits) {
            Finding("a strip's shift made no edit but changed the image", d);
        }
        break;
    }

    QAction* item = form.MenuItem(QStringLiteral("TryMap1"));
    if (!item || !item->isEnabled() || doc.ShownMap != map)
        return;
    script.OnModal = [&](QDialog& dialog) {
        auto* tried = dynamic_cast<TTryMapDialog*>(&dialog);
        if (!tried)
            Finding("Tools > Try Map ran another dialog");
        tried->OffsetButton->setChecked(true);
        tried->OffsetBox->setValue(int(seed * 97 % size_t(std::max<int64_t>(doc.Rom->Size(), 1))));
        tried->WidthBox->setValue(1 + int(seed % 40));
        tried->HeightBox->setValue(1 + int(seed / 40 % 40));
        tried->TilesetCombo->setCurrentIndex(int(seed % 24));
        tried->accept();
    };
    const TBytes before = doc.Rom->Data();
    item->trigger();
    script.OnModal = nullptr;
    if (!doc.ReadOnlyMap)
        return;
    const TBytes shown = doc.MapBlocks;
    Click(box, InCell(3, 3), Qt::LeftButton);
    if (doc.MapBlocks != shown || doc.Rom->Data() != before)
        Finding("a map shown by Try Map was changed");
    form.ChooseMap(map);
}

// Pressing Replace with no row selected must leave the table as it is.
bool Replace(QAbstractButton* button) {
    if (!button->isEnabled())
        return false;
    button->click();
    return true;
}

void EditEncounters(TMapEditorForm& form, TSaves& saves, size_t seed) {
    auto* page = WildPageOf(form.Encounters());
    if (!page || form.Document().ShownMap < 0)
        return;
    struct {
        QListWidget* Box;
        QComboBox* Species;
        QSpinBox* Level;
        QAbstractButton* Replace;
        QSlider* Rate;
        bool Land;
    } tables[] = {
        {page->LandPkmnBox, page->LandPkmnCombo, page->LandPkmnLevel, page->LandReplaceBtn,
         page->LandRateTrack, true},
        {page->WaterPkmnBox, page->WaterPkmnCombo, page->WaterPkmnLevel, page->WaterReplaceBtn,
         page->WaterRateTrack, false},
    };
    for (auto& t : tables) {
        const TWildTables& w = page->Tables;
        const int32_t offset = t.Land ? w.WildTableOffset : w.WaterOffset;
        // The reads: every row, then Replace on one of them.
        for (int row = 0; row < t.Box->count(); ++row)
            t.Box->setCurrentRow(row);
        t.Box->clearSelection();
        if (Replace(t.Replace))
            saves.Expect("Replace without a selected row changed the file", 0, 0);
        if (t.Box->count() == 0 || !t.Replace->isEnabled())
            continue;
        const int slot = int(seed % 10);
        t.Box->setCurrentRow(slot);
        t.Species->setCurrentIndex(int(seed % 192) - 1);
        t.Level->setValue(int(seed % 255) + 1);
        t.Replace->click();
        saves.Expect("Replace changed bytes outside its slot", offset + 1 + 2 * slot,
                     offset + 3 + 2 * slot);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(t.Rate, &out);
        saves.Expect("a rate take-over changed bytes outside its rate", offset, offset + 1);
    }
}

// Tools > Block Editor on block 0: a tile picked from the palette, placed
// into one cell of the block, and Update.
void UpdateBlockZero(TMapEditorForm& form, TFuzzDialogs& script, TSaves& saves, size_t seed) {
    QAction* item = form.MenuItem(QStringLiteral("BlockEditor1"));
    if (!item || !item->isEnabled())
        return;
    bool updated = false;
    script.OnModal = [&](QDialog& dialog) {
        auto* editor = dynamic_cast<TBlockEditorForm*>(&dialog);
        if (!editor)
            Finding("Tools > Block Editor ran another dialog");
        Move(editor->BlockBox, QPoint(5, 5));
        Click(editor->BlockBox, QPoint(5, 5), Qt::LeftButton); // block 0
        // The tile palette and the block are drawn at the editor's zoom.
        const int z = editor->Zoom;
        const QPoint tile(int(seed % 128) * z, int(seed / 128 % 48) * z);
        Move(editor->TilePalette, tile);
        Click(editor->TilePalette, tile, Qt::LeftButton);
        const QPoint cell((8 * int(seed % 4) + 3) * z, (8 * int(seed / 4 % 4) + 3) * z);
        Move(editor->BlockEditBox, cell);
        Click(editor->BlockEditBox, cell, Qt::LeftButton);
        Click(editor->BlockEditBox, QPoint(29, 29) * z, Qt::RightButton);
        editor->UpdateButton->click();
        updated = true;
    };
    const int32_t block = form.Document().BlocksetOffset;
    item->trigger();
    script.OnModal = nullptr;
    if (!updated)
        Finding("Tools > Block Editor showed no dialog");
    saves.Expect("Update changed bytes outside block 0's definition", block, int64_t(block) + 16);
}

// The block editor's tile pane on the tile the seed picks: a stroke from
// one pixel to another in a shade, a right press, and a fill. Only the
// tile's 16 bytes may change, and only when it lies within its tileset's
// graphics; undone, the stroke and the fill leave the file as it was.
void PaintTile(TMapEditorForm& form, TFuzzDialogs& script, TSaves& saves, size_t seed) {
    QAction* item = form.MenuItem(QStringLiteral("BlockEditor1"));
    if (!item || !item->isEnabled())
        return;
    const int tile = int(seed % 96);
    bool painted = false, allowed = false;
    script.OnModal = [&](QDialog& dialog) {
        auto* editor = dynamic_cast<TBlockEditorForm*>(&dialog);
        if (!editor)
            Finding("Tools > Block Editor ran another dialog");
        // The tile is picked from the palette: the pane shows the current tile.
        const int z = editor->Zoom;
        Click(editor->TilePalette, QPoint(8 * z * (tile % 16) + 4 * z, 8 * z * (tile / 16) + 4 * z),
              Qt::LeftButton);
        TTilePane& pane = *editor->TilePane;
        if (pane.Tile() != tile)
            Finding("the tile pane shows another tile than the one picked", pane.Tile());
        allowed = !pane.Refusal();
        const int size = pane.PixelSize();
        const auto at = [&](size_t value) {
            return QPoint(1 + size * int(value % 8) + size / 2, 1 + size * int(value / 8 % 8) + 1);
        };
        pane.SetShade(int(seed / 7 % 4));
        SendMouse(pane.Box, QEvent::MouseButtonPress, at(seed / 3), Qt::LeftButton, Qt::LeftButton);
        Move(pane.Box, at(seed / 5), Qt::LeftButton);
        SendMouse(pane.Box, QEvent::MouseButtonRelease, at(seed / 5), Qt::LeftButton, Qt::NoButton);
        Click(pane.Box, at(seed / 11), Qt::RightButton);
        pane.SetTool(TTilePane::TTool::Fill);
        Click(pane.Box, at(seed / 13), Qt::LeftButton);
        painted = true;
    };
    const TEditorDocument& document = form.Document();
    const int64_t at = int64_t(document.GraphicsOffset) + 16 * tile;
    const int edits = document.History.Stack.index();
    item->trigger();
    script.OnModal = nullptr;
    if (!painted)
        Finding("Tools > Block Editor showed no dialog");
    if (!allowed && document.History.Stack.index() != edits)
        Finding("a tile that may not be painted was painted", tile);
    saves.Expect("painting a tile changed bytes outside it", allowed ? at : 0,
                 allowed ? at + 16 : 0);
}

// Undo of every edit gives the file back as it was opened; redo of them all
// gives it back as edited, also where a malformed file lays the map's cells
// over bytes another edit wrote (a block definition, an event's position).
void UndoEverything(TMapEditorForm& form, const TBytes& opened, const TBytes& edited) {
    QAction* undo = form.MenuItem(QStringLiteral("Undo1"));
    QAction* redo = form.MenuItem(QStringLiteral("Redo1"));
    const QString path = Folder->filePath(QStringLiteral("undone.gb"));
    const auto saved = [&] {
        QFile::remove(path);
        Guarded([&] { form.SaveRom(path); });
        return ReadFile(path);
    };
    // The file holds the edits. Undone, they are unsaved unless they changed
    // nothing; redone, the history is back at its saved state and nothing is,
    // whichever maps it had to show on the way.
    const bool imageApart = form.Document().ImageDirty;
    int steps = 0;
    for (; undo->isEnabled() && steps < 100; ++steps)
        undo->trigger();
    if (!imageApart && !form.isWindowModified() && !SavedAs(edited, opened))
        Finding("everything undone, the file does not count as unsaved", steps);
    for (int i = 0; i < steps; ++i)
        redo->trigger();
    if (!imageApart && form.isWindowModified())
        Finding("everything redone to the saved state, the file still counts as unsaved", steps);
    for (int i = 0; i < steps; ++i)
        undo->trigger();
    if (!SavedAs(saved(), opened))
        Finding("undoing every edit did not give the file back", steps);
    for (int i = 0; i < steps; ++i)
        redo->trigger();
    if (redo->isEnabled() || !SavedAs(saved(), edited))
        Finding("redoing every edit did not give the edited file back", steps);
}

// The questions a user answers, chosen by the input: a map change after an
// edit (Yes, No or Cancel), then closing the window (Save, Discard or Cancel).
// Each answer must do what it says to the image and the file.
void AnswerQuestions(TMapEditorForm& form, TFuzzDialogs& script, size_t seed,
                     const QString& romPath) {
    TEditorDocument& doc = form.Document();
    if (doc.HasMap() && doc.ShownMap >= 0 && doc.BlockCount > 1) {
        // A block the cell does not hold: painting what is there is no edit.
        form.SelectBlock((doc.MapBlocks[0] + 1) % doc.BlockCount);
        Click(form.Controls().MapBox, InCell(3, 3), Qt::LeftButton);
        if (!doc.MapDirty())
            Finding("a painted cell left the map clean");
        const TBytes before = doc.Rom->Data();
        const int32_t offset = doc.MapDataOffset;
        const uint8_t painted = doc.MapBlocks[0];
        const int shown = doc.ShownMap;
        const TAnswer answers[] = {TAnswer::Yes, TAnswer::No, TAnswer::Cancel};
        script.MapChange = answers[seed % 3];
        form.ChooseMap((shown + 1 + int(seed % 7)) % 249);
        switch (script.MapChange) {
        case TAnswer::Cancel:
            if (doc.ShownMap != shown || !doc.MapDirty())
                Finding("Cancel at the map change did not keep the edited map");
            break;
        case TAnswer::Yes:
            if (doc.Rom->Data()[size_t(offset)] != painted || !doc.IsUnsaved())
                Finding("Yes at the map change did not put the edit into the image");
            break;
        case TAnswer::No:
            if (doc.Rom->Data() != before)
                Finding("No at the map change changed the image");
            break;
        }
        script.MapChange = TAnswer::No;
    }
    // Whatever is shown is painted through the event loop, as on a screen.
    form.Controls().MapBox->update();
    QCoreApplication::processEvents();

    const TBytes file = ReadFile(romPath);
    const bool unsaved = doc.IsUnsaved();
    const TSaveChoice choices[] = {TSaveChoice::Save, TSaveChoice::Discard, TSaveChoice::Cancel};
    script.CloseFile = choices[(seed / 3) % 3];
    form.close();
    if (form.isVisible() != (unsaved && script.CloseFile == TSaveChoice::Cancel))
        Finding("closing did not do what was answered", int(script.CloseFile));
    const bool saved = unsaved && script.CloseFile == TSaveChoice::Save;
    if (ReadFile(romPath) != (saved ? doc.Rom->Data() : file))
        Finding("closing wrote other bytes than the answer asked for", int(script.CloseFile));
    script.CloseFile = TSaveChoice::Discard;
}

// Open and Save where the file system says no: a folder chosen as the ROM, the
// ROM replaced by a folder, the ROM made read-only. Each is one message, and
// the file is left as it was or holds exactly the image.
void FileErrorPaths(TMapEditorForm& form, TFuzzDialogs& script, const QString& romPath) {
    TEditorDocument& doc = form.Document();
    if (!doc.Rom)
        return;
    script.FileErrorsExpected = true;
    script.FileErrors = 0;
    const QString folder = Folder->filePath(QStringLiteral("a folder.gb"));
    QDir().mkpath(folder);
    const QString opened = doc.RomPath;
    script.OpenPath = folder;
    form.MenuItem(QStringLiteral("LoadRom1"))->trigger();
    if (script.FileErrors != 1 || doc.RomPath != opened)
        Finding("opening a folder was not one error that changed nothing");

    const QString moved = romPath + QStringLiteral(".moved");
    QFile::remove(moved);
    QFile::rename(romPath, moved);
    QDir().mkpath(romPath);
    form.MenuItem(QStringLiteral("SaveRom1"))->trigger();
    if (script.FileErrors != 2 || !QFileInfo(romPath).isDir())
        Finding("saving onto a folder was not one error that left it alone");
    QDir(romPath).removeRecursively();
    QFile::rename(moved, romPath);

    const TBytes file = ReadFile(romPath);
    QFile::setPermissions(romPath, QFileDevice::ReadOwner);
    form.MenuItem(QStringLiteral("SaveRom1"))->trigger(); // root may write it all the same
    QFile::setPermissions(romPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const TBytes after = ReadFile(romPath);
    if (after != file && after != doc.Rom->Data())
        Finding("a save onto a read-only file left something between old and new");
    script.FileErrorsExpected = false;
}

// ---- Files besides the ROM, changes on disk, recovery copies ----

bool IsPipe(const QString& path) {
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A named pipe in the scratch folder that nothing may ever open or replace.
QString Pipe() {
    const QString pipe = Folder->filePath(QStringLiteral("pipe.out"));
    if (!IsPipe(pipe) && mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0)
        Finding("cannot make a named pipe");
    return pipe;
}

// Whether the picture of the region stays small: a region of big maps takes
// seconds and hundreds of MiB to draw.
bool RegionIsSmall(TMapEditorForm& form) {
    const TRegionLayout region = PlaceRegion(form.Document(), uint8_t(form.Document().ShownMap));
    return !region.Refusal && int64_t(region.Size.width()) * region.Size.height() <= 32 * 32;
}

// Save Map and a picture of the map, the region or the blocks: into the
// scratch folder each is written; over the named pipe and over the ROM each
// is refused with one message, and the pipe stays a pipe, the ROM the ROM.
void WriteOtherFiles(TMapEditorForm& form, TFuzzDialogs& script, const QString& romPath,
                     size_t seed) {
    const TEditorDocument& doc = form.Document();
    if (!doc.HasMap() || doc.ShownMap < 0)
        return;
    // A picture takes its time: one of the three a run, as the input
    // chooses, and of the map or the region only while they stay small.
    const bool small = int(doc.MapHeader.Width) * doc.MapHeader.Height <= 32 * 32;
    std::vector<const char*> commands = {"SaveMap1"};
    switch (seed / 11 % 3) {
    case 0:
        commands.push_back("SaveTilesetPic1");
        break;
    case 1:
        if (small)
            commands.push_back("SaveMapPic1");
        break;
    default:
        if (small && RegionIsSmall(form))
            commands.push_back("SaveRegionPic1");
        break;
    }
    // A name without a suffix: a map file gets ".map", a picture ".png".
    const QString out = Folder->filePath(QStringLiteral("out"));
    const TBytes rom = ReadFile(romPath);
    if (small) {
        // The picture for a file, drawn as indexes in bands, is the canvas.
        const QImage forFile = MapPictureForFile(doc, form.PictureOptions());
        if (forFile.convertToFormat(QImage::Format_RGB32) != MapPicture(doc, form.PictureOptions()))
            Finding("the map's picture for a file is not the canvas as drawn");
    }
    const QString pipe = Pipe();
    script.FileErrorsExpected = true;
    for (const char* command : commands) {
        QAction* item = form.MenuItem(QString::fromLatin1(command));
        if (!item || !item->isEnabled())
            continue;
        const bool mapFile = std::strcmp(command, "SaveMap1") == 0;
        const QString written = out + (mapFile ? QStringLiteral(".map") : QStringLiteral(".png"));
        // Over an older file with a second name, written in place as Save
        // writes a ROM with hard links: both names see the new bytes.
        const QString other = written + QStringLiteral(".link");
        QFile::remove(written);
        QFile::remove(other);
        WriteFile(written, reinterpret_cast<const uint8_t*>("old"), 3);
        link(QFile::encodeName(written).constData(), QFile::encodeName(other).constData());
        script.FileErrors = 0;
        script.SavePath = out;
        item->trigger();
        if (script.FileErrors != 0 || QFileInfo(written).size() <= 0 ||
            ReadFile(other) != ReadFile(written))
            Finding("a map file or picture could not be written into the scratch folder");
        if (mapFile && ReadFile(written) != doc.MapBlocks)
            Finding("the map file is not the map's block array");
        for (const QString& refused : {pipe, romPath}) {
            script.FileErrors = 0;
            script.SavePath = refused;
            item->trigger();
            if (script.FileErrors != 1)
                Finding("a map file or picture over a pipe or the ROM was not one error");
        }
        if (!IsPipe(pipe))
            Finding("a map file or picture replaced a named pipe");
        if (ReadFile(romPath) != rom)
            Finding("a map file or picture was written over the ROM");
    }
    script.SavePath.clear();
    script.FileErrorsExpected = false;
}

// The window back in front after another program changed a byte of the file
// (its size and time kept): with edits unsaved, the answer the input
// chooses (Reload drops them for the file's bytes, Keep leaves everything);
// with nothing unsaved it is read again at once. File > Reload reads it
// again. The image is the file's whenever it was read again.
void ReloadChanges(TMapEditorForm& form, TFuzzDialogs& script, const QString& romPath,
                   size_t seed) {
    TEditorDocument& doc = form.Document();
    if (!doc.Rom || doc.Rom->Size() == 0)
        return;
    const auto patch = [&] {
        TBytes bytes = ReadFile(romPath);
        if (bytes.empty())
            return;
        struct stat before {};
        stat(QFile::encodeName(romPath).constData(), &before);
        bytes[seed % bytes.size()] ^= 0x5A;
        WriteFile(romPath, bytes.data(), bytes.size());
        const timespec times[2] = {before.st_atim, before.st_mtim};
        utimensat(AT_FDCWD, QFile::encodeName(romPath).constData(), times, 0);
    };
    const auto comeBack = [&] {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &activate);
        QCoreApplication::processEvents();
    };
    // An edit, unless the map cannot take one.
    if (doc.HasMap() && doc.ShownMap >= 0 && doc.BlockCount > 1) {
        form.SelectBlock((doc.MapBlocks[0] + 1) % doc.BlockCount);
        Click(form.Controls().MapBox, InCell(3, 3), Qt::LeftButton);
    }
    const bool unsaved = doc.IsUnsaved();
    const TBytes image = doc.Rom->Data();
    patch();
    const TBytes theirs = ReadFile(romPath);
    script.ReloadOverEdits = seed / 5 % 2 == 0;
    script.ReloadQuestions = 0;
    comeBack();
    if (script.ReloadQuestions != (unsaved ? 1 : 0))
        Finding("coming back to a changed file did not ask exactly when edits were unsaved");
    const bool reloaded = !unsaved || script.ReloadOverEdits;
    if (reloaded ? doc.Rom->Data() != theirs || doc.IsUnsaved() : doc.Rom->Data() != image)
        Finding("coming back to a changed file did not do what was answered", reloaded);
    if (ReadFile(romPath) != theirs)
        Finding("coming back to a changed file wrote it");
    comeBack(); // the same change: no second question
    if (script.ReloadQuestions > 1)
        Finding("the same change on disk was asked about twice");
    if (!reloaded) {
        // The edits kept: Save asks before it overwrites the other program's.
        script.OverwriteQuestions = 0;
        form.MenuItem(QStringLiteral("SaveRom1"))->trigger();
        if (script.OverwriteQuestions != 1 || ReadFile(romPath) != doc.Rom->Data())
            Finding("Save after keeping edits over a change on disk did not ask and overwrite");
        patch();
    }
    // Reload of a file gone is an error, and everything stays.
    const QString away = romPath + QStringLiteral(".away");
    const TBytes before = doc.Rom->Data();
    QFile::remove(away);
    QFile::rename(romPath, away);
    script.FileErrorsExpected = true;
    script.FileErrors = 0;
    script.ReloadOverEdits = true;
    form.MenuItem(QStringLiteral("Reload1"))->trigger();
    if (script.FileErrors != 1 || doc.Rom->Data() != before)
        Finding("File > Reload of a file gone was not one error that changed nothing");
    script.FileErrorsExpected = false;
    QFile::rename(away, romPath);
    form.MenuItem(QStringLiteral("Reload1"))->trigger();
    if (doc.Rom->Data() != ReadFile(romPath) || doc.IsUnsaved())
        Finding("File > Reload did not read the file as it is");
    script.ReloadOverEdits = false;
}

// The copy of the file's bytes with a field put in at its place and the
// checksum made anew, as a damaged writer or another program might leave it.
QByteArray Forged(QByteArray bytes, qsizetype at, const QByteArray& field) {
    if (at < 0 || at + field.size() > bytes.size() - 8)
        return bytes;
    bytes.replace(at, field.size(), field);
    const QByteArray body = bytes.left(bytes.size() - 8);
    return body + FileHash(reinterpret_cast<const uint8_t*>(body.constData()), body.size()).left(8);
}

// A recovery copy of an edit, made by the window itself and kept as it is or
// forged in a field the input chooses (its written time, its map number, its
// image's size), is found by a second window opening the same file: it is
// offered only when it fits the file, and restored the image is the copy's;
// every other copy leaves the file's own bytes in the window.
void RestoreCopies(TMapEditorForm& form, const QString& romPath, const TBytes& input, size_t seed) {
    TEditorDocument& doc = form.Document();
    if (!doc.Rom || !doc.HasMap() || doc.ShownMap < 0 || doc.BlockCount <= 1)
        return;
    form.SelectBlock((doc.MapBlocks[0] + 1) % doc.BlockCount);
    Click(form.Controls().MapBox, InCell(3, 3), Qt::LeftButton);
    if (!doc.IsUnsaved())
        return;
    form.FlushRecoveryCopy();
    const std::optional<TRecoveryCopy> made = FindRecoveryCopy(form.RecoveryFolder, romPath);
    if (!made)
        Finding("no recovery copy was made of an unsaved edit");
    const TBytes file = ReadFile(romPath);
    // The copy as made, made on an earlier state of the file, or forged: one
    // window a run, as the input chooses.
    {
        const int mode = int(seed / 3 % 3);
        TRecoveryCopy copy = *made;
        QByteArray bytes = SerializeRecoveryCopy(copy, QDateTime::currentDateTimeUtc());
        if (mode == 1 && !file.empty()) {
            // Another program changes a byte of the file since.
            TBytes changed = file;
            changed[seed % changed.size()] ^= 0x3C;
            WriteFile(romPath, changed.data(), changed.size());
        } else if (mode == 2) {
            // Eight bytes of the input in place of the field the seed picks.
            QByteArray field(8, '\0');
            for (int i = 0; i < 8 && !input.empty(); ++i)
                field[i] = char(input[(seed + size_t(i)) % input.size()]);
            switch (seed / 7 % 3) {
            case 0: // the written time
                bytes = Forged(bytes, 12, field);
                break;
            case 1: { // the map number
                const qsizetype at = 12 + 8 + 4 + NativePath(RecoveryRomPath(romPath)).size() + 8 +
                                     1 + copy.OriginalHash.size();
                bytes = Forged(bytes, at, field.left(4));
                break;
            }
            default: // the image's size: another image, written as a copy
                copy.Image.resize(size_t(uint16_t(field[0] | field[1] << 8)) * 16);
                bytes = SerializeRecoveryCopy(copy, QDateTime::currentDateTimeUtc());
                break;
            }
        }
        const TBytes onDisk = ReadFile(romPath);
        QFile out(RecoveryFilePath(form.RecoveryFolder, romPath));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(bytes) != bytes.size())
            Finding("cannot write a recovery copy");
        out.close();
        const std::optional<TRecoveryCopy> kept = ParseRecoveryCopy(bytes);
        // Offered: a copy that fits the file, unless it was made on an earlier
        // state of the file and the file holds its image by now.
        const bool matches = kept && kept->OriginalHash == FileHash(onDisk);
        const bool fits = kept && kept->Image.size() == onDisk.size() && kept->MapNumber < 255 &&
                          (matches || kept->Image != onDisk);
        const TRecoveryChoice choices[] = {TRecoveryChoice::Restore, TRecoveryChoice::Keep,
                                           TRecoveryChoice::Discard};
        TFuzzDialogs script;
        script.OpenPath = romPath;
        script.Recovery = choices[seed / 13 % 3];
        TMapEditorForm again(FullEdition(), script.Make());
        again.RecoveryFolder = form.RecoveryFolder;
        again.SetSettingsFile(Folder->filePath(QStringLiteral("settings.ini")));
        if (seed % 2)
            again.OpenPath(romPath); // a recent file, one dropped, one on the command line
        else
            again.MenuItem(QStringLiteral("LoadRom1"))->trigger();
        if (!again.Document().Rom)
            Finding("a second window did not open the file");
        if (script.RecoveryQuestions != (fits ? 1 : 0))
            Finding("a recovery copy was offered that does not fit the file, or one that does "
                    "was not",
                    mode);
        const bool restored = fits && script.Recovery == TRecoveryChoice::Restore;
        const TBytes& shown = again.Document().Rom->Data();
        if (restored ? shown != kept->Image : shown != onDisk)
            Finding("a restored copy is not the copy's image, or a refused one changed it", mode);
        if (restored != again.Document().IsUnsaved())
            Finding("restored changes are not unsaved, or others are");
        const bool left = FindRecoveryCopy(form.RecoveryFolder, romPath).has_value();
        if (left != (fits && script.Recovery != TRecoveryChoice::Discard))
            Finding("a recovery copy was kept or removed against the answer", mode);
        if (ReadFile(romPath) != onDisk)
            Finding("restoring a recovery copy wrote the file");
        if (restored) {
            // Saved under another name, the restored image is that file's.
            const QString copyPath = Folder->filePath(QStringLiteral("restored"));
            QFile::remove(copyPath + QStringLiteral(".gb"));
            script.SavePath = copyPath;
            again.MenuItem(QStringLiteral("SaveRomAs1"))->trigger();
            if (!SavedAs(ReadFile(copyPath + QStringLiteral(".gb")), kept->Image) ||
                again.Document().RomPath != copyPath + QStringLiteral(".gb") ||
                again.Document().IsUnsaved())
                Finding("Save As of restored changes did not write them to the new file");
        }
        // Whatever is left unsaved is given up: the next window is the file's own.
        script.CloseFile = TSaveChoice::Discard;
        again.close();
        RemoveRecoveryCopy(form.RecoveryFolder, romPath);
    }
    WriteFile(romPath, file.data(), file.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes would drown libFuzzer's own output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg)
            Finding(qPrintable(text));
    });
    static int argc = 1;
    static char name[] = "tessary_fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // no settings or copies of the user's touched
    Folder = new QTemporaryDir;
    if (!Folder->isValid())
        Finding("no temporary folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString romPath = Folder->filePath(QStringLiteral("input.gb"));
    if (!WriteFile(romPath, data, size))
        Finding("cannot write the input file");
    const TBytes input(data, data + size);
    // The byte that varies the edits, so the fuzzer steers them too.
    const size_t seed = size ? data[size / 2] + 7 * size : 0;

    {
        TFuzzDialogs script;
        script.OpenPath = romPath;
        TMapEditorForm form(FullEdition(), script.Make());
        form.RecoveryFolder = Folder->filePath(QStringLiteral("recovery"));
        form.SetSettingsFile(Folder->filePath(QStringLiteral("settings.ini")));
        form.resize(983, 700);
        form.show();
        // The events page at the zoom the input chooses.
        if (TEventsPage* page = EventsPageOf(form))
            page->SetZoom(1 + int(seed % 4));
        form.MenuItem(QStringLiteral("LoadRom1"))->trigger();
        if (!form.Document().Rom || form.Document().Rom->Data() != input)
            Finding("Open did not read the file as it is");
        const int editMap = VisitAllMaps(form, true, input);

        TSaves saves{form, input};
        saves.Expect("Save without edits changed the file", 0, 0);
        if (ReadFile(romPath) != input)
            Finding("saving elsewhere touched the opened file");
        if (editMap >= 0)
            form.ChooseMap(editMap);
        PaintStroke(form, saves, seed);
        UseTools(form, saves, seed);
        EditEncounters(form, saves, seed);
        UpdateBlockZero(form, script, saves, seed);
        PaintTile(form, script, saves, seed);
        form.MenuItem(QStringLiteral("SaveRom1"))->trigger();
        if (ReadFile(romPath) != saves.Before)
            Finding("Save wrote other bytes than the save into a temporary file");
        UndoEverything(form, input, saves.Before);
        AddAndRemoveEvents(form, script);
        ShiftAStripAndTryTheMap(form, script, seed);
        WriteOtherFiles(form, script, romPath, seed);
        ReloadChanges(form, script, romPath, seed);
        // A second window costs as much as the rest: one input in three.
        if (seed % 3 == 1)
            RestoreCopies(form, romPath, input, seed);
        FileErrorPaths(form, script, romPath);
        AnswerQuestions(form, script, seed, romPath);
    }
    // The beta reads the same file with its own addressing and counts; one
    // input in four, chosen by its content, so a finding reproduces.
    if (seed % 4 == 0) {
        if (!WriteFile(romPath, data, size))
            Finding("cannot write the input file");
        TFuzzDialogs script;
        script.OpenPath = romPath;
        TMapEditorForm beta(BetaEdition(), script.Make());
        beta.resize(639, 601);
        beta.MenuItem(QStringLiteral("LoadRom1"))->trigger();
        VisitAllMaps(beta, false, input);
    }
    return 0;
}
