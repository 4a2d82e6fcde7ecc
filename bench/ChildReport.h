#pragma once

#include <QCoreApplication>

#include <cstdio>

// What the start-up programs tell the benchmark on their standard output.

// "painted" once the main window's first paint is done: the start-up time is
// taken when the line arrives, so the program's teardown is not counted.
inline void ReportPaintedAndQuit() {
    std::fputs("painted\n", stdout);
    std::fflush(stdout);
    QCoreApplication::quit();
}
