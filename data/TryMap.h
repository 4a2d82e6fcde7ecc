#pragma once

#include "Tileset.h"

#include <QString>

#include <cstdint>
#include <optional>

class TEditorDocument;

// A map that no header names, explored by its address: width x height block
// bytes read from a file offset and drawn with a tileset, with a margin of
// block 0 and no connections. It is shown read-only: nothing of it is
// edited, and nothing of it is ever written back into the image.

struct TTryMapRequest {
    int32_t Offset = 0; // of the first block
    int Width = 0, Height = 0;
    int Tileset = 0;
};

// The largest side a header's byte can hold.
constexpr int MaxTriedSide = 255;

// The file offset of a banked address as the game reads it, or the
// refusal: a bank the file does not hold, a pointer outside the bank's window
// ($4000-$7FFF; $0000-$3FFF for bank 0).
std::optional<int32_t> TriedMapOffset(const TEditorDocument& document, int bank, int pointer,
                                      QString* refusal);

struct TTryMapPlan {
    TTryMapRequest Request;
    TTilesetHeader Tileset{};
    std::optional<QString> Refusal; // a size or an address outside the image, a bad tileset
};

TTryMapPlan PlanTryMap(const TEditorDocument& document, const TTryMapRequest& request);

// Makes the tried map the one shown (ShownMap -1, ReadOnlyMap set); the plan
// was not refused.
void CommitTriedMap(TEditorDocument& document, const TTryMapPlan& plan);
