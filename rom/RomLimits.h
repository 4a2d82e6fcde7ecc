#pragma once

#include <cstdint>

// The largest file the editor opens: the largest Game Boy cartridge ROM is
// 8 MiB; what lies above 64 MiB is no ROM, and reading it would only cost memory.
constexpr int64_t MaxRomFileSize = int64_t(64) << 20;
