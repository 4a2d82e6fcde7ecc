#pragma once

#include <cstdint>

// How a banked 16-bit pointer becomes a file offset. The editor uses the
// exclusive-or form, which never fails and never goes negative; the beta
// program subtracts the bank window's start instead.
enum class TAddressing { Game, Beta };

// bank * 0x4000 + (pointer XOR 0x4000): 0 .. 0x40BFFF.
int32_t RomAddress(uint8_t bank, uint16_t pointer);

// bank * 0x4000 + pointer - 0x4000, signed: negative for bank 0 below 0x4000.
int32_t BetaRomAddress(uint8_t bank, uint16_t pointer);

inline int32_t RomAddress(TAddressing mode, uint8_t bank, uint16_t pointer) {
    return mode == TAddressing::Game ? RomAddress(bank, pointer) : BetaRomAddress(bank, pointer);
}
