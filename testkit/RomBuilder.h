#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

// Lays out a synthetic ROM image at the game's fixed offsets, so a test holds
// exactly the bytes it needs. Banked addresses use bank * 0x4000 + (ptr ^ 0x4000).
class TRomBuilder {
public:
    explicit TRomBuilder(size_t size = 0x80000);

    std::vector<uint8_t> Bytes;

    static int32_t Offset(uint8_t bank, uint16_t pointer);

    void Put(int32_t offset, std::initializer_list<uint8_t> bytes);
    void Put(int32_t offset, const std::vector<uint8_t>& bytes);
    void PutWord(int32_t offset, uint16_t value);

    struct TConnection {
        uint8_t MapIndex = 0;
        uint16_t SourcePtr = 0; // StripSourcePtr
        uint16_t DestPtr = 0;   // StripDestPtr, an address in the buffer at 0xC6E8
        uint8_t Length = 0;
        std::array<uint8_t, 5> Rest{};
    };
    struct TMapSpec {
        uint8_t Tileset = 0;
        uint8_t Height = 1;
        uint8_t Width = 1;
        uint16_t DataPtr = 0;
        uint16_t TextPtr = 0;
        uint16_t OtherPtr = 0;
        uint8_t Flags = 0;                    // bit 3 north, 2 south, 1 west, 0 east
        std::vector<TConnection> Connections; // one per set bit, north first
        uint16_t ObjectPtr = 0;
    };

    // Directory entry of a map: its bank and header pointer.
    void SetMapEntry(int map, uint8_t bank, uint16_t headerPtr);
    // Stores the header as the game does (12 + 11k bytes); returns its offset.
    int32_t PutMapHeader(uint8_t bank, uint16_t headerPtr, const TMapSpec& spec);

    // A whole map: directory entry, header, block array and border block, all
    // in one bank. Returns the file offset of the block array.
    int32_t AddMap(int map, uint8_t bank, uint16_t headerPtr, const TMapSpec& spec,
                   const std::vector<uint8_t>& blocks, uint8_t borderBlock);

    void PutTilesetHeader(int tileset, uint8_t bank, uint16_t blocksetPtr, uint16_t graphicsPtr);
    // One 2bpp tile from 8 rows of 8 colour indexes (0..3).
    void PutTile(int32_t offset, const std::array<std::array<uint8_t, 8>, 8>& indexes);
    // A tile of one colour index throughout.
    void PutSolidTile(int32_t offset, uint8_t index);
    // Block b's 16 tile numbers at blockset + 16 b.
    void PutBlock(int32_t blocksetOffset, int block, const std::array<uint8_t, 16>& tiles);

    // A map's object data, stored at its object pointer in the map's bank
    // after AddMap has put the border block alone there.
    struct TWarpSpec {
        uint8_t Y = 0, X = 0;
        uint8_t DestWarp = 0; // counted from 0
        uint8_t DestMap = 0;  // 255: the map the player came from
    };
    struct TSignSpec {
        uint8_t Y = 0, X = 0, Text = 0;
    };
    struct TObjectSpec {
        uint8_t Sprite = 1;
        uint8_t StoredY = 4, StoredX = 4; // the position on the map + 4
        uint8_t Movement = 0, Range = 0;
        uint8_t Text = 0;           // as stored: bit 6 a trainer, bit 7 an item
        std::vector<uint8_t> Extra; // after the 6 bytes: trainer class and number, or the item
    };
    struct TObjectData {
        uint8_t Border = 0;
        std::vector<TWarpSpec> Warps;
        std::vector<TSignSpec> Signs;
        std::vector<TObjectSpec> Objects;
        // When not 0, the warp arrival table of a map this wide follows the
        // people, as the game keeps it: one 4-byte entry a warp.
        int ArrivalWidth = 0;
    };
    static std::vector<uint8_t> ObjectDataBytes(const TObjectData& data);
    // Returns the file offset of the object data.
    int32_t PutObjectData(uint8_t bank, uint16_t objectPtr, const TObjectData& data);

    // Sprite id's table entry at 0x17B27 + 4 (id - 1): pointer, size, bank.
    void PutSpriteEntry(int sprite, uint8_t bank, uint16_t pointer, uint8_t size);
    // The entry and the sprite's first four tiles (top-left, top-right,
    // bottom-left, bottom-right) at the pointer; returns their file offset.
    using TTileRows = std::array<std::array<uint8_t, 8>, 8>;
    int32_t PutSprite(int sprite, uint8_t bank, uint16_t pointer, uint8_t size,
                      const std::array<TTileRows, 4>& tiles);

    void PutPalette(int palette, const std::array<uint16_t, 4>& colours);
    void PutWildPointer(int map, uint16_t pointer);

    bool Save(const QString& path) const;
};

// A small consistent ROM most tests start from:
//  - tileset 0: bank 1, graphics at 0x4000 (file 0x4000), blockset at 0x5000
//    (file 0x5000); tile t is solid colour index t % 4, block b uses tile b % 96
//    in all 16 places;
//  - palettes 0..11 distinct;
//  - map 0: 10 x 9 in bank 6, header 0x4000, blocks 0x4100 (file 0x18100),
//    block (x, y) = (x + y) % 128, border block 5, no connections;
//  - map 1: 4 x 3 in bank 6, header 0x4040, blocks 0x4200, block 7 everywhere,
//    border block 9.
// Every other directory entry points at map 0's header.
TRomBuilder StandardRom();

constexpr int32_t StandardBlocksetOffset = 0x5000;
constexpr int32_t StandardMap0Data = 0x18100;
constexpr int32_t StandardMap1Data = 0x18200;

// StandardRom() with every tile drawn distinct (tile t carries t in base 4 in
// its top row), so blocks 0..95 each have a picture of their own, and map 0
// (10 x 9, border block 5) connected in all four directions:
//   north -> map 1 (4 x 3, blocks 20..31), strip at columns 4..7, source row 0
//   south -> map 2 (3 x 5, blocks 40..54), strip at columns 5..7 of rows 12..14
//   west  -> map 3 (3 x 4, blocks 60..71), strip at rows 4..7
//   east  -> map 4 (4 x 3, blocks 80..91), strip at rows 5..7, source column 1
TRomBuilder ConnectedRom();

constexpr uint8_t ConnectedBorder = 5;

// Replaces the 96 tiles of tileset 0 with distinct ones.
void PutNumberedTiles(TRomBuilder& rom);
