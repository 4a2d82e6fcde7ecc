// How fast the editor answers, each figure beside its physical floor measured
// in the same process: opening a ROM, loading maps and tilesets, repainting
// the canvas, painting and highlight moves, start-up and peak memory.

#include "AlignedBuffer.h"
#include "BareCellWindow.h"
#include "BenchRom.h"
#include "EditToolsBench.h"
#include "FloorReport.h"
#include "PictureBench.h"
#include "Processes.h"
#include "data/EditHistory.h"
#include "testkit/FormFixture.h"
#include "testkit/PaintCounter.h"
#include "ui/Abort.h"
#include "ui/MapCanvas.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Nanoseconds(Clock::duration d) {
    return std::chrono::duration<double, std::nano>(d).count();
}

constexpr QSize DesignedView; // no view size: the window at its designed size
constexpr QSize FullHdView(1920, 1080);
constexpr int CellBytes = 32 * 32 * 4;

// The editor the benchmarks drive: the full edition's main window with
// scripted dialogs, shown offscreen, with the synthetic ROM opened.
struct TEditor {
    TFormFixture Fixture{Full()};
    TMapEditorForm& Form = *Fixture.Form;
    RomImage Rom; // a copy of the file for the floors

    TEditor() {
        Form.show();
        Fixture.Open(BenchRom());
        QString error;
        Rom.LoadFromFile(Fixture.RomFile, &error);
        QApplication::processEvents();
    }

    // Shows map m, scrolled to the canvas's top-left corner, in a window
    // whose map view is exactly view, or in the window of the designed size
    // (983 x 660 below the menu bar).
    void Show(int map, QSize view) {
        if (Form.Document().ShownMap != map)
            Form.LoadMap(uint8_t(map));
        if (view.isEmpty()) {
            const QSize client = Form.Edition.ClientSize;
            Form.resize(client.width(), client.height() + Form.menuBar()->height());
            QApplication::processEvents();
        }
        for (int i = 0; i < 5 && !view.isEmpty(); ++i) {
            const QSize now = Form.Controls().MapScrollBox->viewport()->size();
            if (now == view)
                break;
            Form.resize(Form.size() + (view - now));
            QApplication::processEvents();
        }
        Form.Controls().MapScrollBox->horizontalScrollBar()->setValue(0);
        Form.Controls().MapScrollBox->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
    }
};

std::unique_ptr<TEditor> TheEditor;

TEditor& Editor() {
    if (!TheEditor)
        TheEditor = std::make_unique<TEditor>();
    return *TheEditor;
}

// memcpy of the given number of bytes.
void CopyFloor(benchmark::State& state, size_t bytes) {
    const TBuffer from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.Data(), from.Data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// ---- Opening a ROM -------------------------------------------------------

void BM_ReadFileFloor(benchmark::State& state) {
    const QByteArray path = Editor().Fixture.RomFile.toLocal8Bit();
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        struct stat info {};
        ::fstat(fd, &info);
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(info.st_size)]);
        for (off_t done = 0; done < info.st_size;) {
            const ssize_t got = ::read(fd, bytes.get() + done, size_t(info.st_size - done));
            if (got <= 0)
                break;
            done += got;
        }
        ::close(fd);
        benchmark::DoNotOptimize(bytes.get());
    }
}

void BM_OpenRomData(benchmark::State& state) {
    const QString path = Editor().Fixture.RomFile;
    for (auto _ : state) {
        RomImage rom;
        QString error;
        if (!rom.LoadFromFile(path, &error)) {
            state.SkipWithError("the ROM file cannot be read");
            break;
        }
        TPaletteTable palettes;
        ReadPalettes(rom, palettes);
        TMapDirectory directory;
        ReadMapPointers(rom, directory);
        benchmark::DoNotOptimize(directory);
    }
}

// File > Open as the user waits for it: the file read, map 0 (255 x 255)
// loaded and the window painted.
void BM_OpenCommand(benchmark::State& state) {
    TEditor& e = Editor();
    e.Show(BenchBigMap, DesignedView);
    e.Fixture.Script->NextOpenPath = e.Fixture.RomFile;
    QAction* open = e.Form.MenuItem(QStringLiteral("LoadRom1"));
    for (auto _ : state) {
        open->trigger();
        QApplication::processEvents();
    }
    if (e.Form.Document().ShownMap != BenchBigMap || !e.Fixture.Script->Messages().isEmpty())
        state.SkipWithError("Open did not load map 0");
}

// ---- Loading maps and tilesets -------------------------------------------

// Out of line for the profiler, as MovePointer below.
[[gnu::noinline]] void ProcessEventsAfterLoad() { QApplication::processEvents(); }

// LoadMap of every map in the directory, each load timed on its own; right
// after each load, its floor: memcpy of as many bytes as the load reads. The
// window's repaint that follows (in the designed window) is timed apart as
// the map switch the user sees.
void BM_LoadMap(benchmark::State& state) {
    TEditor& e = Editor();
    e.Show(BenchBigMap, DesignedView);
    std::vector<int64_t> bytes(BenchMapCount);
    for (int m = 0; m < BenchMapCount; ++m)
        bytes[size_t(m)] = BytesReadByLoadMap(e.Rom, e.Form.Document().MapDirectory, m);
    const size_t most = size_t(*std::max_element(bytes.begin(), bytes.end()));
    const TBuffer from(most, 1), to(most, 2);
    std::vector<std::vector<double>> load(BenchMapCount), shown(BenchMapCount),
        floor(BenchMapCount);
    for (auto _ : state) {
        double total = 0;
        for (int m = 0; m < BenchMapCount; ++m) {
            const Clock::time_point t0 = Clock::now();
            try {
                e.Form.LoadMap(uint8_t(m));
            } catch (const TAbort&) {
                state.SkipWithError("a map load was refused");
                return;
            }
            const Clock::time_point t1 = Clock::now();
            ProcessEventsAfterLoad();
            const Clock::time_point t2 = Clock::now();
            std::memcpy(to.Data(), from.Data(), size_t(bytes[size_t(m)]));
            benchmark::ClobberMemory();
            const Clock::time_point t3 = Clock::now();
            load[size_t(m)].push_back(Nanoseconds(t1 - t0));
            shown[size_t(m)].push_back(Nanoseconds(t2 - t0));
            floor[size_t(m)].push_back(Nanoseconds(t3 - t2));
            total += Nanoseconds(t1 - t0);
        }
        state.SetIterationTime(total / BenchMapCount / 1e9);
    }
    std::vector<double> loads, switches, floors;
    for (int m = 0; m < BenchMapCount; ++m) {
        loads.push_back(Median(load[size_t(m)]));
        switches.push_back(Median(shown[size_t(m)]));
        floors.push_back(Median(floor[size_t(m)]));
    }
    const auto mean = [](const std::vector<double>& v) {
        return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    };
    const size_t worst = size_t(std::max_element(loads.begin(), loads.end()) - loads.begin());
    state.counters["avg_ns"] = mean(loads);
    state.counters["worst_ns"] = loads[worst];
    state.counters["worst_map"] = double(worst);
    state.counters["floor_avg_ns"] = mean(floors);
    state.counters["floor_worst_ns"] = floors[worst];
    state.counters["switch_avg_ns"] = mean(switches);
    state.counters["switch_worst_ns"] = *std::max_element(switches.begin(), switches.end());
}

constexpr size_t TilesetPixelBytes = size_t(256 * 96 + 129 * 32 * 32) * 4;

void BM_LoadTilesetFloor(benchmark::State& state) { CopyFloor(state, TilesetPixelBytes); }

void BM_LoadTileset(benchmark::State& state) {
    TEditor& e = Editor();
    e.Show(BenchBigMap, DesignedView);
    int tileset = 0;
    for (auto _ : state) {
        e.Form.LoadTileset(uint8_t(tileset));
        tileset = (tileset + 1) % 24;
    }
    QApplication::processEvents();
    e.Form.LoadMap(uint8_t(BenchBigMap)); // the map's own tileset again
    QApplication::processEvents();
}

// ---- Repainting the canvas -----------------------------------------------

// Writing the same pixels without reading any: the least any repaint costs.
void BM_RepaintViewFillFloor(benchmark::State& state) {
    std::vector<uint8_t> pixels(size_t(FullHdView.width()) * FullHdView.height() * 4);
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(pixels.data(), ++value, pixels.size());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

// What any repaint of the view must do: copy each cell's picture, 32 lines of
// 128 bytes out of the block pictures, into the view's pixels, the pictures
// those of the map's own cells, in the order of the map.
void BM_RepaintViewBlocksFloor(benchmark::State& state) {
    const TEditorDocument& doc = Editor().Form.Document();
    QImage view(FullHdView, QImage::Format_RGB32);
    view.fill(Qt::white);
    uchar* bits = view.bits();
    const qsizetype stride = view.bytesPerLine();
    const int columns = (FullHdView.width() + 31) / 32, rows = (FullHdView.height() + 31) / 32;
    std::vector<const uchar*> pictures;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int b = doc.MapBlocks[size_t(r * doc.MapHeader.Width + c)];
            pictures.push_back(doc.BlockImages[size_t(b)].constBits());
        }
    for (auto _ : state) {
        for (int r = 0; r < rows; ++r) {
            const int lines = std::min(32, FullHdView.height() - 32 * r);
            for (int y = 0; y < lines; ++y) {
                uchar* line = bits + (32 * r + y) * stride;
                for (int c = 0; c < columns; ++c) {
                    const size_t bytes = size_t(std::min(32, FullHdView.width() - 32 * c)) * 4;
                    std::memcpy(line + 128 * c, pictures[size_t(r * columns + c)] + 128 * y, bytes);
                }
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(view.constBits());
}

// A full repaint of the 1920 x 1080 view at the canvas's top-left corner
// (margin, border blocks, the north and west strips, map cells), through
// Qt's repaint into the window's backing store.
void RepaintView(benchmark::State& state, int zoom) {
    TEditor& e = Editor();
    e.Form.SetZoom(zoom);
    e.Show(BenchBigMap, FullHdView);
    if (e.Form.Controls().MapScrollBox->viewport()->size() != FullHdView) {
        state.SkipWithError("the window cannot show a 1920x1080 view");
        return;
    }
    TPaintCounter counter;
    e.Form.Controls().MapBox->installEventFilter(&counter);
    const QRect view(QPoint(0, 0), FullHdView);
    for (auto _ : state)
        e.Form.Controls().MapBox->repaint(view);
    e.Form.Controls().MapBox->removeEventFilter(&counter);
    state.counters["pixels"] = double(counter.Pixels) / double(state.iterations());
    e.Form.SetZoom(1);
    e.Show(BenchBigMap, DesignedView);
}
void BM_RepaintView(benchmark::State& state) { RepaintView(state, 1); }
void BM_RepaintView2x(benchmark::State& state) { RepaintView(state, 2); }
void BM_RepaintView4x(benchmark::State& state) { RepaintView(state, 4); }

constexpr int CanvasSide = 255 * 32 + 192; // 8352

void BM_DrawCanvasFloor(benchmark::State& state) {
    CopyFloor(state, size_t(CanvasSide) * CanvasSide * 4);
}

// DrawMap over the whole 8352 x 8352 canvas of the 255 x 255 map, into an image.
void BM_DrawCanvas(benchmark::State& state) {
    TEditor& e = Editor();
    e.Show(BenchBigMap, DesignedView);
    QImage canvas(CanvasSide, CanvasSide, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&canvas);
        DrawMap(e.Form.Document(), painter, canvas.rect(), e.Form.RenderOptions());
    }
    benchmark::DoNotOptimize(canvas.constBits());
}

// ---- Pointer moves ---------------------------------------------------------

void BM_CellFloor(benchmark::State& state) { CopyFloor(state, CellBytes); }

QPoint CellPoint(int c, int r, int dx) { return QPoint(32 * c + dx, 32 * r + 10); }

// Out of line for the profiler (--toggle-collect='*DrawOneCell*').
[[gnu::noinline]] void DrawOneCell(TMapEditorForm& form, QPainter& painter, const QRect& cell) {
    DrawMap(form.Document(), painter, cell, form.RenderOptions());
}

// DrawMap of one map cell, (5, 5), into an image in the painter's coordinates
// of the canvas, as the canvas's paint draws a painted cell into the window.
void BM_DrawCell(benchmark::State& state) {
    TEditor& e = Editor();
    e.Show(BenchBigMap, DesignedView);
    const QRect cell(32 * 8, 32 * 8, 32, 32); // map cell (5, 5) lies 3 cells in
    QImage target(320, 320, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    painter.translate(-cell.topLeft() + QPoint(64, 64));
    for (auto _ : state)
        DrawOneCell(e.Form, painter, cell);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
    const int b = e.Form.Document().MapBlocks[size_t(5 * e.Form.Document().MapHeader.Width + 5)];
    if (target.copy(64, 64, 32, 32) != e.Form.Document().BlockImages[b])
        state.SkipWithError("the cell drawn is not its block");
}

// The same cell drawn as any widget draws a picture: the painter's drawImage.
void BM_DrawCellFloor(benchmark::State& state) {
    TEditor& e = Editor();
    e.Show(BenchBigMap, DesignedView);
    const QRect cell(32 * 8, 32 * 8, 32, 32);
    const int b = e.Form.Document().MapBlocks[size_t(5 * e.Form.Document().MapHeader.Width + 5)];
    const QImage& picture = e.Form.Document().BlockImages[size_t(b)];
    QImage target(320, 320, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    painter.translate(-cell.topLeft() + QPoint(64, 64));
    for (auto _ : state)
        painter.drawImage(cell.topLeft(), picture);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
}

// Kept out of line so that a profiler can count just the moves
// (valgrind --tool=callgrind --toggle-collect='*MovePointer*').
[[gnu::noinline]] void MovePointer(QWindow* window, QPoint at) { QTest::mouseMove(window, at); }

// Moves the pointer back and forth between a and b (in canvas's coordinates)
// as the window system delivers moves: through the window, then the event
// loop, which paints what the move asked to repaint. The left button is held
// when painting. Returns whether the button is still to be released at a.
// The pointer put at a over canvas, through b first: a move to where the
// pointer already is reaches no widget, and the highlight (hidden by a map
// load) must stand at a. With the left button pressed there when painting.
QWindow* PointerAt(QWidget* canvas, bool painting, QPoint a, QPoint b) {
    QWidget* top = canvas->window();
    QWindow* window = top->windowHandle();
    QTest::mouseMove(window, canvas->mapTo(top, b));
    QTest::mouseMove(window, canvas->mapTo(top, a));
    if (painting)
        QTest::mousePress(window, Qt::LeftButton, {}, canvas->mapTo(top, a));
    QApplication::processEvents();
    return window;
}

bool MoveBackAndForth(benchmark::State& state, QWidget* canvas, bool painting, QPoint a, QPoint b) {
    QWindow* window = PointerAt(canvas, painting, a, b);
    const auto at = [&](QPoint p) { return canvas->mapTo(canvas->window(), p); };
    TPaintCounter counter;
    canvas->installEventFilter(&counter);
    bool toB = true;
    for (auto _ : state) {
        MovePointer(window, at(toB ? b : a));
        toB = !toB;
    }
    canvas->removeEventFilter(&counter);
    if (painting)
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(toB ? a : b));
    state.counters["pixels"] = double(counter.Pixels) / double(state.iterations());
    return toB;
}

// A stroke across 100 cells of the 255 x 255 map: the memory its command
// holds, and what undoing and redoing it repaints (only those cells).
void BM_StrokeUndo(benchmark::State& state) {
    TEditor& e = Editor();
    e.Show(BenchBigMap, DesignedView);
    // A block none of the square's cells holds, so that each one changes.
    const TEditorDocument& doc = e.Form.Document();
    std::array<bool, 256> used{};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            used[doc.MapBlocks[size_t(y * doc.MapHeader.Width + x)]] = true;
    int block = 0;
    while (used[size_t(block)] && block < doc.BlockCount - 1)
        ++block;
    e.Form.SelectBlock(block);
    QWidget* box = e.Form.Controls().MapBox;
    // Ten rows of ten cells, all in view: every cell on the way lies in the square.
    const auto at = [](int x, int y) { return QPoint(32 * (x + 3) + 10, 32 * (y + 3) + 10); };
    QTest::mousePress(box, Qt::LeftButton, {}, at(0, 0));
    for (int y = 0; y < 10; ++y) {
        QTest::mouseMove(box, at(0, y));
        QTest::mouseMove(box, at(9, y));
    }
    QTest::mouseRelease(box, Qt::LeftButton, {}, at(9, 9));
    QApplication::processEvents();
    TEditHistory& history = e.Form.Document().History;
    const auto* stroke =
        dynamic_cast<const TCellsCommand*>(history.Stack.command(history.Stack.count() - 1));
    if (!stroke || stroke->Cells().size() != 100) {
        state.SkipWithError(("the stroke changed " +
                             std::to_string(stroke ? stroke->Cells().size() : 0) +
                             " cells, not 100")
                                .c_str());
        return;
    }
    state.counters["command_bytes"] = double(stroke->Bytes());
    state.counters["cells"] = double(stroke->Cells().size());
    state.counters["map_bytes"] = double(e.Form.Document().MapBlocks.size());
    TPaintCounter counter;
    box->installEventFilter(&counter);
    for (auto _ : state) {
        history.Undo();
        QApplication::processEvents();
        history.Redo();
        QApplication::processEvents();
    }
    box->removeEventFilter(&counter);
    state.counters["pixels"] = double(counter.Pixels) / double(2 * state.iterations());
    history.Undo(); // the map as stored again
    history.Clear();
    QApplication::processEvents();
}

// A batch of moves back and forth between a and b (in canvas's coordinates)
// as the window system delivers them, each followed by the event loop's
// repaint; the processor time per move. painting: with the left button
// held. counter counts what the timed moves repaint.
constexpr int BatchMoves = 64;
double MovesNs(QWidget* canvas, bool painting, QPoint a, QPoint b, TPaintCounter& counter);

// Single moves between a and b over map 0, in batches taken in turn with the
// same moves over the bare window with its status text, flat and nested as
// the editor's canvas is, so that all three see the same machine. painting:
// with the left button held in the editor (after the first moves the cells
// hold the block; the bare windows' moves hold none).
void SingleMoves(benchmark::State& state, bool painting, QPoint a, QPoint b) {
    TEditor& e = Editor();
    e.Show(BenchBigMap, DesignedView);
    e.Form.SelectBlock(7);
    TBareCellWindow bare(true), nested(true, 1, true);
    bare.show();
    nested.show();
    if (!QTest::qWaitForWindowExposed(&bare) || !QTest::qWaitForWindowExposed(&nested)) {
        state.SkipWithError("the bare windows were not shown");
        return;
    }
    QWidget* canvas = e.Form.Controls().MapBox;
    TPaintCounter counter, unused;
    std::vector<double> editor, flat, deep;
    for (auto _ : state) {
        // The window back in front checks its file on disk: no part of a move.
        e.Form.activateWindow();
        if (!QTest::qWaitForWindowActive(&e.Form)) {
            state.SkipWithError("the editor's window did not become active");
            break;
        }
        QApplication::processEvents();
        editor.push_back(MovesNs(canvas, painting, a, b, counter));
        flat.push_back(MovesNs(bare.Grid(), false, a, b, unused));
        deep.push_back(MovesNs(nested.Grid(), false, a, b, unused));
        state.SetIterationTime(editor.back() / 1e9);
    }
    state.counters["editor_ns"] = Median(editor);
    state.counters["bare_ns"] = Median(flat);
    state.counters["nested_ns"] = Median(deep);
    state.counters["pixels"] = double(counter.Pixels) / double(editor.size() * BatchMoves);
    bare.close();
    nested.close();
    if (painting && !e.Form.Document().MapDirty())
        state.SkipWithError("the moves painted nothing");
    // Undo the strokes: the next benchmarks start from the map as stored.
    TEditHistory& history = e.Form.Document().History;
    while (history.CanUndo())
        history.Undo();
    history.Clear();
    e.Form.LoadMap(uint8_t(BenchBigMap));
    QApplication::processEvents();
}
// Two points in map cell (5, 5): the press paints it, the moves nothing.
void BM_PaintingMove(benchmark::State& state) {
    SingleMoves(state, true, CellPoint(5, 5, 8), CellPoint(5, 5, 20));
}
// Cells (5, 5) and (6, 5) in turn: each move repaints the cell it enters and
// the cell the highlight leaves, and writes the status line.
void BM_PaintingMoveNextCell(benchmark::State& state) {
    SingleMoves(state, true, CellPoint(5, 5, 10), CellPoint(6, 5, 10));
}
void BM_HighlightMove(benchmark::State& state) {
    SingleMoves(state, false, CellPoint(5, 5, 10), CellPoint(6, 5, 10));
}
// Within one cell without a button nothing changes: Qt's delivery of a move.
void BM_IdleMove(benchmark::State& state) {
    SingleMoves(state, false, CellPoint(5, 5, 8), CellPoint(5, 5, 20));
}

// The same moves in the thinnest Qt program that repaints the cell left and
// the cell entered, without and with a status text.
void BM_BareCellMove(benchmark::State& state) {
    TBareCellWindow bare(false);
    bare.show();
    if (!QTest::qWaitForWindowExposed(&bare)) {
        state.SkipWithError("the bare window was not shown");
        return;
    }
    MoveBackAndForth(state, bare.Grid(), false, CellPoint(5, 5, 10), CellPoint(6, 5, 10));
}

// ---- Drags ------------------------------------------------------------------

// The processor time of this process so far, every thread.
double CpuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// A drag along a row of cells, from cell first over cells cells and back,
// 8 moves a cell, as the window system delivers them (each followed by the
// event loop's repaint); the processor time per cell entered. painting: with
// the left button held. Out of line for the profiler
// (--toggle-collect='*DragEditor*' or '*DragBare*').
constexpr int MovesPerCell = 8;
[[gnu::noinline]] void DragStep(QWindow* window, QPoint at) {
    MovePointer(window, at);
    QApplication::processEvents();
}
double MovesNs(QWidget* canvas, bool painting, QPoint a, QPoint b, TPaintCounter& counter) {
    QWindow* window = PointerAt(canvas, painting, a, b);
    const auto at = [&](QPoint p) { return canvas->mapTo(canvas->window(), p); };
    canvas->installEventFilter(&counter);
    const double t0 = CpuNs();
    for (int move = 0; move < BatchMoves; ++move)
        DragStep(window, at(move % 2 == 0 ? b : a));
    const double ns = CpuNs() - t0;
    canvas->removeEventFilter(&counter);
    if (painting)
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(a));
    QApplication::processEvents();
    return ns / BatchMoves;
}
double DragNsPerCell(QWidget* canvas, QPoint first, int cells, int zoom, bool painting) {
    QWidget* top = canvas->window();
    QWindow* window = top->windowHandle();
    const int side = 32 * zoom;
    const auto at = [&](int step) {
        const int x = step < cells * MovesPerCell ? step : 2 * cells * MovesPerCell - 1 - step;
        return canvas->mapTo(top, QPoint(first.x() * side + x * side / MovesPerCell + 1,
                                         first.y() * side + side / 2));
    };
    QTest::mouseMove(window, at(1));
    QTest::mouseMove(window, at(0));
    if (painting)
        QTest::mousePress(window, Qt::LeftButton, {}, at(0));
    QApplication::processEvents();
    const double t0 = CpuNs();
    for (int step = 1; step < 2 * cells * MovesPerCell; ++step) {
        DragStep(window, at(step));
    }
    const double ns = CpuNs() - t0;
    if (painting)
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(0));
    QApplication::processEvents();
    return ns / (2 * cells - 1);
}
// The editor's drag starts at the map's cell (1, 2), canvas cell (4, 5); the
// bare window's at its cell (1, 1): both one cell in from the view's corner.
[[gnu::noinline]] double DragEditor(QWidget* canvas, int cells, int zoom) {
    return DragNsPerCell(canvas, QPoint(4, 5), cells, zoom, true);
}
[[gnu::noinline]] double DragBare(QWidget* grid, int cells, int zoom) {
    return DragNsPerCell(grid, QPoint(1, 1), cells, zoom, true);
}

// Drags painting over the editor's map at a zoom, in turn with the same drag
// over the bare window at that zoom, which repaints the cell left and the
// cell entered and shows the status texts of a painting drag, as the editor
// must; so both see the same machine. Both drags lie in view, one cell in
// from the view's top-left corner, over as many cells as the view shows (20
// at most). Each drag paints another block than the one before, so every
// cell changes.
void Drags(benchmark::State& state, int zoom) {
    TEditor& e = Editor();
    e.Form.SetZoom(zoom);
    e.Show(BenchBigMap, DesignedView);
    const int side = 32 * zoom;
    QScrollArea* scroll = e.Form.Controls().MapScrollBox;
    scroll->horizontalScrollBar()->setValue(3 * side);
    scroll->verticalScrollBar()->setValue(4 * side);
    QApplication::processEvents();
    const int cells = std::min(20, scroll->viewport()->width() / side - 2);
    TBareCellWindow bare(true, zoom);
    bare.show();
    if (!QTest::qWaitForWindowExposed(&bare) || cells < 3 ||
        bare.Grid()->width() < (cells + 2) * side || bare.Grid()->height() < 3 * side) {
        state.SkipWithError("the drags do not fit in the windows");
        return;
    }
    std::vector<double> editor, floor;
    int block = 7;
    for (auto _ : state) {
        e.Form.SelectBlock(block);
        block = block == 7 ? 8 : 7;
        // The window back in front checks its file on disk (a hash of the
        // whole ROM), once the activation is over: that is no part of a drag.
        e.Form.activateWindow();
        if (!QTest::qWaitForWindowActive(&e.Form)) {
            state.SkipWithError("the editor's window did not become active");
            break;
        }
        QApplication::processEvents();
        editor.push_back(DragEditor(e.Form.Controls().MapBox, cells, zoom));
        floor.push_back(DragBare(bare.Grid(), cells, zoom));
        state.SetIterationTime(editor.back() / 1e9);
    }
    state.counters["editor_ns"] = Median(editor);
    state.counters["bare_ns"] = Median(floor);
    state.counters["cells"] = cells;
    bare.close();
    // Undo the drags: the next benchmarks start from the map as stored.
    TEditHistory& history = e.Form.Document().History;
    while (history.CanUndo())
        history.Undo();
    history.Clear();
    e.Form.LoadMap(uint8_t(BenchBigMap));
    e.Form.SetZoom(1);
    QApplication::processEvents();
}
void BM_Drag1x(benchmark::State& state) { Drags(state, 1); }
void BM_Drag2x(benchmark::State& state) { Drags(state, 2); }
void BM_Drag4x(benchmark::State& state) { Drags(state, 4); }

// ---- Start-up and memory -----------------------------------------------------

// The shipped program, run with the library that reports its first paint.
const std::string& Shipped() {
    static const std::string program = TESSARY_PROGRAM;
    return program;
}
const std::string& FirstPaint() {
    static const std::string library = ProgramBeside("libtessary_first_paint.so");
    return library;
}

// The programs start, show their window, and end after its first paint; they
// run in turn, so a drift of the machine's speed falls on all alike.
void BM_Startup(benchmark::State& state) {
    const std::string bare = ProgramBeside("bare_window");
    // The programs: the bare window, the bare window showing one line of text
    // (Qt's font database loaded), the same with a menu bar, the editor.
    const std::vector<std::pair<std::string, std::vector<std::string>>> programs = {
        {bare, {}}, {bare, {"--text"}}, {bare, {"--text", "--menu"}}, {Shipped(), {}}};
    const auto run = [&](size_t i) {
        return RunChild(programs[i].first, programs[i].second, 0,
                        programs[i].first == Shipped() ? FirstPaint() : std::string());
    };
    for (size_t i = 0; i < programs.size(); ++i)
        run(i); // warm the page cache
    std::vector<std::vector<double>> ns(programs.size());
    size_t first = 0;
    for (auto _ : state) {
        // Each round starts with another program, so that no program always
        // follows the same one.
        for (size_t k = 0; k < programs.size(); ++k) {
            const size_t i = (first + k) % programs.size();
            const TChildRun child = run(i);
            if (!child.Ok || child.PaintedNs == 0) {
                state.SkipWithError("a start-up program failed");
                return;
            }
            ns[i].push_back(child.PaintedNs);
        }
        first = (first + 1) % programs.size();
        state.SetIterationTime(ns.back().back() / 1e9);
    }
    state.counters["bare_ns"] = Median(ns[0]);
    state.counters["bare_text_ns"] = Median(ns[1]);
    state.counters["bare_menu_ns"] = Median(ns[2]);
    state.counters["editor_ns"] = Median(ns[3]);
}

// Peak resident memory: the bare window, and the editor after File > Open
// has loaded and painted map 0 (255 x 255, three 255 x 255 neighbours).
void BM_PeakMemory(benchmark::State& state) {
    const std::string bare = ProgramBeside("bare_window");
    const std::string rom = Editor().Fixture.RomFile.toStdString();
    std::vector<double> bareKib, editorKib;
    for (auto _ : state) {
        const TChildRun b = RunChild(bare, {});
        const TChildRun ed = RunChild(Shipped(), {rom}, 0, FirstPaint());
        if (!b.Ok || !ed.Ok || ed.PaintedNs == 0) {
            state.SkipWithError("a start-up program failed");
            return;
        }
        bareKib.push_back(b.PeakKib);
        editorKib.push_back(ed.PeakKib);
        state.SetIterationTime(ed.PaintedNs / 1e9);
    }
    state.counters["bare_kib"] = Median(bareKib);
    state.counters["editor_kib"] = Median(editorKib);
}

} // namespace

BENCHMARK(BM_ReadFileFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenRomData)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCommand)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadMap)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadTilesetFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadTileset)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintViewFillFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintViewBlocksFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintView)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintView2x)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintView4x)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawCanvasFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawCanvas)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellFloor)->UseRealTime()->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PaintingMove)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokeUndo)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintingMoveNextCell)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HighlightMove)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleMove)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawCellFloor)->UseRealTime()->Unit(benchmark::kNanosecond);
BENCHMARK(BM_DrawCell)->UseRealTime()->Unit(benchmark::kNanosecond);
BENCHMARK(BM_BareCellMove)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Drag1x)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Drag2x)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Drag4x)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Startup)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

static std::vector<TFigure> Figures() {
    std::vector<TFigure> all;
    all.reserve(40); // the references handed out stay valid
    const auto add = [&](std::string title, TSource measured, std::string floorTitle,
                         TSource floor) -> TFigure& {
        TFigure f;
        f.Title = std::move(title);
        f.Measured = std::move(measured);
        f.FloorTitle = std::move(floorTitle);
        f.Floor = std::move(floor);
        return all.emplace_back(std::move(f));
    };
    const auto pixels = [](TFigure& f, const char* benchmark, double expected, const char* goal) {
        f.Pixels = {benchmark, "pixels"};
        f.PixelsExpected = expected;
        f.PixelsGoal = goal;
    };
    const std::string read = "read(2) of the file into memory", cell = "memcpy of a 32×32 cell";
    const std::string bytes = "memcpy of the bytes it reads";
    add("Open a 1 MiB ROM: read, palettes, map directory", {"BM_OpenRomData", ""}, read,
        {"BM_ReadFileFloor", ""});
    add("File > Open until map 0 (255×255) is painted", {"BM_OpenCommand", ""}, read,
        {"BM_ReadFileFloor", ""});
    add("LoadMap, average of 249 maps", {"BM_LoadMap", "avg_ns"}, bytes,
        {"BM_LoadMap", "floor_avg_ns"})
        .GoalNs = 1e6;
    add("LoadMap, worst map", {"BM_LoadMap", "worst_ns"}, bytes, {"BM_LoadMap", "floor_worst_ns"})
        .GoalNs = 1e6;
    add("Map switch until painted (designed window), worst", {"BM_LoadMap", "switch_worst_ns"},
        "memcpy of the bytes LoadMap reads", {"BM_LoadMap", "floor_worst_ns"});
    add("LoadTileset: 96 tiles decoded, 129 blocks composed", {"BM_LoadTileset", ""},
        "memcpy of the 626,688 bytes of pixels it writes", {"BM_LoadTilesetFloor", ""});
    // A repaint reads small cached block pictures: its floor is copying them
    // into the view, line by line.
    TFigure& view = add("Repaint of a 1920×1080 view of a 255×255 map", {"BM_RepaintView", ""},
                        "the cells' block pictures copied into the view, line by line",
                        {"BM_RepaintViewBlocksFloor", ""});
    view.GoalRatio = 2;
    pixels(view, "BM_RepaintView", 1920 * 1080, "the view");
    add("Repaint of a 1920×1080 view, against writing the same pixels", {"BM_RepaintView", ""},
        "memset of 1920×1080 pixels", {"BM_RepaintViewFillFloor", ""});
    add("Window's repaint at 2×, against its repaint at 1×", {"BM_RepaintView2x", ""},
        "the window's repaint of the view at 1×", {"BM_RepaintView", ""})
        .GoalRatio = 1.5;
    add("Window's repaint at 4×, against its repaint at 1×", {"BM_RepaintView4x", ""},
        "the window's repaint of the view at 1×", {"BM_RepaintView", ""})
        .GoalRatio = 1.5;
    add("Whole 8352×8352 canvas drawn into an image", {"BM_DrawCanvas", ""},
        "memcpy of 8352×8352 pixels", {"BM_DrawCanvasFloor", ""})
        .GoalRatio = 2;
    // A pointer move costs Qt's delivery of it and the repaint it asks for:
    // the floor is the thinnest Qt window doing the same on the same display,
    // with the status text the editor shows of the cell under the pointer,
    // its grid nested as the editor's canvas is (in a scroll area on a tab
    // page, below a menu bar), measured in turn with the editor. Against the
    // flat bare window the rows show what that nesting costs in Qt.
    const std::string nested = "the same move in a bare Qt window with the editor's nesting";
    const std::string flat = "the same move in a flat bare Qt window";
    const std::string drawn = " (2 cells drawn, its status text)";
    const std::string within = " (nothing drawn, its status text)";
    struct TMove {
        const char* Title;
        const char* Benchmark;
        double Pixels;
        const char* PixelsAre;
        bool Drawn;
    };
    for (const TMove& move : {
             TMove{"Painting move within a cell (event handled, nothing to draw)",
                   "BM_PaintingMove", 0, "nothing: the cell holds the block already", false},
             TMove{"Painting move into the next cell (it holds the block already)",
                   "BM_PaintingMoveNextCell", 2 * 32 * 32, "the cell entered + the cell left",
                   true},
             TMove{"Highlight move to the next cell", "BM_HighlightMove", 2 * 32 * 32,
                   "the cell left + the cell covered", true},
             TMove{"Pointer move that changes nothing (Qt's delivery alone)", "BM_IdleMove", 0,
                   "nothing", false},
         }) {
        const std::string does = move.Drawn ? drawn : within;
        TFigure& f = add(move.Title, {move.Benchmark, "editor_ns"}, nested + does,
                         {move.Benchmark, "nested_ns"});
        f.GoalRatio = 1.1;
        pixels(f, move.Benchmark, move.Pixels, move.PixelsAre);
        add(std::string(move.Title) + ", against a flat window", {move.Benchmark, "editor_ns"},
            flat + does, {move.Benchmark, "bare_ns"});
    }
    add("Highlight move, against a bare window without a status text",
        {"BM_HighlightMove", "editor_ns"}, "the same move in a bare Qt window (2 cells drawn)",
        {"BM_BareCellMove", ""});
    // A part of the moves above, whose goals count: a fixed few hundred
    // nanoseconds of set-up, against moves of microseconds.
    add("DrawMap of one cell into the window's image", {"BM_DrawCell", ""},
        "QPainter::drawImage of the cell's block picture", {"BM_DrawCellFloor", ""});
    // A drag's processor time per cell, against the bare window's at the same
    // zoom, measured in turn in one run.
    for (const int zoom : {1, 2, 4}) {
        const std::string name = "BM_Drag" + std::to_string(zoom) + "x";
        add("Painting drag at " + std::to_string(zoom) +
                "×, processor time per cell (8 moves a cell)",
            {name, "editor_ns"},
            "the same drag over a bare Qt window at the zoom (2 cells drawn and 2 status "
            "texts a cell)",
            {name, "bare_ns"})
            .GoalRatio = 1.1;
    }
    TFigure& undo = add("Undo or redo of a 100-cell stroke on a 255×255 map", {"BM_StrokeUndo", ""},
                        cell, {"BM_CellFloor", ""});
    pixels(undo, "BM_StrokeUndo", 100 * 32 * 32, "the stroke's 100 cells");
    TFigure& memory100 =
        add("Memory a 100-cell stroke's command holds", {"BM_StrokeUndo", "command_bytes"},
            "the 255×255 map's block array", {"BM_StrokeUndo", "map_bytes"});
    memory100.Unit = TFigure::Bytes;
    // Start-up is to be imperceptible: well under 100 ms to the first painted
    // window of the program users start; the bare windows show what Qt itself takes.
    add("Start-up of tessary to its first painted window", {"BM_Startup", "editor_ns"},
        "a bare Qt window program", {"BM_Startup", "bare_ns"})
        .GoalNs = 100e6;
    add("Start-up, against a bare window showing a line of text", {"BM_Startup", "editor_ns"},
        "a bare Qt window program with one label", {"BM_Startup", "bare_text_ns"});
    add("Start-up, against a bare window with a menu bar and a line of text",
        {"BM_Startup", "editor_ns"}, "a bare Qt window program with a menu bar and one label",
        {"BM_Startup", "bare_menu_ns"});
    TFigure& memory = add("Peak memory of tessary, 255×255 map opened and painted",
                          {"BM_PeakMemory", "editor_kib"}, "a bare Qt window program",
                          {"BM_PeakMemory", "bare_kib"});
    memory.Unit = TFigure::KiB;
    memory.GoalRatio = 1.5;
    return all;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The programs started read and write settings of their own, not the user's.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TFloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A verdict only on the goals this run measured; a run filtered to some
    // benchmarks says nothing of the others.
    std::vector<TFigure> figures = Figures();
    for (TFigure& figure : PictureFigures())
        figures.push_back(std::move(figure));
    for (TFigure& figure : EditToolsFigures())
        figures.push_back(std::move(figure));
    const TFloorReporter::TVerdict verdict = reporter.PrintTable(figures);
    if (verdict.Missed > 0)
        std::printf("\n%d of the %d goals measured are MISSED (see the table).\n", verdict.Missed,
                    verdict.Goals);
    else if (verdict.Goals > 0)
        std::printf("\nEvery goal measured (%d) is met.\n", verdict.Goals);
    TheEditor.reset();
    benchmark::Shutdown();
    return verdict.Missed > 0 ? 1 : 0;
}
