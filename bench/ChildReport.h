#pragma once

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

// What the start-up programs tell the benchmark on their standard output.

// "painted" once the main window's first paint is done: the start-up time is
// taken when the line arrives, so the program's teardown is not counted.
inline void ReportPaintedAndQuit() {
    std::fputs("painted\n", stdout);
    std::fflush(stdout);
    QCoreApplication::quit();
}

// The process's peak resident memory ("VmHWM: N kB"). The kernel counts it
// for this program's own address space only, unlike the maxrss that wait4
// reports, which also holds whatever the parent had mapped when it spawned
// the program.
inline void ReportPeakMemory() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            std::fputs(line, stdout);
    std::fclose(status);
    std::fflush(stdout);
}
