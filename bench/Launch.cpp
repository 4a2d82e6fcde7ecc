// Runs one program as the benchmarks measure it, and tells what it saw on
// its own standard output, one line:
//   launched <ns to the "painted" line, or 0> <ns to the end> <peak KiB> <exit status>
// The program is forked from this small process, so the peak resident memory
// that wait4 reports is the program's own (a program spawned straight from
// the benchmark would report the benchmark's as well). Options before the
// program: --cpus N runs it on the first N processors it may use; --preload
// LIBRARY loads a library into it first (LD_PRELOAD).
//   launch [--cpus N] [--preload LIBRARY] PROGRAM [ARGUMENTS...]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
    int cpus = 0, first = 1;
    const char* preload = nullptr;
    for (; first + 1 < argc && argv[first][0] == '-'; first += 2) {
        if (std::strcmp(argv[first], "--cpus") == 0)
            cpus = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "--preload") == 0)
            preload = argv[first + 1];
    }
    if (first >= argc)
        return 2;
    int out[2];
    if (::pipe(out) != 0)
        return 2;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (cpus > 0) {
            cpu_set_t allowed, chosen;
            CPU_ZERO(&chosen);
            sched_getaffinity(0, sizeof allowed, &allowed);
            for (int c = 0, n = 0; c < CPU_SETSIZE && n < cpus; ++c)
                if (CPU_ISSET(c, &allowed))
                    CPU_SET(c, &chosen), ++n;
            sched_setaffinity(0, sizeof chosen, &chosen);
        }
        if (preload)
            ::setenv("LD_PRELOAD", preload, 1);
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execv(argv[first], argv + first);
        ::_exit(127);
    }
    ::close(out[1]);
    const auto since = [&] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
    };
    long long painted = 0;
    std::string text;
    char chunk[512];
    for (ssize_t got; (got = ::read(out[0], chunk, sizeof chunk)) > 0;) {
        text.append(chunk, size_t(got));
        if (painted == 0 && text.find("painted\n") != std::string::npos)
            painted = since();
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const long long end = since();
    std::printf("launched %lld %lld %ld %d\n", painted, end, usage.ru_maxrss,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    return 0;
}
