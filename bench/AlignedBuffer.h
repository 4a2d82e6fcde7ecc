#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// A page-aligned buffer, touched, so that no page fault is timed. Both ends
// of a floor's memcpy are page-aligned: on some processors the string copy
// that memcpy uses slows down tenfold when source and destination lie a few
// bytes apart modulo 4 KiB, and the floor is the fastest copy there is.
struct TBuffer {
    explicit TBuffer(size_t bytes, uint8_t fill)
        : Bytes(static_cast<uint8_t*>(std::aligned_alloc(4096, (bytes + 4095) / 4096 * 4096))) {
        std::memset(Bytes.get(), fill, bytes);
    }
    struct TFree {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, TFree> Bytes;
    uint8_t* Data() const { return Bytes.get(); }
};
