#include "testkit/FormFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Tools > Save Picture of Blocks... on the standard ROM: tile t is solid
// colour t % 4 and block b is tile b % 96 throughout, so block b is solid
// colour b % 4 of map 0's palette (palette 1).
struct BlocksPicture : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;

    void SetUp() override {
        f.Open(StandardRom());
        ASSERT_TRUE(f.Script->Messages().isEmpty());
    }
    QString Save(const QString& name) {
        f.Script->NextSavePath = name.isEmpty() ? QString() : f.Folder.filePath(name);
        form.MenuItem(QStringLiteral("SaveTilesetPic1"))->trigger();
        return f.Script->NextSavePath;
    }
    static QRgb BlockColour(int b) {
        const uint16_t stored[4] = {0x7FE0 | 1, 0x5280 | 1, 0x2940 | 1, 0x0000 | 1};
        return PixelFromColor(ColorFromRgb15(stored[b % 4]));
    }
};

TEST_F(BlocksPicture, OneColumnOfTheListedBlocksAsShown) {
    ASSERT_TRUE(form.MenuItem(QStringLiteral("SaveTilesetPic1"))->isEnabled());
    const QRgb black = qRgb(0, 0, 0);
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "gridlines" : "no gridlines");
        if (grid)
            form.MenuItem(QStringLiteral("Grid1"))->trigger();
        const QString path = Save(grid ? "grid.png" : "plain.png");
        EXPECT_TRUE(f.Script->Errors.isEmpty());
        const QImage picture(path);
        ASSERT_FALSE(picture.isNull());
        // Blocks $00..$7F; block $80 has an image but is not listed.
        EXPECT_EQ(picture.size(), QSize(32, 32 * 128));
        for (const int b : {0, 1, 2, 3, 0x41, 0x7F}) {
            const int y = 32 * b;
            EXPECT_EQ(picture.pixel(16, y + 16), BlockColour(b)) << b;
            EXPECT_EQ(picture.pixel(31, y + 16), BlockColour(b)) << b; // never a right edge
            // The outline shows along the top, bottom and left of each block.
            EXPECT_EQ(picture.pixel(16, y), grid ? black : BlockColour(b)) << b;
            EXPECT_EQ(picture.pixel(16, y + 31), grid ? black : BlockColour(b)) << b;
            EXPECT_EQ(picture.pixel(0, y + 16), grid ? black : BlockColour(b)) << b;
        }
    }
    EXPECT_EQ(f.Script->SaveTitles,
              QStringList({"Save Picture of Blocks", "Save Picture of Blocks"}));
    EXPECT_TRUE(f.Script->SaveFilters.value(0).startsWith("PNG images (*.png)|*.png"));
}

TEST_F(BlocksPicture, IsAPngWhateverTheNameEndsIn) {
    const QString path = Save("blocks.picture");
    EXPECT_TRUE(f.Script->Errors.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
}

TEST_F(BlocksPicture, CancelWritesNothing) {
    Save(QString());
    EXPECT_TRUE(f.Script->Messages().isEmpty());
    EXPECT_EQ(QDir(f.Folder.path()).entryList(QDir::Files), QStringList({"game.gb"}));
}

TEST_F(BlocksPicture, AFailedWriteNamesTheFile) {
    const QString missing = Save("no such folder/blocks.png");
    ASSERT_EQ(f.Script->Errors.size(), 1);
    EXPECT_TRUE(
        f.Script->Errors[0].startsWith(QStringLiteral("Cannot create file \"%1\".").arg(missing)))
        << f.Script->Errors[0].toStdString();
    EXPECT_FALSE(QFile::exists(missing));
}

} // namespace
