// Pictures as users make them: the shipped program's --export-map of the
// benchmark ROM's 255 x 255 map 0 (an 8352 x 8352 picture) and --export-region
// of it (four 255 x 255 maps, 24480 x 16320), each timed as a whole process,
// in turn with its floor: a fresh process that makes the picture's 32-bit
// pixels and copies them into new memory, page faults and all. The region's
// peak memory is the whole command's, against the program's base (its --info
// of the same map: started, the ROM read) plus the picture's own bytes; the
// map's file against the file the editor's earlier writer made of it (Qt's,
// at zlib level 3, 8 bits a pixel).

#include "PictureBench.h"

#include "BenchRom.h"
#include "Processes.h"
#include "data/MapLoad.h"
#include "data/MapPicture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int MapSide = 8352; // 255 cells and the margin, 32 pixels each
constexpr int RegionWidth = 24480, RegionHeight = 16320;

// The benchmark ROM as a file, and a folder for the pictures.
struct TFiles {
    QTemporaryDir Folder;
    std::string Rom = Folder.filePath(QStringLiteral("bench.gb")).toStdString();
    std::string Out(const char* name) const { return Folder.filePath(name).toStdString(); }
    TFiles() { BenchRom().Save(QString::fromStdString(Rom)); }
};

const TFiles& Files() {
    static const TFiles files;
    return files;
}

const std::string& Shipped() {
    static const std::string program = TESSARY_PROGRAM;
    return program;
}

// Rounds of: the floor, the export on every core, the export on 2 cores.
void BM_ExportMap(benchmark::State& state) {
    const TFiles& f = Files();
    const std::string floor = ProgramBeside("copy_floor");
    const std::string pixels = std::to_string(size_t(MapSide) * MapSide * 4);
    const std::vector<std::string> args = {"--export-map", "0", f.Out("map.png"), f.Rom};
    std::vector<double> floors, exports, twoCores;
    RunChild(Shipped(), args); // the page cache warmed
    for (auto _ : state) {
        const TChildRun a = RunChild(floor, {pixels});
        const TChildRun b = RunChild(Shipped(), args);
        const TChildRun c = RunChild(Shipped(), args, 2);
        if (!a.Ok || !b.Ok || !c.Ok) {
            state.SkipWithError("a picture program failed");
            return;
        }
        floors.push_back(a.EndNs);
        exports.push_back(b.EndNs);
        twoCores.push_back(c.EndNs);
        state.SetIterationTime(b.EndNs / 1e9);
    }
    state.counters["floor_ns"] = Median(floors);
    state.counters["export_ns"] = Median(exports);
    state.counters["two_cores_ns"] = Median(twoCores);
    state.counters["file_kib"] =
        double(QFileInfo(QString::fromStdString(f.Out("map.png"))).size()) / 1024;
}

// The file the earlier writer made: the 8-bit picture through Qt's writer at
// zlib level 3.
void BM_MapPngEarlierFile(benchmark::State& state) {
    auto document = std::make_unique<TEditorDocument>();
    document->Rom = std::make_unique<RomImage>();
    document->Rom->Data() = BenchRom().Bytes;
    TakeNewImage(*document, QStringLiteral("bench.gb"));
    LoadMapData(*document, BenchBigMap);
    TMapRenderOptions options;
    options.Face = QColor(0xEF, 0xEF, 0xEF);
    const QImage picture = MapPictureForFile(*document, options);
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        QImageWriter writer(&file, "png");
        writer.setCompression((3 * 91 + 8) / 9); // Qt hands zlib compression * 9 / 91
        if (!writer.write(picture)) {
            state.SkipWithError("the picture cannot be written");
            return;
        }
        bytes = file.size();
    }
    state.counters["file_kib"] = double(bytes) / 1024;
}

// Rounds of: the region's export, the program's base, the floor.
void BM_ExportRegion(benchmark::State& state) {
    const TFiles& f = Files();
    const std::string floor = ProgramBeside("copy_floor");
    const std::string pixels = std::to_string(size_t(RegionWidth) * RegionHeight * 4);
    const std::vector<std::string> args = {"--export-region", "0", f.Out("region.png"), f.Rom};
    std::vector<double> exports, peaks, bases, floors;
    for (auto _ : state) {
        const TChildRun a = RunChild(Shipped(), args);
        const TChildRun b = RunChild(Shipped(), {"--info", "0", f.Rom});
        const TChildRun c = RunChild(floor, {pixels});
        if (!a.Ok || !b.Ok || !c.Ok) {
            state.SkipWithError("a picture program failed");
            return;
        }
        exports.push_back(a.EndNs);
        peaks.push_back(a.PeakKib);
        bases.push_back(b.PeakKib);
        floors.push_back(c.EndNs);
        state.SetIterationTime(a.EndNs / 1e9);
    }
    state.counters["export_ns"] = Median(exports);
    state.counters["floor_ns"] = Median(floors);
    state.counters["peak_kib"] = Median(peaks);
    // The picture the command holds: a byte a pixel, 8-bit indexes.
    state.counters["base_and_picture_kib"] =
        Median(bases) + double(RegionWidth) * RegionHeight / 1024;
}

} // namespace

BENCHMARK(BM_ExportMap)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapPngEarlierFile)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRegion)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

std::vector<TFigure> PictureFigures() {
    std::vector<TFigure> all;
    const auto add = [&](std::string title, TSource measured, std::string floorTitle, TSource floor,
                         TFigure::TUnit unit, double goalRatio, double goalNs = 0) {
        TFigure f;
        f.Title = std::move(title);
        f.Measured = std::move(measured);
        f.FloorTitle = std::move(floorTitle);
        f.Floor = std::move(floor);
        f.Unit = unit;
        f.GoalRatio = goalRatio;
        f.GoalNs = goalNs;
        all.push_back(std::move(f));
    };
    const std::string copy = "a fresh process copying the picture's 32-bit pixels into new memory";
    add("tessary --export-map of a 255×255 map (8352×8352), whole process",
        {"BM_ExportMap", "export_ns"}, copy, {"BM_ExportMap", "floor_ns"}, TFigure::Time, 1.5);
    add("The same on 2 cores", {"BM_ExportMap", "two_cores_ns"}, copy, {"BM_ExportMap", "floor_ns"},
        TFigure::Time, 0);
    add("Its file", {"BM_ExportMap", "file_kib"},
        "the file of the earlier writer (Qt's, zlib level 3)", {"BM_MapPngEarlierFile", "file_kib"},
        TFigure::KiB, 1.0);
    add("tessary --export-region of four 255×255 maps (24480×16320), whole process",
        {"BM_ExportRegion", "export_ns"}, copy, {"BM_ExportRegion", "floor_ns"}, TFigure::Time, 0,
        2e9);
    add("Its peak memory, the whole command", {"BM_ExportRegion", "peak_kib"},
        "the program's base (--info) + the picture's 8-bit pixels",
        {"BM_ExportRegion", "base_and_picture_kib"}, TFigure::KiB, 1.1);
    return all;
}
