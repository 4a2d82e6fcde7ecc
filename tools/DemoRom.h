#pragma once

#include "testkit/RomBuilder.h"

#include <QString>

// Lays out a ROM image from a text description (samples/demo-rom.txt shows
// and explains the format): palettes, tilesets drawn as 8x8 tiles, blocks
// made of tiles, maps drawn as rows of block symbols, their connections and
// their encounter tables. Everything lands at the game's fixed tables or is
// reached through banked pointers from them, so the editor reads the result
// like the game's own ROM.
//
// Returns false on the first fault, with "line N: what is wrong" in *error
// (the line is 0 for a fault found only once the whole text was read).
bool MakeDemoRom(const QString& description, TRomBuilder& rom, QString* error);
