#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The ROM's free space. A ROM carries no map of what is used; where the
// game's build put nothing, a bank ends in a run of one filler byte ($00 or
// $FF). Only that trailing run counts, never a run inside a bank (used data
// holds long runs of $00 too), and only past a guard of a few bytes after the
// bank's last other byte, which may be a list's closing $00 or $FF. Nor does
// free space begin before the end of any structure the map directory names
// (headers, block arrays, object data): a block array whose last cells are
// block $00 looks like filler but is not.
//
// Bytes moved out of a place become free only when they join the trailing
// run, and are then overwritten with the filler.

constexpr int32_t BankSize = 0x4000;
constexpr int FreeSpaceGuard = 4;
constexpr int MinimumFreeRun = 16;

// [Start, End) in file offsets.
struct TByteRange {
    int32_t Start = 0, End = 0;
    int32_t Size() const { return End - Start; }
    bool IsEmpty() const { return End <= Start; }
    bool Overlaps(const TByteRange& other) const {
        return !IsEmpty() && !other.IsEmpty() && Start < other.End && other.Start < End;
    }
    bool operator==(const TByteRange&) const = default;
};

struct TFreeRun {
    int Bank = 0;
    uint8_t Filler = 0;
    int32_t RunStart = 0; // the first byte of the bank's trailing run of Filler
    int32_t Start = 0;    // the first free byte
    int32_t End = 0;      // the end of the bank (or of a shorter image)
    int32_t Size() const { return End - Start; }
};

// The file offsets of a bank, cut at the image's end.
TByteRange BankRange(int bank, int64_t imageSize);

// The banked pointer ($4000-$7FFF) of a byte of a bank 1 and up.
uint16_t BankPointer(int32_t offset);

// The bank's free space, if it has a trailing run that leaves at least
// MinimumFreeRun bytes past the guard and past every range in inUse. Bank 0
// is never switched in at $4000 and has none.
std::optional<TFreeRun> FreeRunOf(const std::vector<uint8_t>& image, int bank,
                                  const std::vector<TByteRange>& inUse = {});

// Every bank's free space, in bank order.
std::vector<TFreeRun> FreeSpace(const std::vector<uint8_t>& image,
                                const std::vector<TByteRange>& inUse = {});

// Whether a place, left empty, joins its bank's trailing run: every byte
// after it to the end of its bank is the bank's filler. The filler then.
std::optional<uint8_t> JoinsTrailingRun(const std::vector<uint8_t>& image, const TByteRange& place);
