#pragma once

#include <new>

// A command that has shown its message box is abandoned by throwing TAbort;
// every entry point from Qt (menu, list, pointer) catches it, so the command
// ends quietly and the event loop carries on. Nothing else is reported.
struct TAbort {};

[[noreturn]] inline void Abandon() { throw TAbort{}; }

// Running out of memory in a paint or a pointer move ends that event only: no
// exception may escape into Qt's event loop. (Commands say so in a message.)
template <class F> void Guarded(F&& handler) noexcept {
    try {
        handler();
    } catch (const TAbort&) {
    } catch (const std::bad_alloc&) {
    }
}
