#pragma once

#include "Map.h"
#include "MapObjects.h"
#include "RomSpace.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Where every map's parts lie in the image, as the map directory names them:
// its header, block array and object data (with the warp arrival table after
// the people), all in the map's header bank. Several map numbers may name one
// header (one map under several numbers); maps of different headers may
// share one block array or one object data.

struct TMapPlace {
    int Map = 0;
    bool Readable = false; // a directory entry, and the whole header lies in the image
    uint8_t Bank = 0;
    TMapHeader Header;
    TByteRange HeaderBytes; // 12 + 11 bytes a connection
    TByteRange Blocks;      // W x H bytes; empty for a map of size 0
    bool BlocksInImage = false;
    // From the border block to the end of the arrival table when there is
    // one, else to the end of the people; what could be read of it when it
    // is cut short (Events.Problem says so).
    TByteRange Objects;
    TMapObjects Events;
    TByteRange ArrivalTable; // 4 bytes a warp, right after the people
    // Every entry of the arrival table is one for this map's width (its
    // pointer follows from its own y and x): the table is the game's.
    bool HasArrivalTable = false;

    bool HasSize() const { return Header.Width * Header.Height != 0; }
    // The same header read through the same bank: one map under two numbers.
    bool SameMapAs(const TMapPlace& other) const {
        return Bank == other.Bank && HeaderBytes.Start == other.HeaderBytes.Start;
    }
    // The file offset of the connection record of a direction the header has.
    int32_t ConnectionRecordAt(int direction) const;
    // The file offset of the object pointer in the header.
    int32_t ObjectPointerAt() const { return HeaderBytes.End - 2; }
};

class TImageLayout {
public:
    std::vector<TMapPlace> Maps; // by map number, 0 .. 248

    bool IsMap(int map) const { return map >= 0 && map < int(Maps.size()); }
    // The map numbers that name map's header, map's own first.
    std::vector<int> SameHeader(int map) const;
    // Maps of other headers whose block array, or object data, overlaps map's.
    std::vector<int> SharingBlocks(int map) const;
    std::vector<int> SharingObjects(int map) const;
    // The first map number of each header (the others name the same map).
    std::vector<int> DistinctMaps() const;
    // Every range a header names: headers, block arrays, object data. Those of
    // map `except` (under any of its numbers) are left out.
    std::vector<TByteRange> InUse(int except = -1) const;
};

// The map directory's two tables, which say where every map lies: the
// header pointers and the banks.
std::array<TByteRange, 2> MapDirectoryTables();

// Reads every directory entry's header and what it names. Reading moves the
// image's position only.
TImageLayout ReadImageLayout(RomImage& image, const TMapDirectory& directory,
                             TAddressing addressing = TAddressing::Game);

// The same, shared with the caller before: the layout read last is kept and
// given again while the image, the directory and the addressing are the same
// byte for byte. Each plan of an edit reads the image it starts from, most
// often the one read last (the plans of one dialog, a plan after an undo).
std::shared_ptr<const TImageLayout> SharedImageLayout(RomImage& image,
                                                      const TMapDirectory& directory,
                                                      TAddressing addressing = TAddressing::Game);

// The length of an object's record: 6 bytes, then trainer class and number
// or the item.
int ObjectRecordSize(uint8_t textByte);
