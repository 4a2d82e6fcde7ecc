/*
 * Reads songs from the image's music table, turns an entry into display text, and groups maps by
 * the entry they share. SongsOfTable gets its entries through ReadMapMusic, so the bounds check
 * lives in one place.
 */
#include "MapMusic.h"

#include <algorithm>

static QString Hex(int value) {
    return QStringLiteral("$%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

std::optional<TMapMusic> ReadMapMusic(const std::vector<uint8_t>& image, int map) {
    if (!HasMusicEntry(map) || size_t(MusicEntryOffset(map)) + 2 > image.size())
        return std::nullopt;
    const uint8_t* entry = image.data() + MusicEntryOffset(map);
    return TMapMusic{entry[0], entry[1]};
}

QString MusicText(const TMapMusic& music) {
    return QStringLiteral("%1 (bank %2)").arg(Hex(music.Song), Hex(music.Bank));
}

std::vector<TSongUse> SongsOfTable(const std::vector<uint8_t>& image) {
    std::vector<TSongUse> songs;
    for (int m = 0; m < RomLocations::MapMusicEntries; ++m) {
        const std::optional<TMapMusic> music = ReadMapMusic(image, m);
        // Entry offsets rise with the map number, so after the first that does not fit none later
        // can.
        if (!music)
            break;
        auto known = std::find_if(songs.begin(), songs.end(),
                                  [&](const TSongUse& s) { return s.Music == *music; });
        if (known == songs.end())
            known = songs.insert(songs.end(), {*music, {}});
        known->Maps.push_back(m);
    }
    return songs;
}
