/*
 * Keeps benchmark results as they are printed, then sets them beside their floors in a Markdown
 * table. ReportRuns fills Results with one run per benchmark function; PrintTable later looks up
 * both sources of a figure there through Value, and drops the figure if either is absent. The
 * table therefore has to be printed after the benchmarks have run.
 */
#include "FloorReport.h"

#include <cstdio>

void TFloorReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred)
            continue;
        // With --benchmark_repetitions the median stands for the benchmark.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
            continue;
        const std::string name = run.run_name.function_name;
        // A single repetition must not replace a median already kept. The other way round the
        // median wins, since the assignment below overwrites.
        if (run.run_type == Run::RT_Iteration && Results.count(name) &&
            Results.at(name).run_type == Run::RT_Aggregate)
            continue;
        // The key is the function's name without its arguments, so of several argument sets the
        // last one reported stays.
        Results.insert_or_assign(name, run);
    }
}

// Returns false, with value untouched, when the benchmark or its counter has no result.
bool TFloorReporter::Value(const TSource& source, double& value) const {
    const auto found = Results.find(source.Benchmark);
    if (found == Results.end())
        return false;
    const Run& run = found->second;
    if (source.Counter.empty()) {
        // The adjusted time is in the run's own unit; dividing by the multiplier gives seconds.
        // 2.5 ms: 2.5 / 1e3 * 1e9 = 2,500,000 ns.
        value = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
        return true;
    }
    const auto counter = run.counters.find(source.Counter);
    if (counter == run.counters.end())
        return false;
    value = counter->second.value;
    return true;
}

// Takes KiB, bytes or nanoseconds according to unit: 1536 KiB becomes "1.5 MiB", 1500 ns "1.5 µs".
static std::string Shown(double value, TFigure::TUnit unit) {
    char text[64];
    if (unit == TFigure::KiB)
        std::snprintf(text, sizeof text, "%.1f MiB", value / 1024);
    else if (unit == TFigure::Bytes)
        std::snprintf(text, sizeof text, "%.0f bytes", value);
    else if (value >= 1e6)
        std::snprintf(text, sizeof text, "%.2f ms", value / 1e6);
    else if (value >= 1e3)
        std::snprintf(text, sizeof text, "%.1f µs", value / 1e3);
    else
        std::snprintf(text, sizeof text, "%.0f ns", value);
    return text;
}

TFloorReporter::TVerdict TFloorReporter::PrintTable(const std::vector<TFigure>& figures) const {
    TVerdict verdict;
    std::printf("\n| figure | measured | floor | floor is | ratio | goal | pixels repainted |\n");
    std::printf("|---|---:|---:|---|---:|---|---|\n");
    for (const TFigure& f : figures) {
        double measured = 0, floor = 0;
        if (!Value(f.Measured, measured) || !Value(f.Floor, floor))
            continue; // filtered out of this run
        const double ratio = floor > 0 ? measured / floor : 0;
        std::string goal;
        bool met = true;
        const bool hasGoal = f.GoalRatio > 0 || f.GoalNs > 0 || !f.Pixels.Benchmark.empty();
        if (f.GoalRatio > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "≤ %.2g×", f.GoalRatio);
            goal = text;
            met = ratio <= f.GoalRatio;
        }
        // A figure may have both goals, and then must meet both: 1.5 and 2e9 read "≤ 1.5×, <
        // 2000.00 ms".
        if (f.GoalNs > 0) {
            goal += (goal.empty() ? "< " : ", < ") + Shown(f.GoalNs, TFigure::Time);
            met = met && measured < f.GoalNs;
        }
        // Settled before the pixels are compared, so this column speaks of ratio and time only; a
        // pixel miss is marked in its own column.
        if (!goal.empty())
            goal += met ? " (met)" : " (MISSED)";
        else
            goal = "information";
        std::string pixels = "—";
        double px = 0;
        if (!f.Pixels.Benchmark.empty() && Value(f.Pixels, px)) {
            const bool exact = px == f.PixelsExpected;
            char text[128];
            std::snprintf(text, sizeof text, "%.0f, %s%s", px, f.PixelsGoal.c_str(),
                          exact ? "" : " (MISSED)");
            pixels = text;
            met = met && exact;
        }
        verdict.Goals += hasGoal;
        verdict.Missed += hasGoal && !met;
        std::printf("| %s | %s | %s | %s | %.2f× | %s | %s |\n", f.Title.c_str(),
                    Shown(measured, f.Unit).c_str(), Shown(floor, f.Unit).c_str(),
                    f.FloorTitle.c_str(), ratio, goal.c_str(), pixels.c_str());
    }
    std::fflush(stdout);
    return verdict;
}
