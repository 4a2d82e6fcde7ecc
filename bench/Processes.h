#pragma once

#include <string>
#include <vector>

// Whole programs as the benchmarks run them: through the launcher beside the
// benchmark (bench/Launch.cpp), which times them and reads their peak memory.
struct TChildRun {
    double PaintedNs = 0; // until the program wrote "painted"; 0: it did not
    double EndNs = 0;     // until it ended
    double PeakKib = 0;   // its peak resident memory
    bool Ok = false;      // it ended with status 0
};

// cpus > 0: on that many processors only; preload: a library loaded into it.
TChildRun RunChild(const std::string& program, const std::vector<std::string>& args, int cpus = 0,
                   const std::string& preload = {});

// A program built beside the benchmark.
std::string ProgramBeside(const char* name);

double Median(std::vector<double> values);
