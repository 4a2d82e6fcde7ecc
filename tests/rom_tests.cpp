#include "rom/RomAddress.h"
#include "rom/RomImage.h"

#include <gtest/gtest.h>

TEST(RomAddress, GameFormula) {
    struct Case { uint8_t bank; uint16_t pointer; int32_t offset; };
    const Case cases[] = {
        {0x12, 0x4000, 0x48000}, {3, 0x7FFF, 0xFFFF},     {0, 0x4000, 0},
        {1, 0x0150, 0x8150},     {0, 0x0000, 0x4000},     {0x11, 0x8000, 0x50000},
        {0, 0xC6E8, 0x86E8},     {0xFF, 0xBFFF, 0x40BFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RomAddress(c.bank, c.pointer), c.offset) << int(c.bank) << " " << c.pointer;
}
