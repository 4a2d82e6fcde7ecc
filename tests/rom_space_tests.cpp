// The ROM's free space: the trailing run of each bank's filler byte, past a
// guard and past every structure in use, and never a run inside a bank.

#include "data/RomSpace.h"

#include <gtest/gtest.h>

namespace {

// Three banks; bank 1 and 2 get the bytes a case puts there.
std::vector<uint8_t> Image(uint8_t filler1, int used1, uint8_t filler2, int used2) {
    std::vector<uint8_t> image(3 * BankSize, 0x11);
    for (int bank : {1, 2}) {
        const int used = bank == 1 ? used1 : used2;
        const uint8_t filler = bank == 1 ? filler1 : filler2;
        for (int i = used; i < BankSize; ++i)
            image[size_t(bank * BankSize + i)] = filler;
    }
    return image;
}

TEST(RomSpace, EachBankEndsInItsFillerPastAGuard) {
    const struct {
        uint8_t Filler;
        int Used; // bytes of the bank before its trailing run
        bool Free;
    } cases[] = {
        {0x00, 0x100, true},
        {0xFF, 0x100, true},
        {0x00, BankSize - FreeSpaceGuard - MinimumFreeRun, true}, // just long enough
        {0x00, BankSize - FreeSpaceGuard - MinimumFreeRun + 1, false},
        {0x00, 0, true}, // a bank wholly empty needs no guard
        {0x11, BankSize, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Filler) << " after " << c.Used);
        const std::vector<uint8_t> image = Image(c.Filler, c.Used, 0x00, 0x40);
        const auto run = FreeRunOf(image, 1);
        ASSERT_EQ(run.has_value(), c.Free);
        if (!run)
            continue;
        EXPECT_EQ(run->Filler, c.Filler);
        EXPECT_EQ(run->RunStart, BankSize + c.Used);
        EXPECT_EQ(run->Start, BankSize + c.Used + (c.Used > 0 ? FreeSpaceGuard : 0));
        EXPECT_EQ(run->End, 2 * BankSize);
        EXPECT_EQ(BankPointer(run->Start), 0x4000 + c.Used + (c.Used > 0 ? FreeSpaceGuard : 0));
    }
}

TEST(RomSpace, ARunInsideABankIsNeverTaken) {
    std::vector<uint8_t> image = Image(0x00, 0x100, 0x00, 0x100);
    // Long runs of zeros inside used data, and a bank that ends in data.
    std::fill(image.begin() + BankSize + 0x10, image.begin() + BankSize + 0x90, 0x00);
    image[2 * BankSize - 1] = 0x42;
    const auto run = FreeRunOf(image, 1);
    EXPECT_FALSE(run);
    const std::vector<TFreeRun> all = FreeSpace(image);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Bank, 2);
    EXPECT_EQ(all[0].RunStart, 2 * BankSize + 0x100);
    EXPECT_FALSE(FreeRunOf(image, 0)); // bank 0 is never switched in at $4000
}

// A structure the directory names that looks like filler (a block array of
// block $00 cells) is not free, nor is anything before its end.
TEST(RomSpace, StructuresInUseEndWhereFreeSpaceMayBegin) {
    const std::vector<uint8_t> image = Image(0x00, 0x100, 0x00, 0x40);
    const int32_t run = BankSize + 0x100;
    const TByteRange zeros{run + 0x20, run + 0x60};
    const auto free = FreeRunOf(image, 1, {zeros, {3 * BankSize, 3 * BankSize + 8}});
    ASSERT_TRUE(free);
    EXPECT_EQ(free->Start, zeros.End);
    // A structure before the run leaves it as it is.
    EXPECT_EQ(FreeRunOf(image, 1, {{BankSize, BankSize + 0x80}})->Start, run + FreeSpaceGuard);
    // One that leaves too little after it leaves none.
    EXPECT_FALSE(FreeRunOf(image, 1, {{run, 2 * BankSize - MinimumFreeRun + 1}}));
}

TEST(RomSpace, APlaceJoinsTheRunOnlyWhenNothingButFillerFollowsIt) {
    std::vector<uint8_t> image = Image(0xFF, 0x100, 0x00, 0x40);
    const int32_t run = BankSize + 0x100;
    EXPECT_EQ(JoinsTrailingRun(image, {run - 0x20, run}), std::optional<uint8_t>(0xFF));
    EXPECT_EQ(JoinsTrailingRun(image, {run - 0x20, run + 4}), std::optional<uint8_t>(0xFF));
    EXPECT_FALSE(JoinsTrailingRun(image, {run - 0x20, run - 1})); // a byte of data follows
    EXPECT_FALSE(JoinsTrailingRun(image, {run - 0x20, run + 0x10 + BankSize})); // into bank 2
    image[2 * BankSize - 1] = 0x42; // the bank ends in data: no run to join
    EXPECT_FALSE(JoinsTrailingRun(image, {run - 0x20, run}));
}

} // namespace
