/*
 * Turns a sprite id into a 16 x 16 picture by following its table entry to four tiles in the ROM
 * image. Each check comes before the read or decode that relies on it, and a failed one returns
 * early with a message and whatever of the entry was read by then. Reading moves the image's
 * Position and does not put it back.
 */
#include "Sprites.h"

namespace {

// The sign is split off so that it stands before the dollar: -16 gives "-$10".
QString Hex(int64_t value) {
    const QString digits = QString::number(value < 0 ? -value : value, 16).toUpper();
    return (value < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

// Takes the frame by value, so entry fields already filled in reach the caller beside the message.
TSpriteFrame Refused(TSpriteFrame frame, const QString& problem) {
    frame.Problem = problem;
    return frame;
}

// One 2bpp tile of 16 bytes into the 8 x 8 pixels of frame at (x, y).
void DecodeSpriteTile(const uint8_t* data, const QRgb pixels[4], QImage& frame, int x, int y) {
    for (int row = 0; row < 8; ++row) {
        const uint8_t lo = data[2 * row], hi = data[2 * row + 1];
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y + row)) + x;
        for (int col = 0; col < 8; ++col) {
            // Bit 7 is the leftmost pixel.
            const int b = 7 - col;
            // The low plane counts 1 and the high plane 2: lo bit 0 with hi bit 1 picks pixels[2].
            line[col] = pixels[((lo >> b) & 1) + 2 * ((hi >> b) & 1)];
        }
    }
}

} // namespace

TSpriteFrame ReadSpriteFrame(RomImage& rom, uint8_t sprite, const TPalette4& palette,
                             TAddressing addressing) {
    TSpriteFrame frame;
    if (sprite < 1 || sprite > SpriteCount)
        return Refused(frame, QStringLiteral("Sprite %1 is not in the sprite table, which holds "
                                             "sprites 1 to %2.")
                                  .arg(sprite)
                                  .arg(SpriteCount));
    // Ids start at 1, so sprite 1 reads the table's first entry and sprite 3 the one 8 bytes on.
    const int64_t entryAt = SpriteTableOffset + SpriteTableEntrySize * int64_t(sprite - 1);
    if (entryAt + SpriteTableEntrySize > rom.Size())
        return Refused(frame, QStringLiteral("The entry of sprite %1 in the sprite table lies "
                                             "past the end of the file (offset %2).")
                                  .arg(sprite)
                                  .arg(Hex(entryAt)));
    uint8_t entry[SpriteTableEntrySize];
    rom.Position = entryAt;
    rom.Read(entry, sizeof entry);
    // Low byte first: $34 $12 reads as $1234.
    frame.Entry.Pointer = uint16_t(entry[0] | entry[1] << 8);
    frame.Entry.Size = entry[2];
    frame.Entry.Bank = entry[3];
    frame.Entry.Offset = RomAddress(addressing, frame.Entry.Bank, frame.Entry.Pointer);
    if (frame.Entry.Size < SpriteFrameBytes)
        return Refused(frame, QStringLiteral("Sprite %1 has %2 bytes of tiles, fewer than the %3 "
                                             "of its first frame.")
                                  .arg(sprite)
                                  .arg(frame.Entry.Size)
                                  .arg(SpriteFrameBytes));
    const int64_t at = frame.Entry.Offset;
    // A frame ending exactly at the file's end is still accepted.
    if (at < 0 || at > rom.Size() - SpriteFrameBytes)
        return Refused(frame, QStringLiteral("The tiles of sprite %1 lie outside the file "
                                             "(pointer %2 in bank %3, offset %4).")
                                  .arg(sprite)
                                  .arg(Hex(frame.Entry.Pointer), Hex(frame.Entry.Bank), Hex(at)));

    uint8_t tiles[SpriteFrameBytes];
    rom.Position = at;
    rom.Read(tiles, sizeof tiles);
    const QRgb pixels[4] = {qRgba(0, 0, 0, 0), PixelFromColor(palette[1]),
                            PixelFromColor(palette[2]), PixelFromColor(palette[3])};
    // QImage starts with undefined pixels; the four tiles below overwrite all of them.
    frame.Image = QImage(SpriteFrameSize, SpriteFrameSize, QImage::Format_ARGB32);
    // Tile 2 comes from byte 32 and lands at (0, 8).
    for (int t = 0; t < 4; ++t)
        DecodeSpriteTile(tiles + 16 * t, pixels, frame.Image, 8 * (t % 2), 8 * (t / 2));
    return frame;
}
