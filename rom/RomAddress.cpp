/*
 * Computes file offsets from banked pointers; both forms agree where bit 0x4000 is set.
 */
#include "RomAddress.h"

int32_t RomAddress(uint8_t bank, uint16_t pointer) {
    return int32_t(bank) * 0x4000 + int32_t(pointer ^ 0x4000);
}

int32_t BetaRomAddress(uint8_t bank, uint16_t pointer) {
    return int32_t(bank) * 0x4000 + int32_t(pointer) - 0x4000;
}
