#pragma once

#include "rom/RomImage.h"
#include "rom/RomLocations.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The song a map plays, as the game's music table stores it: one entry of
// two bytes a map number, the song's id and the bank its sound data lies in.
// The table ends where the map bank table begins, so maps 248 and up have no
// entry.
struct TMapMusic {
    uint8_t Song = 0;
    uint8_t Bank = 0;
    bool operator==(const TMapMusic&) const = default;
};

inline bool HasMusicEntry(int map) { return map >= 0 && map < RomLocations::MapMusicEntries; }
inline int32_t MusicEntryOffset(int map) { return RomLocations::MapMusicTable + 2 * map; }

// The map's entry; none when it has none or the image is too short for it.
std::optional<TMapMusic> ReadMapMusic(const std::vector<uint8_t>& image, int map);

// "$BA (bank $02)".
QString MusicText(const TMapMusic& music);

// Every song the table names, each once, in the order of the first map that
// plays it, with the maps that play it.
struct TSongUse {
    TMapMusic Music;
    std::vector<int> Maps;
};
std::vector<TSongUse> SongsOfTable(const std::vector<uint8_t>& image);
