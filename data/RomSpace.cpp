#include "RomSpace.h"

#include <algorithm>

TByteRange BankRange(int bank, int64_t imageSize) {
    const int64_t start = int64_t(bank) * BankSize;
    const int64_t end = std::min(start + BankSize, imageSize);
    return {int32_t(std::min(start, imageSize)), int32_t(std::max(end, start))};
}

uint16_t BankPointer(int32_t offset) { return uint16_t((offset % BankSize) | 0x4000); }

// The start of the bank's trailing run of its last byte, when that is a
// filler; the bank's end when it is not.
static int32_t TrailingRunStart(const std::vector<uint8_t>& image, const TByteRange& bank,
                                uint8_t& filler) {
    if (bank.IsEmpty())
        return bank.End;
    filler = image[size_t(bank.End - 1)];
    if (filler != 0x00 && filler != 0xFF)
        return bank.End;
    int32_t start = bank.End;
    while (start > bank.Start && image[size_t(start - 1)] == filler)
        --start;
    return start;
}

std::optional<TFreeRun> FreeRunOf(const std::vector<uint8_t>& image, int bank,
                                  const std::vector<TByteRange>& inUse) {
    if (bank < 1)
        return std::nullopt;
    const TByteRange range = BankRange(bank, int64_t(image.size()));
    TFreeRun run;
    run.Bank = bank;
    run.End = range.End;
    run.RunStart = TrailingRunStart(image, range, run.Filler);
    if (run.RunStart == run.End)
        return std::nullopt;
    // A bank wholly of filler has no last byte to keep a guard after.
    run.Start = run.RunStart > range.Start ? run.RunStart + FreeSpaceGuard : run.RunStart;
    // Structures lying in the run push its start past them: their ends are
    // known, so no guard is needed after them.
    std::vector<TByteRange> inRun;
    for (const TByteRange& r : inUse)
        if (r.Overlaps({run.RunStart, run.End}))
            inRun.push_back(r);
    std::sort(inRun.begin(), inRun.end(),
              [](const TByteRange& a, const TByteRange& b) { return a.Start < b.Start; });
    for (const TByteRange& r : inRun)
        if (r.Overlaps({run.Start, run.End}))
            run.Start = r.End;
    if (run.End - run.Start < MinimumFreeRun)
        return std::nullopt;
    return run;
}

std::vector<TFreeRun> FreeSpace(const std::vector<uint8_t>& image,
                                const std::vector<TByteRange>& inUse) {
    std::vector<TFreeRun> runs;
    const int banks = int((int64_t(image.size()) + BankSize - 1) / BankSize);
    for (int bank = 1; bank < banks; ++bank)
        if (const auto run = FreeRunOf(image, bank, inUse))
            runs.push_back(*run);
    return runs;
}

std::optional<uint8_t> JoinsTrailingRun(const std::vector<uint8_t>& image,
                                        const TByteRange& place) {
    if (place.IsEmpty() || place.Start < 0 || size_t(place.End) > image.size())
        return std::nullopt;
    const int bank = place.Start / BankSize;
    const TByteRange range = BankRange(bank, int64_t(image.size()));
    if (bank < 1 || place.End > range.End)
        return std::nullopt;
    if (place.End == range.End) {
        // Nothing follows in the bank: the filler is the one the bank ends in,
        // or the bank's own when the place fills it to its end.
        const uint8_t last = image[size_t(range.End - 1)];
        return last == 0x00 || last == 0xFF ? std::optional<uint8_t>(last) : std::nullopt;
    }
    uint8_t filler = 0;
    const int32_t runStart = TrailingRunStart(image, range, filler);
    if (runStart == range.End || runStart > place.End)
        return std::nullopt;
    return filler;
}
