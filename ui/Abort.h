#pragma once

// A command that has shown its message box is abandoned by throwing TAbort;
// every entry point from Qt (menu, list, pointer) catches it, so the command
// ends quietly and the event loop carries on. Nothing else is reported.
struct TAbort {};

[[noreturn]] inline void Abandon() { throw TAbort{}; }

template <class F> void Guarded(F&& handler) noexcept {
    try {
        handler();
    } catch (const TAbort&) {
    }
}
