#pragma once

// Faults of the file system that tests bring about also when they run as root
// (as CI does): capabilities given up by the test thread, and a limit on the
// length of files the process may write.

#include <csignal>
#include <cstring>
#include <initializer_list>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// While alive, the calling thread lacks the given capabilities in its
// effective set, so root is held to the checks an ordinary user meets.
class TCapabilitiesDropped {
public:
    explicit TCapabilitiesDropped(std::initializer_list<int> capabilities) {
        if (syscall(SYS_capget, &Header, Saved) != 0)
            return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, Saved, sizeof reduced);
        for (int cap : capabilities)
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        Dropped = syscall(SYS_capset, &Header, reduced) == 0;
    }
    ~TCapabilitiesDropped() {
        if (Dropped)
            syscall(SYS_capset, &Header, Saved);
    }
    TCapabilitiesDropped(const TCapabilitiesDropped&) = delete;
    TCapabilitiesDropped& operator=(const TCapabilitiesDropped&) = delete;

private:
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Saved[2]{};
    bool Dropped = false;
};

// File permissions apply: no CAP_DAC_OVERRIDE nor CAP_DAC_READ_SEARCH.
struct TPermissionsApply : TCapabilitiesDropped {
    TPermissionsApply() : TCapabilitiesDropped({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {}
};

// As an ordinary user: file permissions apply, and files may be given away
// or their group changed only as their owner may (no CAP_CHOWN, CAP_FOWNER).
struct TOrdinaryUser : TCapabilitiesDropped {
    TOrdinaryUser()
        : TCapabilitiesDropped({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_CHOWN, CAP_FOWNER}) {}
};

// While alive, the process may not write files longer than limit bytes: a
// disk that fills up part-way through a write.
class TDiskFull {
public:
    explicit TDiskFull(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &Old);
        OldHandler = std::signal(SIGXFSZ, SIG_IGN); // write() fails with EFBIG instead
        rlimit limited = Old;
        limited.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~TDiskFull() {
        setrlimit(RLIMIT_FSIZE, &Old);
        std::signal(SIGXFSZ, OldHandler);
    }
    TDiskFull(const TDiskFull&) = delete;
    TDiskFull& operator=(const TDiskFull&) = delete;

private:
    rlimit Old{};
    void (*OldHandler)(int) = nullptr;
};
