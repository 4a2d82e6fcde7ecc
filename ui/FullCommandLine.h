#pragma once

#include "CommandLine.h"

#include <cstdint>
#include <optional>

// The full program's command line: the window with a file, and work done
// without a window on a ROM file (pictures of maps and tilesets, a map as
// JSON, a tileset's picture read back into the file, changes to a map in
// that JSON's shape applied to the file). Each
// command is one row of its table (FullCommandLine.cpp).
const TCommandLine& FullCommandLine();

// A tileset number of the game's table from "5" or "$05"; nothing for
// anything else.
std::optional<int> TilesetNumberOf(const QString& text);

// A map number from "12", "$0C" or "Pallet Town"; nothing for anything else.
std::optional<uint8_t> MapNumberOf(const QString& text);
