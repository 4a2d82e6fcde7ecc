#pragma once

#include <cstdio>
#include <cstring>

// Writes the process's peak resident memory ("VmHWM: N kB") to standard
// output. The kernel counts it for this program's own address space only,
// unlike the maxrss that wait4 reports, which also holds whatever the parent
// had mapped when it spawned the program.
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
