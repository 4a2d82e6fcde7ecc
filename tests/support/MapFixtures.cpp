/*
 * Builds a ROM in which map 0 borders four neighbours, and works out from rendered pixels which
 * block fills a cell. The tiles are made distinct first because the lookup compares pictures, so
 * blocks that look alike could not be told apart. A test loads the ROM into the form, draws the
 * canvas and then asks for the block at a cell.
 */
#include "MapFixtures.h"

#include "ui/MapCanvas.h"
#include "ui/MapEditor.h"

#include <QPainter>

void PutNumberedTiles(TRomBuilder& rom) {
    for (int t = 0; t < 96; ++t) {
        std::array<std::array<uint8_t, 8>, 8> rows{};
        for (int digit = 0; digit < 4; ++digit) {
            // The lowest digit lands leftmost: tile 27 starts 3 3 2 2 1 1 0 0. Four digits reach
            // 255, so no two of the 96 tiles match.
            const uint8_t v = uint8_t((t >> (2 * digit)) & 3);
            rows[0][2 * digit] = v;
            rows[0][2 * digit + 1] = v;
        }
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
    // Three border blocks on either side make a buffer row 16 wide, so the south strip starts 12 *
    // 16 + 5 = 197 past the buffer.
    const int stride = 10 + 6;
    map0.Connections = {
        C{1, 0x4200, uint16_t(buffer + 4), 4, {}},                        // north
        C{2, 0x4300, uint16_t(buffer + (9 + 3) * stride + 5), 3, {}},     // south
        C{3, 0x4400, uint16_t(buffer + 4 * stride), 4, {}},               // west
        C{4, 0x4501, uint16_t(buffer + 5 * stride + 10 + 3), 3, {}},      // east
    };
    std::vector<uint8_t> blocks0;
    // x + y reaches at most 17, so map 0 shares no block number with the neighbours, which start
    // at 20.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x)
            blocks0.push_back(uint8_t((x + y) % 96));
    rom.AddMap(0, 6, 0x4000, map0, blocks0, ConnectedBorder);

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

QImage RenderCanvas(TMapEditorForm& form) {
    QImage canvas(form.Controls().MapBox->size(), QImage::Format_RGB32);
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    DrawMap(form.Document(), painter, canvas.rect(), form.RenderOptions());
    return canvas;
}

int BlockShownAt(const TMapEditorForm& form, const QImage& canvas, int c, int r) {
    const QImage cell = canvas.copy(32 * c, 32 * r, 32, 32);
    // The lowest matching number wins, and the image at BlockCount itself is tried too.
    for (int b = 0; b <= form.Document().BlockCount && b < 256; ++b)
        if (!form.Document().BlockImages[b].isNull() && form.Document().BlockImages[b] == cell)
            return b;
    return -1;
}
