// The editing tools on the largest map (255 x 255) and the canvas drawn at a
// zoom, without a window: each beside the memcpy or memset of the bytes the
// same work must write.

#include "EditToolsBench.h"

#include "AlignedBuffer.h"
#include "BenchRom.h"
#include "data/EditHistory.h"
#include "data/MapEdits.h"
#include "data/MapLoad.h"
#include "data/MapRenderer.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int Side = MaxMapSide;
constexpr size_t MapCells = size_t(Side) * Side;
constexpr int PastedSide = 64;
constexpr QSize View(1920, 1080);

// ---- Edits ---------------------------------------------------------------

// memset of a whole map's cells: what a fill or replace of every cell writes.
void BM_MapSetFloor(benchmark::State& state) {
    const TBuffer map(MapCells, 1);
    uint8_t block = 2;
    for (auto _ : state) {
        std::memset(map.Data(), block, MapCells);
        block ^= 3;
        benchmark::ClobberMemory();
    }
}

// A fill from the middle of a map of one block: every cell changes. Each run
// fills back to the block before, so every fill changes the whole map.
void BM_FloodFillWholeMap(benchmark::State& state) {
    std::vector<uint8_t> blocks(MapCells, 1);
    uint8_t block = 2;
    for (auto _ : state) {
        const TBlockChanges changes = FloodFill(blocks, Side, Side, Side / 2, Side / 2, block);
        if (changes.size() != MapCells) {
            state.SkipWithError("the fill missed cells");
            break;
        }
        block ^= 3;
        benchmark::DoNotOptimize(changes.data());
    }
}

// Undo and redo of that fill's list in turn: the whole map written back.
void BM_FillUndo(benchmark::State& state) {
    std::vector<uint8_t> blocks(MapCells, 1);
    const TBlockChanges changes = FloodFill(blocks, Side, Side, Side / 2, Side / 2, 2);
    bool redo = false;
    for (auto _ : state) {
        ApplyChanges(blocks, changes, redo);
        redo = !redo;
        benchmark::ClobberMemory();
    }
    if (std::count(blocks.begin(), blocks.end(), redo ? 1 : 2) != std::ptrdiff_t(MapCells))
        state.SkipWithError("undo and redo do not give the map back");
}

void BM_ReplaceAllWholeMap(benchmark::State& state) {
    std::vector<uint8_t> blocks(MapCells, 1);
    uint8_t block = 1;
    for (auto _ : state) {
        const TBlockChanges changes = ReplaceAll(blocks, block, block ^ 3);
        if (changes.size() != MapCells) {
            state.SkipWithError("the replace missed cells");
            break;
        }
        block ^= 3;
        benchmark::DoNotOptimize(changes.data());
    }
}

// 64 rows of 64 bytes copied into a 255-wide map: the bytes a paste writes.
void BM_PasteFloor(benchmark::State& state) {
    const TBuffer map(MapCells, 1), rect(PastedSide * PastedSide, 2);
    for (auto _ : state) {
        for (int y = 0; y < PastedSide; ++y)
            std::memcpy(map.Data() + (100 + y) * Side + 100, rect.Data() + y * PastedSide,
                        PastedSide);
        benchmark::ClobberMemory();
    }
}

// Two 64 x 64 rectangles, differing in every cell, pasted in turn at (100, 100).
void BM_Paste64(benchmark::State& state) {
    std::vector<uint8_t> blocks(MapCells, 0);
    TBlockRect rects[2];
    for (int k = 0; k < 2; ++k) {
        rects[k] = {PastedSide, PastedSide, std::vector<uint8_t>(PastedSide * PastedSide)};
        for (size_t i = 0; i < rects[k].Blocks.size(); ++i)
            rects[k].Blocks[i] = uint8_t((i * 13 + i / 64) % 128 + 128 * k);
    }
    PasteRect(blocks, Side, Side, rects[1], {100, 100});
    int k = 0;
    for (auto _ : state) {
        const TBlockChanges changes = PasteRect(blocks, Side, Side, rects[k], {100, 100});
        if (changes.size() != size_t(PastedSide * PastedSide)) {
            state.SkipWithError("the paste missed cells");
            break;
        }
        k ^= 1;
        benchmark::DoNotOptimize(changes.data());
    }
}

// ---- The canvas at a zoom --------------------------------------------------

// The bench ROM's map 0 (255 x 255, three 255 x 255 neighbours) in a document
// of its own.
const TEditorDocument& BigMap() {
    static const std::unique_ptr<TEditorDocument> document = [] {
        auto d = std::make_unique<TEditorDocument>();
        d->Rom = std::make_unique<RomImage>();
        d->Rom->Data() = BenchRom().Bytes;
        TakeNewImage(*d, QStringLiteral("bench.gb"));
        if (LoadMapData(*d, uint8_t(BenchBigMap)))
            std::abort();
        return d;
    }();
    return *document;
}

void BM_ViewFloor(benchmark::State& state) {
    const size_t bytes = size_t(View.width()) * View.height() * 4;
    const TBuffer from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.Data(), from.Data(), bytes);
        benchmark::ClobberMemory();
    }
}

// A 1920 x 1080 view of the canvas's top-left corner (margin, border blocks,
// the north and west strips, map cells) drawn into an image as a repaint of
// the whole view draws it, the prepared pictures kept from one to the next
// (or made again for each: cold).
void DrawView(benchmark::State& state, int zoom, bool dim, bool cold = false) {
    const TEditorDocument& document = BigMap();
    QImage view(View, QImage::Format_RGB32);
    view.fill(Qt::white);
    TScaledBlocks prepared;
    TMapRenderOptions options;
    options.Face = QColor(0xEF, 0xEF, 0xEF);
    options.Zoom = zoom;
    options.DimMargin = dim;
    options.Prepared = &prepared;
    for (auto _ : state) {
        if (cold)
            prepared.Invalidate();
        QPainter painter(&view);
        DrawMap(document, painter, view.rect(), options);
    }
    benchmark::DoNotOptimize(view.constBits());
    // A cell of the map must show its block, at the zoom.
    const int s = CellSide(zoom), b = document.MapBlocks[0];
    if (view.pixel(3 * s + 5, 3 * s + 5) != document.BlockImages[b].pixel(5 / zoom, 5 / zoom))
        state.SkipWithError("the view does not show the map");
}

void BM_DrawView1x(benchmark::State& state) { DrawView(state, 1, false); }
void BM_DrawView1xDimmed(benchmark::State& state) { DrawView(state, 1, true); }
void BM_DrawView2x(benchmark::State& state) { DrawView(state, 2, false); }
void BM_DrawView4x(benchmark::State& state) { DrawView(state, 4, false); }
void BM_DrawView4xCold(benchmark::State& state) { DrawView(state, 4, false, true); }

// ---- The history's memory -------------------------------------------------

struct TNoView : TEditView {
    bool ShowMapFor(int) override { return true; }
    void MapCellsChanged(const std::vector<int>&) override {}
    void BlockDefinitionChanged(int32_t) override {}
    void EncountersChanged() override {}
    void EventsChanged() override {}
};

// 400 fills of the whole 255 x 255 map pushed into a history of 64 MiB (they
// would take 100 MiB): what it holds after each push, and per cell changed.
void BM_HistoryBound(benchmark::State& state) {
    constexpr size_t Limit = size_t(64) << 20;
    constexpr int Fills = 400;
    double most = 0, perCell = 0;
    for (auto _ : state) {
        TEditorDocument document;
        document.MapBlocks.assign(MapCells, 1);
        document.History.SetLimit(Limit);
        TNoView view;
        size_t cells = 0;
        for (int k = 0; k < Fills; ++k) {
            TBlockChanges changes =
                FloodFill(document.MapBlocks, Side, Side, 0, 0, uint8_t(2 + k % 2));
            cells += changes.size();
            document.History.Push(
                new TCellsCommand(document, view, QStringLiteral("Fill"), std::move(changes)));
            most = std::max(most, double(document.History.HeldBytes()));
        }
        const int kept = Fills - document.History.DroppedCount();
        perCell = double(document.History.HeldBytes()) / (double(cells) * kept / Fills);
    }
    state.counters["most_bytes"] = most;
    state.counters["limit_bytes"] = double(Limit);
    state.counters["bytes_per_cell"] = perCell;
    state.counters["change_bytes"] = double(sizeof(TBlockChange));
}

} // namespace

BENCHMARK(BM_MapSetFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloodFillWholeMap)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillUndo)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceAllWholeMap)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PasteFloor)->UseRealTime()->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Paste64)->UseRealTime()->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ViewFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawView1x)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawView1xDimmed)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawView2x)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawView4x)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawView4xCold)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryBound)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

std::vector<TFigure> EditToolsFigures() {
    std::vector<TFigure> all;
    const auto add = [&](std::string title, std::string measured, std::string floorTitle,
                         std::string floor, double goalRatio = 0) {
        TFigure f;
        f.Title = std::move(title);
        f.Measured = {std::move(measured), ""};
        f.FloorTitle = std::move(floorTitle);
        f.Floor = {std::move(floor), ""};
        f.GoalRatio = goalRatio;
        all.push_back(std::move(f));
    };
    const std::string set = "memset of the 65,025 cells";
    add("Flood fill of a whole 255×255 map", "BM_FloodFillWholeMap", set, "BM_MapSetFloor");
    add("Undo (or redo) of that fill", "BM_FillUndo", set, "BM_MapSetFloor");
    add("Replace-all on a 255×255 map, every cell", "BM_ReplaceAllWholeMap", set, "BM_MapSetFloor");
    add("Paste of a 64×64 rectangle", "BM_Paste64", "memcpy of its 64 rows into the map",
        "BM_PasteFloor");
    const std::string screen = "memcpy of 1920×1080 pixels";
    add("DrawMap of a 1920×1080 view at 1×", "BM_DrawView1x", screen, "BM_ViewFloor");
    add("The same with the margin dimmed", "BM_DrawView1xDimmed", screen, "BM_ViewFloor");
    add("DrawMap of a 1920×1080 view at 2×", "BM_DrawView2x", screen, "BM_ViewFloor");
    add("DrawMap of a 1920×1080 view at 4×", "BM_DrawView4x", screen, "BM_ViewFloor");
    add("The same, every picture enlarged afresh", "BM_DrawView4xCold", screen, "BM_ViewFloor");
    // The first drawing after a zoom change enlarges each block's picture once
    // into new memory (as many bytes again as the view, 64 KiB a block, first
    // touched): at least twice the 1× drawing, and within 3 times it.
    add("First drawing at 4× after a zoom change, against the view at 1×", "BM_DrawView4xCold",
        "DrawMap of the view at 1×", "BM_DrawView1x", 3);
    // Within 1.5 times the 1× drawing's ratio: the same floor, so the times.
    add("View at 2×, against the view at 1×", "BM_DrawView2x", "DrawMap of the view at 1×",
        "BM_DrawView1x", 1.5);
    add("View at 4×, against the view at 1×", "BM_DrawView4x", "DrawMap of the view at 1×",
        "BM_DrawView1x", 1.5);
    TFigure bound;
    bound.Title = "History after 400 whole-map fills (100 MiB of changes), most held";
    bound.Measured = {"BM_HistoryBound", "most_bytes"};
    bound.FloorTitle = "its limit, 64 MiB";
    bound.Floor = {"BM_HistoryBound", "limit_bytes"};
    bound.Unit = TFigure::Bytes;
    bound.GoalRatio = 1;
    all.push_back(bound);
    TFigure perCell = bound;
    perCell.Title = "History memory per changed cell held";
    perCell.Measured = {"BM_HistoryBound", "bytes_per_cell"};
    perCell.FloorTitle = "a cell's change: index, block before, block after";
    perCell.Floor = {"BM_HistoryBound", "change_bytes"};
    perCell.GoalRatio = 1.1;
    all.push_back(perCell);
    return all;
}
