// Pictures of the benchmark ROM, without a window: the whole 8352 x 8352
// canvas of its 255 x 255 map 0 written as a PNG file by WritePng at the
// editor's zlib level, beside the same picture saved as Qt saves any image
// (24-bit pixels, its default level); and the region of map 0 (four
// 255 x 255 maps, 24480 x 16320 pixels) drawn into one picture, with its
// peak memory.
//
// Levels can be compared in one run with TESSARY_PNG_LEVELS (the closing
// table shows the last), e.g.
//   TESSARY_PNG_LEVELS=0,1,2,3,6 scripts/bench --benchmark_filter=MapPng

#include "PictureBench.h"

#include "BenchRom.h"
#include "data/MapLoad.h"
#include "data/MapPicture.h"
#include "data/RegionPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The benchmark ROM open with map 0 loaded, as the editor holds it.
const TEditorDocument& Document() {
    static const std::unique_ptr<TEditorDocument> document = [] {
        auto d = std::make_unique<TEditorDocument>();
        d->Rom = std::make_unique<RomImage>();
        d->Rom->Data() = BenchRom().Bytes;
        TakeNewImage(*d, QStringLiteral("bench.gb"));
        LoadMapData(*d, BenchBigMap);
        return d;
    }();
    return *document;
}

TMapRenderOptions Options() {
    TMapRenderOptions options;
    options.Face = QColor(0xEF, 0xEF, 0xEF);
    return options;
}

// The map picture, drawn once.
const QImage& Picture() {
    static const QImage picture = MapPicture(Document(), Options());
    return picture;
}

void BM_MapPng(benchmark::State& state) {
    const QImage& picture = Picture();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("map.png"));
    const int level = int(state.range(0));
    for (auto _ : state) {
        QString error;
        if (!WritePng(picture, path, level, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    state.counters["file_kib"] = double(QFileInfo(path).size()) / 1024;
    state.SetLabel(level == DefaultPngLevel ? "default level"
                                            : "zlib level " + std::to_string(level));
}

// The floor: the picture saved as Qt saves any image, at its default level.
void BM_MapPngQtDefault(benchmark::State& state) {
    const QImage& picture = Picture();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("map.png"));
    for (auto _ : state)
        if (!picture.save(path, "PNG")) {
            state.SkipWithError("the picture cannot be saved");
            return;
        }
    state.counters["file_kib"] = double(QFileInfo(path).size()) / 1024;
}

// A kB figure of /proc/self/status.
double StatusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::atof(line.c_str() + std::strlen(field));
    return 0;
}

// Makes the peak resident memory the present one, so that the next peak
// read is that of what follows.
bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}

// The region picture of map 0; its floor is a new image of the same size
// filled with one colour, which any picture must cost. Peak memory is the
// rise of the resident memory over what was there before, against the
// picture's own bytes.
void BM_RegionPicture(benchmark::State& state) {
    const TEditorDocument& document = Document();
    double peakKib = 0, pictureKib = 0, floorNs = 0;
    QSize size;
    for (auto _ : state) {
        const double before = StatusKib("VmRSS:");
        const bool reset = ResetPeakMemory();
        const TRegionPicture region = RegionPicture(document, BenchBigMap, Options(), Qt::black);
        if (region.Picture.isNull() || !reset) {
            state.SkipWithError(region.Refusal ? region.Refusal->Text.toStdString().c_str()
                                               : "the peak memory cannot be reset");
            return;
        }
        state.PauseTiming();
        peakKib = std::max(peakKib, StatusKib("VmHWM:") - before);
        pictureKib = double(region.Picture.sizeInBytes()) / 1024;
        size = region.Picture.size();
        state.ResumeTiming();
    }
    // The floor, timed apart after the pictures are gone.
    const Clock::time_point t0 = Clock::now();
    {
        QImage bare(size, BitmapFormat);
        bare.fill(Qt::black);
        benchmark::DoNotOptimize(bare.constBits());
    }
    floorNs = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    state.counters["peak_kib"] = peakKib;
    state.counters["picture_kib"] = pictureKib;
    state.counters["floor_ns"] = floorNs;
    state.SetLabel(std::to_string(size.width()) + "x" + std::to_string(size.height()));
}

// The levels measured: the editor's, or those asked for.
std::vector<int> PngLevels() {
    std::vector<int> levels;
    for (const QString& level :
         qEnvironmentVariable("TESSARY_PNG_LEVELS").split(QLatin1Char(','), Qt::SkipEmptyParts))
        levels.push_back(level.toInt());
    if (levels.empty())
        levels.push_back(PicturePngLevel);
    return levels;
}

void PngLevelArgs(benchmark::internal::Benchmark* b) {
    for (const int level : PngLevels())
        b->Arg(level);
}

} // namespace

BENCHMARK(BM_MapPng)
    ->Apply(PngLevelArgs)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapPngQtDefault)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionPicture)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

std::vector<TFigure> PictureFigures() {
    std::vector<TFigure> all;
    const auto add = [&](std::string title, TSource measured, std::string floorTitle, TSource floor,
                         TFigure::TUnit unit, double goalRatio) {
        TFigure f;
        f.Title = std::move(title);
        f.Measured = std::move(measured);
        f.FloorTitle = std::move(floorTitle);
        f.Floor = std::move(floor);
        f.Unit = unit;
        f.GoalRatio = goalRatio;
        all.push_back(std::move(f));
    };
    const std::string chosen = "BM_MapPng"; // the table shows the last level measured
    const std::string qtDefault = "BM_MapPngQtDefault";
    add("Map picture 8352×8352 written as PNG at zlib level " + std::to_string(PngLevels().back()),
        {chosen, ""}, "the same at Qt's default level (zlib's 6)", {qtDefault, ""}, TFigure::Time,
        0.25);
    add("Its file", {chosen, "file_kib"}, "the file at Qt's default level", {qtDefault, "file_kib"},
        TFigure::KiB, 0);
    add("Region picture of map 0: four 255×255 maps, 24480×16320", {"BM_RegionPicture", ""},
        "a new image of its size filled with one colour", {"BM_RegionPicture", "floor_ns"},
        TFigure::Time, 0);
    add("Region picture, peak memory", {"BM_RegionPicture", "peak_kib"}, "the picture's own pixels",
        {"BM_RegionPicture", "picture_kib"}, TFigure::KiB, 1.1);
    return all;
}
