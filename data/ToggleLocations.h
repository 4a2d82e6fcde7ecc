#pragma once

#include <cstdint>

// The toggleable-people list of bank 3: at $C8F5 one pointer a map to that
// map's 3-byte entries (map, person counted from 1, shown or hidden). The
// maps' entries follow one another and the list ends at $FF, so a map's own
// go on while they name it.
namespace ToggleLocations {
constexpr int32_t Pointers = 0xC8F5;
constexpr int Bank = 3;
constexpr int EntrySize = 3;
constexpr int MaxEntries = 256; // a map's list never comes near it
constexpr uint8_t ToggleShown = 0x15, ToggleHidden = 0x11;
} // namespace ToggleLocations
