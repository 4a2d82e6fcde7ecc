/*
 * Converts a tile between its 16 stored bytes and 64 separate shades, and reads those bytes from
 * the image.
 */
#include "TilePixels.h"

TTilePixels TilePixelsOf(const TTileData& bytes) {
    TTilePixels pixels{};
    for (int y = 0; y < TileSide; ++y) {
        const uint8_t lo = bytes[size_t(2 * y)], hi = bytes[size_t(2 * y + 1)];
        for (int x = 0; x < TileSide; ++x) {
            const int b = 7 - x;
            // With lo = 80 and hi = 80 in hexadecimal, x = 0 takes bit 7 of both and gets shade 1
            // + 2 = 3.
            pixels[size_t(TileSide * y + x)] = uint8_t(((lo >> b) & 1) | (((hi >> b) & 1) << 1));
        }
    }
    return pixels;
}

TTileData TileBytesOf(const TTilePixels& pixels) {
    TTileData bytes{};
    for (int y = 0; y < TileSide; ++y) {
        uint8_t lo = 0, hi = 0;
        for (int x = 0; x < TileSide; ++x) {
            const uint8_t shade = pixels[size_t(TileSide * y + x)];
            // The reverse split: shade 2 at x = 0 leaves lo alone and sets bit 7 of hi.
            lo = uint8_t(lo | ((shade & 1) << (7 - x)));
            hi = uint8_t(hi | (((shade >> 1) & 1) << (7 - x)));
        }
        bytes[size_t(2 * y)] = lo;
        bytes[size_t(2 * y + 1)] = hi;
    }
    return bytes;
}

TTileData ReadTileData(RomImage& rom, int64_t offset) {
    TTileData bytes{};
    rom.Position = offset;
    rom.Read(bytes.data(), TileBytes);
    return bytes;
}
