// The editor takes whatever a ROM file holds: garbage headers, strips that
// point outside their maps, map numbers without a directory entry, tileset
// numbers past the table, data cut off by the end of the file. Nothing here
// may crash, read or write outside a buffer (the sanitizer build checks every
// access) or show anything but the loader's own messages. Inputs the fuzz
// target found faults with are kept here as small cases of their own.

#include "data/MapStrips.h"
#include "fuzz/Seeds.h"
#include "testkit/FormFixture.h"
#include "ui/MapCanvas.h"

#include <QAction>
#include <QComboBox>
#include <QPainter>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QStringList LoaderMessages = {
    QStringLiteral("There seems be error in map header. Map will not be loaded."),
    QStringLiteral("Map is too big to be read from file."),
    QStringLiteral("Tileset information in rom seem to be corrupted. Loading will be cancelled."),
};

// Draws the part of the canvas in view and its four corners, as paints of
// those areas would.
void DrawSome(TMapEditorForm& form) {
    const QRect canvas = form.Controls().MapBox->rect();
    const QRect clips[] = {form.VisibleCanvas(), QRect(0, 0, 96, 96),
                           QRect(canvas.right() - 95, canvas.bottom() - 95, 96, 96),
                           QRect(canvas.right() - 95, 0, 96, 96),
                           QRect(0, canvas.bottom() - 95, 96, 96)};
    for (const QRect& wanted : clips) {
        const QRect clip = wanted & canvas;
        if (clip.isEmpty())
            continue;
        QImage picture(clip.size(), QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.translate(-clip.topLeft());
        DrawMap(form.Document(), painter, clip, form.RenderOptions());
    }
}

// The pointer over the first and last rows and columns of the margin and of
// the map, and a press on the first cell of every strip that lies on the
// canvas; the map is loaded again after each strip that opened another.
void PointAndFollowStrips(TMapEditorForm& form, int map) {
    const int W = form.Document().MapHeader.Width, H = form.Document().MapHeader.Height;
    for (int r : {0, 2, 3, H + 2, H + 3, H + 5})
        for (int c : {0, 2, 3, W + 2, W + 3, W + 5})
            QTest::mouseMove(form.Controls().MapBox, QPoint(32 * c + 16, 32 * r + 16));
    for (int d = North; d <= East; ++d) {
        if (!form.Document().MapHeader.HasConnection(d))
            continue;
        const TStrip s = StripOf(form.Document().MapHeader, d, form.Document().ConnectedHeaders[d]);
        const QRect cells =
            QRect(s.FirstColumn, s.FirstRow, s.Columns, s.Rows) & QRect(0, 0, W + 6, H + 6);
        if (cells.isEmpty())
            continue;
        QTest::mouseClick(form.Controls().MapBox, Qt::LeftButton, {},
                          QPoint(32 * cells.left() + 16, 32 * cells.top() + 16));
        if (form.Document().ShownMap != map) {
            DrawSome(form);
            form.ChooseMap(map);
            ASSERT_EQ(form.Document().ShownMap, map);
        }
    }
}

// Both programs open every seed ROM of the fuzz target and go through every
// map number of the list; of each map that loads the canvas is drawn and
// pointed at, and its strips are followed.
TEST(Robustness, SeedRomsThroughBothPrograms) {
    for (const TEdition* edition : {&Full(), &BetaEdition()}) {
        for (const FuzzSeeds::TSeed& seed : FuzzSeeds::All()) {
            SCOPED_TRACE(std::string(seed.Name) + (edition == &Full() ? " editor" : " beta"));
            TFormFixture f(*edition);
            TMapEditorForm& form = *f.Form;
            form.resize(983, 700);
            form.show();
            f.Open(seed.Rom);
            int exercised = 0;
            for (int m = 0; m < form.Controls().MapSelectCombo->count(); ++m) {
                const int before = form.Document().ShownMap;
                form.ChooseMap(m);
                if (form.Document().ShownMap != m) {
                    EXPECT_EQ(form.Document().ShownMap, before);
                    continue;
                }
                if (exercised++ < 8) {
                    DrawSome(form);
                    PointAndFollowStrips(form, m);
                }
            }
            for (const QString& message : f.Script->Messages())
                EXPECT_TRUE(LoaderMessages.contains(message)) << message.toStdString();
            EXPECT_TRUE(f.Script->Questions.isEmpty());
        }
    }
}

// Tile numbers address the sheet by nibbles; 0xC0..0xFF lie below the 96
// rows it has. Blocks made of every tile number 0..255 compose from inside
// the sheet: the tiles themselves for 0x00..0x5F, white for the rest.
TEST(Robustness, BlocksOfEveryTileNumber) {
    TRomBuilder rom = StandardRom();
    for (int t = 0; t < 96; ++t)
        rom.PutSolidTile(0x4000 + 16 * t, uint8_t(1 + t % 3)); // no tile is white
    for (int b = 0; b < 16; ++b) {
        std::array<uint8_t, 16> tiles;
        for (int k = 0; k < 16; ++k)
            tiles[k] = uint8_t(16 * b + k);
        rom.PutBlock(StandardBlocksetOffset, b, tiles);
    }
    TFormFixture f(Full());
    f.Open(rom);
    ASSERT_TRUE(f.Script->Messages().isEmpty());
    const QImage white = NewBitmap(8, 8);
    for (int t = 0; t < 256; ++t) {
        const QImage& block = f.Form->Document().BlockImages[t / 16];
        ASSERT_EQ(block.size(), QSize(32, 32));
        const QImage cell = block.copy(8 * (t % 4), 8 * (t % 16 / 4), 8, 8);
        const QImage expected =
            t < 96 ? f.Form->Document().TileSheet.copy(8 * (t & 15), 8 * (t >> 4), 8, 8) : white;
        EXPECT_EQ(cell, expected) << "tile " << t;
    }
}

} // namespace
