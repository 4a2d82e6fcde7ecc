/*
 * Builds synthetic ROM images in one growing byte vector. Every method that writes to the image
 * ends in Put, and those given a bank and pointer first turn them into a file offset. Writes may
 * overlap and the later one wins: ConnectedRom uses this to rework the image StandardRom returns,
 * and PutObjectData to replace the border byte AddMap stored. Order therefore matters when two
 * writes share an address.
 */
#include "RomBuilder.h"

#include "data/WarpArrival.h"

#include <QFile>

TRomBuilder::TRomBuilder(size_t size) : Bytes(size, 0) {}

// For a pointer in 0x4000..0x7FFF the XOR clears bit 14, leaving the distance into the bank: bank
// 6, pointer 0x4100 gives 0x18000 + 0x100 = 0x18100.
int32_t TRomBuilder::Offset(uint8_t bank, uint16_t pointer) {
    return int32_t(bank) * 0x4000 + int32_t(pointer ^ 0x4000);
}

void TRomBuilder::Put(int32_t offset, std::initializer_list<uint8_t> bytes) {
    Put(offset, std::vector<uint8_t>(bytes));
}

void TRomBuilder::Put(int32_t offset, const std::vector<uint8_t>& bytes) {
    // A write past the end grows the image, with zeros filling the gap, so parts may be put in any
    // order.
    if (size_t(offset) + bytes.size() > Bytes.size())
        Bytes.resize(size_t(offset) + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), Bytes.begin() + offset);
}

void TRomBuilder::PutWord(int32_t offset, uint16_t value) {
    Put(offset, {uint8_t(value), uint8_t(value >> 8)});
}

// Banks and header pointers sit in separate tables, one byte and two bytes a map: map 1 uses
// 0xC23E and 0x1B0.
void TRomBuilder::SetMapEntry(int map, uint8_t bank, uint16_t headerPtr) {
    Put(0xC23D + map, {bank});
    PutWord(0x1AE + 2 * map, headerPtr);
}

int32_t TRomBuilder::PutMapHeader(uint8_t bank, uint16_t headerPtr, const TMapSpec& spec) {
    std::vector<uint8_t> h = {spec.Tileset,
                              spec.Height,
                              spec.Width,
                              uint8_t(spec.DataPtr),
                              uint8_t(spec.DataPtr >> 8),
                              uint8_t(spec.TextPtr),
                              uint8_t(spec.TextPtr >> 8),
                              uint8_t(spec.OtherPtr),
                              uint8_t(spec.OtherPtr >> 8),
                              spec.Flags};
    // Flags and Connections are written as given, neither derived from the other, so the caller
    // must make them match. Each connection adds 11 bytes: with four, the header takes 10 + 44 + 2
    // = 56.
    for (const TConnection& c : spec.Connections) {
        h.insert(h.end(), {c.MapIndex, uint8_t(c.SourcePtr), uint8_t(c.SourcePtr >> 8),
                           uint8_t(c.DestPtr), uint8_t(c.DestPtr >> 8), c.Length});
        h.insert(h.end(), c.Rest.begin(), c.Rest.end());
    }
    h.push_back(uint8_t(spec.ObjectPtr));
    h.push_back(uint8_t(spec.ObjectPtr >> 8));
    const int32_t offset = Offset(bank, headerPtr);
    Put(offset, h);
    return offset;
}

int32_t TRomBuilder::AddMap(int map, uint8_t bank, uint16_t headerPtr, const TMapSpec& spec,
                            const std::vector<uint8_t>& blocks, uint8_t borderBlock) {
    SetMapEntry(map, bank, headerPtr);
    PutMapHeader(bank, headerPtr, spec);
    Put(Offset(bank, spec.ObjectPtr), {borderBlock});
    const int32_t data = Offset(bank, spec.DataPtr);
    Put(data, blocks);
    return data;
}

void TRomBuilder::PutTilesetHeader(int tileset, uint8_t bank, uint16_t blocksetPtr,
                                   uint16_t graphicsPtr) {
    // Entries are 12 bytes apart but only the first five bytes are written; the other seven keep
    // their values.
    const int32_t at = 0xC7BE + 12 * tileset;
    Put(at, {bank, uint8_t(blocksetPtr), uint8_t(blocksetPtr >> 8), uint8_t(graphicsPtr),
             uint8_t(graphicsPtr >> 8)});
}

void TRomBuilder::PutTile(int32_t offset, const std::array<std::array<uint8_t, 8>, 8>& indexes) {
    std::vector<uint8_t> data;
    for (const auto& row : indexes) {
        uint8_t lo = 0, hi = 0;
        for (int x = 0; x < 8; ++x) {
            // Each row becomes two bytes, the low bits of the indexes and then the high bits, with
            // the leftmost pixel in bit 7. The row 0 1 2 3 0 0 0 0 gives 0x50, 0x30.
            lo |= uint8_t((row[x] & 1) << (7 - x));
            hi |= uint8_t(((row[x] >> 1) & 1) << (7 - x));
        }
        data.push_back(lo);
        data.push_back(hi);
    }
    Put(offset, data);
}

void TRomBuilder::PutSolidTile(int32_t offset, uint8_t index) {
    std::array<std::array<uint8_t, 8>, 8> rows{};
    for (auto& row : rows)
        row.fill(index);
    PutTile(offset, rows);
}

void TRomBuilder::PutBlock(int32_t blocksetOffset, int block,
                           const std::array<uint8_t, 16>& tiles) {
    Put(blocksetOffset + 16 * block, std::vector<uint8_t>(tiles.begin(), tiles.end()));
}

std::vector<uint8_t> TRomBuilder::ObjectDataBytes(const TObjectData& data) {
    // Each list follows a one-byte count, so it may hold at most 255 entries. One warp and nothing
    // else makes 2 + 4 + 1 + 1 = 8 bytes, or 12 with its arrival entry.
    std::vector<uint8_t> bytes = {data.Border, uint8_t(data.Warps.size())};
    for (const TWarpSpec& w : data.Warps)
        bytes.insert(bytes.end(), {w.Y, w.X, w.DestWarp, w.DestMap});
    bytes.push_back(uint8_t(data.Signs.size()));
    for (const TSignSpec& s : data.Signs)
        bytes.insert(bytes.end(), {s.Y, s.X, s.Text});
    bytes.push_back(uint8_t(data.Objects.size()));
    for (const TObjectSpec& o : data.Objects) {
        bytes.insert(bytes.end(), {o.Sprite, o.StoredY, o.StoredX, o.Movement, o.Range, o.Text});
        bytes.insert(bytes.end(), o.Extra.begin(), o.Extra.end());
    }
    if (data.ArrivalWidth > 0)
        for (const TWarpSpec& w : data.Warps) {
            const auto entry = ArrivalEntry(data.ArrivalWidth, w.Y, w.X);
            bytes.insert(bytes.end(), entry.begin(), entry.end());
        }
    return bytes;
}

int32_t TRomBuilder::PutObjectData(uint8_t bank, uint16_t objectPtr, const TObjectData& data) {
    // In StandardRom the object pointers of maps 0 and 1 are 16 bytes apart, so longer object data
    // for map 0 at 0x4080 runs over map 1's border byte at 0x4090.
    const int32_t offset = Offset(bank, objectPtr);
    Put(offset, ObjectDataBytes(data));
    return offset;
}

void TRomBuilder::PutSpriteEntry(int sprite, uint8_t bank, uint16_t pointer, uint8_t size) {
    // The bank comes last here, whereas the tileset header starts with it.
    Put(0x17B27 + 4 * (sprite - 1), {uint8_t(pointer), uint8_t(pointer >> 8), size, bank});
}

int32_t TRomBuilder::PutSprite(int sprite, uint8_t bank, uint16_t pointer, uint8_t size,
                               const std::array<TTileRows, 4>& tiles) {
    PutSpriteEntry(sprite, bank, pointer, size);
    const int32_t offset = Offset(bank, pointer);
    for (int t = 0; t < 4; ++t)
        PutTile(offset + 16 * t, tiles[size_t(t)]);
    return offset;
}

void TRomBuilder::PutPalette(int palette, const std::array<uint16_t, 4>& colours) {
    for (int k = 0; k < 4; ++k)
        PutWord(0x72660 + 8 * palette + 2 * k, colours[k]);
}

void TRomBuilder::PutWildPointer(int map, uint16_t pointer) { PutWord(0xCEEB + 2 * map, pointer); }

bool TRomBuilder::Save(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char*>(Bytes.data()), qint64(Bytes.size())) ==
           qint64(Bytes.size());
}

TRomBuilder StandardRom() {
    TRomBuilder rom;
    rom.PutTilesetHeader(0, 1, 0x5000, 0x4000);
    for (int t = 0; t < 96; ++t)
        rom.PutSolidTile(0x4000 + 16 * t, uint8_t(t % 4));
    // There are only 96 tiles, so block numbers past 95 start again at tile 0: block 128 uses tile
    // 32.
    for (int b = 0; b < 129; ++b) {
        std::array<uint8_t, 16> tiles;
        tiles.fill(uint8_t(b % 96));
        rom.PutBlock(StandardBlocksetOffset, b, tiles);
    }
    for (int p = 0; p < 12; ++p) {
        // Distinct colours per palette: red channel carries the palette number.
        rom.PutPalette(p, {uint16_t(0x7FE0 | p), uint16_t(0x5280 | p), uint16_t(0x2940 | p),
                           uint16_t(0x0000 | p)});
    }

    TRomBuilder::TMapSpec map0;
    map0.Width = 10, map0.Height = 9, map0.DataPtr = 0x4100, map0.ObjectPtr = 0x4080;
    std::vector<uint8_t> blocks0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x)
            blocks0.push_back(uint8_t((x + y) % 128));
    rom.AddMap(0, 6, 0x4000, map0, blocks0, 5);

    TRomBuilder::TMapSpec map1;
    map1.Width = 4, map1.Height = 3, map1.DataPtr = 0x4200, map1.ObjectPtr = 0x4090;
    rom.AddMap(1, 6, 0x4040, map1, std::vector<uint8_t>(12, 7), 9);

    // Gives the remaining entries a header that can be read, where they would otherwise hold bank
    // 0 and pointer 0.
    for (int m = 2; m < 249; ++m)
        rom.SetMapEntry(m, 6, 0x4000);
    return rom;
}

void PutNumberedTiles(TRomBuilder& rom) {
    for (int t = 0; t < 96; ++t) {
        std::array<std::array<uint8_t, 8>, 8> rows{};
        for (int digit = 0; digit < 4; ++digit) {
            // Each base-4 digit is two pixels wide, the lowest leftmost: tile 27 (123 in base 4)
            // gets the top row 3 3 2 2 1 1 0 0.
            const uint8_t v = uint8_t((t >> (2 * digit)) & 3);
            rows[0][2 * digit] = v;
            rows[0][2 * digit + 1] = v;
        }
        // Keeps tile 0 from being blank, as its top row is all zeros.
        rows[7].fill(3);
        rom.PutTile(0x4000 + 16 * t, rows);
    }
}

TRomBuilder ConnectedRom() {
    TRomBuilder rom = StandardRom();
    PutNumberedTiles(rom);

    using C = TRomBuilder::TConnection;
    TRomBuilder::TMapSpec map0;
    map0.Width = 10, map0.Height = 9, map0.DataPtr = 0x4100, map0.ObjectPtr = 0x4080;
    map0.Flags = 0x0F;
    const uint16_t buffer = 0xC6E8;
    // Three blocks of border on each side make a buffer row 16 long. The south strip lies below 3
    // + 9 rows, at column 5: 0xC6E8 + 12 * 16 + 5 = 0xC7AD.
    const int stride = 10 + 6;
    map0.Connections = {
        C{1, 0x4200, uint16_t(buffer + 4), 4, {}},                    // north
        C{2, 0x4300, uint16_t(buffer + (9 + 3) * stride + 5), 3, {}}, // south
        C{3, 0x4400, uint16_t(buffer + 4 * stride), 4, {}},           // west
        C{4, 0x4501, uint16_t(buffer + 5 * stride + 10 + 3), 3, {}},  // east
    };
    std::vector<uint8_t> blocks0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x)
            blocks0.push_back(uint8_t((x + y) % 96));
    // With four connections map 0's header ends at 0x4037, still below map 1's header at 0x4040.
    rom.AddMap(0, 6, 0x4000, map0, blocks0, ConnectedBorder);

    // The neighbours' block ranges meet neither each other nor map 0's 0..17, so a block number in
    // a strip tells which map it came from.
    const struct {
        int map;
        uint8_t w, h, first;
        uint16_t header, data, object;
    } neighbours[] = {
        {1, 4, 3, 20, 0x4040, 0x4200, 0x4090},
        {2, 3, 5, 40, 0x4060, 0x4300, 0x4091},
        {3, 3, 4, 60, 0x40A0, 0x4400, 0x4092},
        {4, 4, 3, 80, 0x40C0, 0x4500, 0x4093},
    };
    for (const auto& n : neighbours) {
        TRomBuilder::TMapSpec spec;
        spec.Width = n.w, spec.Height = n.h, spec.DataPtr = n.data, spec.ObjectPtr = n.object;
        std::vector<uint8_t> blocks;
        for (int i = 0; i < n.w * n.h; ++i)
            blocks.push_back(uint8_t(n.first + i));
        rom.AddMap(n.map, 6, n.header, spec, blocks, 9);
    }
    return rom;
}
