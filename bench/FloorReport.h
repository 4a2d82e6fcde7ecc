#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Where a figure comes from: a benchmark's real time per iteration, or one of
// its counters (counters hold nanoseconds, or KiB for memory).
struct TSource {
    std::string Benchmark;
    std::string Counter; // empty: the benchmark's time
};

// One line of the closing table: a figure beside its floor, and the ratio.
struct TFigure {
    std::string Title;
    TSource Measured;
    std::string FloorTitle;
    TSource Floor;
    enum TUnit { Time, KiB, Bytes } Unit = Time;
    double GoalRatio = 0; // at most this many times the floor; 0: none
    double GoalNs = 0;    // at most this long; 0: none
    TSource Pixels;       // pixels repainted per event, when it counts
    double PixelsExpected = 0;
    std::string PixelsGoal; // what they must be, in words
};

// Prints every run as the console reporter does and keeps each benchmark's
// result, so the floors and ratios can be printed once all have run.
class TFloorReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // What a table said of the goals of the figures this run measured.
    struct TVerdict {
        int Goals = 0;  // figures with a goal among those measured
        int Missed = 0; // of them, missed
    };
    // The table in Markdown, of the figures this run measured.
    TVerdict PrintTable(const std::vector<TFigure>& figures) const;

private:
    bool Value(const TSource& source, double& value) const;
    std::map<std::string, Run> Results;
};
