/*
 * Starts the launcher as a child process, collects its one-line report through a pipe and turns
 * that into a TChildRun. RunChild finds the launcher with ProgramBeside and blocks until it has
 * ended; a failure at any step comes back as a run whose Ok is false.
 */
#include "Processes.h"

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Keeps the running executable's path up to its last slash. If the link cannot be read the path is
// empty, rfind gives npos, npos + 1 wraps to 0, and the bare name is returned.
std::string ProgramBeside(const char* name) {
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + name;
}

// Takes a copy because it sorts. An even count averages the middle two: {4, 1, 3, 2} gives 2.5.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

TChildRun RunChild(const std::string& program, const std::vector<std::string>& args, int cpus,
                   const std::string& preload) {
    static const std::string launcher = ProgramBeside("launch");
    std::vector<std::string> words{launcher};
    const std::string cpuCount = std::to_string(cpus);
    if (cpus > 0)
        words.insert(words.end(), {"--cpus", cpuCount});
    if (!preload.empty())
        words.insert(words.end(), {"--preload", preload});
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    // These pointers reach into the strings of words, so words must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    posix_spawn_file_actions_addclose(&files, out[0]);
    posix_spawn_file_actions_addclose(&files, out[1]);
    pid_t pid = 0;
    const bool started =
        posix_spawn(&pid, launcher.c_str(), &files, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    ::close(out[1]);
    std::string text;
    char chunk[256];
    // Reads to end of file before waiting, so the child cannot stall on a full pipe. The end is
    // seen only because the parent closed its own write end.
    for (ssize_t got; started && (got = ::read(out[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, size_t(got));
    ::close(out[0]);
    int status = 0;
    if (started)
        ::waitpid(pid, &status, 0);
    TChildRun run;
    long long painted = 0, end = 0;
    long peak = 0;
    int exit = -1;
    // Without all four numbers the run keeps its defaults: zero times and Ok false.
    if (std::sscanf(text.c_str(), "launched %lld %lld %ld %d", &painted, &end, &peak, &exit) == 4) {
        run.PaintedNs = double(painted);
        run.EndNs = double(end);
        run.PeakKib = double(peak);
        run.Ok = exit == 0;
    }
    return run;
}
