#pragma once

#include "MapLoad.h"
#include "rom/SafeFile.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A map file holds a map's block array as the game stores it: Width x Height
// block numbers, row by row from the top-left cell, nothing else. Its length
// is all there is to check, so only a file of exactly the map's size is taken.

// What reading a map file gave: the block array, or the message the user must
// see (an error naming the file) and no blocks.
struct TMapFileRead {
    std::vector<uint8_t> Blocks;
    std::optional<TMessage> Refusal;
};

// Reads the file for a map of blocks.width() x blocks.height() blocks. A
// folder, something that is not a regular file, a file that cannot be read
// and one of any other length are refused; of a longer file no more than one
// byte past the map's size is read.
TMapFileRead ReadMapFile(const QString& path, QSize blocks);

// Writes the block array as a map file, as every file is written
// (WriteFileSafely: only over a regular file, never over a protected one, a
// failed write leaves an existing file as it was). The error naming the file,
// or nothing once written.
std::optional<TMessage> WriteMapFile(const QString& path, const std::vector<uint8_t>& blocks,
                                     const TWriteOptions& options = {});
