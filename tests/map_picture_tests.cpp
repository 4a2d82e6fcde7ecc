// The picture of a map: the whole canvas as the renderer draws it, written
// as a PNG file at a chosen level, and the names it is offered under.

#include "data/MapPicture.h"
#include "fixtures/MapFixtures.h"
#include "fixtures/Privileges.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct MapPictures : ::testing::Test {
    QTemporaryDir Folder;
    QString Path(const QString& name) const { return Folder.filePath(name); }
    static QImage Read(const QString& path) {
        QImageReader reader(path, "png");
        return reader.read().convertToFormat(QImage::Format_RGB32);
    }
};

// Margin, border block, each strip drawn or not, gridlines: the picture is
// the canvas pixel for pixel.
TEST_F(MapPictures, AreTheCanvasAsDrawn) {
    const auto doc = DocumentWithMap(ConnectedRom());
    const struct {
        bool Gridlines;
        uint8_t Strips;
    } views[] = {{false, 0x0F}, {true, 0x0F}, {false, 0x00}, {true, 0x05}};
    for (const auto& view : views) {
        SCOPED_TRACE(int(view.Strips) + 100 * view.Gridlines);
        const TMapRenderOptions options = CanvasOptions(view.Gridlines, view.Strips);
        const QImage picture = MapPicture(*doc, options);
        EXPECT_EQ(picture.size(), QSize(16 * 32, 15 * 32));
        EXPECT_EQ(picture, RenderCanvas(*doc, options));
    }
    TEditorDocument empty;
    EXPECT_TRUE(MapPicture(empty, CanvasOptions()).isNull());
}

// The picture for a file is the same canvas as 8-bit indexes, drawn in bands
// over the cores; where it cannot be indexed it is the 32-bit picture itself.
TEST_F(MapPictures, ForAFileTheSamePixelsIndexed) {
    const auto doc = DocumentWithMap(ConnectedRom());
    const struct {
        bool Gridlines;
        uint8_t Strips;
        int Zoom;
        bool Dimmed;
        bool Indexed;
    } views[] = {{false, 0x0F, 1, false, true},
                 {true, 0x05, 1, false, true},
                 {false, 0x0F, 2, false, false},
                 {false, 0x0F, 1, true, false}};
    for (const auto& view : views) {
        SCOPED_TRACE(int(view.Strips) + 100 * view.Gridlines + 1000 * view.Zoom);
        TMapRenderOptions options = CanvasOptions(view.Gridlines, view.Strips);
        options.Zoom = view.Zoom;
        options.DimMargin = view.Dimmed;
        const QImage picture = MapPictureForFile(*doc, options);
        EXPECT_EQ(picture.format() == QImage::Format_Indexed8, view.Indexed);
        EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), MapPicture(*doc, options));
        const QString path = Path(QStringLiteral("map-%1.png").arg(view.Strips + view.Zoom));
        QString error;
        ASSERT_TRUE(WritePng(picture, path, PicturePngLevel, &error)) << error.toStdString();
        EXPECT_EQ(Read(path), MapPicture(*doc, options));
    }
    TEditorDocument empty;
    EXPECT_TRUE(MapPictureForFile(empty, CanvasOptions()).isNull());
}

// Each level reaches zlib: stored, fast and smallest give three different
// files of the same pixels, for a map (a few colours, written with a
// palette) as for a picture of more than 256 colours.
TEST_F(MapPictures, PngLevelsKeepThePixels) {
    const auto doc = DocumentWithMap(ConnectedRom());
    QImage colourful(512, 480, QImage::Format_RGB32);
    for (int y = 0; y < colourful.height(); ++y)
        for (int x = 0; x < colourful.width(); ++x)
            colourful.setPixel(x, y, qRgb(x / 2, y / 2, (x / 32 + y / 32) % 2 * 255));
    const struct {
        const char* Name;
        QImage Picture;
        int BytesPerPixel; // when stored
    } pictures[] = {{"map", MapPicture(*doc, CanvasOptions(true)), 1}, {"colourful", colourful, 3}};
    for (const auto& p : pictures) {
        std::map<int, qint64> sizes;
        for (const int level : {0, 1, PicturePngLevel, DefaultPngLevel, 9}) {
            SCOPED_TRACE(std::string(p.Name) + " " + std::to_string(level));
            const QString path = Path(QStringLiteral("%1-%2.png").arg(p.Name).arg(level));
            QString error;
            ASSERT_TRUE(WritePng(p.Picture, path, level, &error)) << error.toStdString();
            EXPECT_EQ(Read(path), p.Picture);
            sizes[level] = QFileInfo(path).size();
        }
        SCOPED_TRACE(p.Name);
        const qint64 pixels = p.Picture.width() * p.Picture.height();
        EXPECT_GT(sizes[0], p.BytesPerPixel * pixels);
        EXPECT_LT(sizes[0], (p.BytesPerPixel + 1) * pixels);
        EXPECT_LT(sizes[1], sizes[0] / 2);
        EXPECT_LT(sizes[9], sizes[1]);
        EXPECT_LE(sizes[9], sizes[DefaultPngLevel]);
    }
}

// PNG whatever the name; a failed write names the file and leaves the one
// there as it was.
TEST_F(MapPictures, WritePngIsAtomic) {
    const auto doc = DocumentWithMap(ConnectedRom());
    const QImage picture = MapPicture(*doc, CanvasOptions());
    QString error;
    ASSERT_TRUE(WritePng(picture, Path("map.picture"), PicturePngLevel, &error));
    QFile written(Path("map.picture"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));

    const QByteArray before("an older picture");
    {
        QFile old(Path("old.png"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    {
        const TDiskFull full(256); // the picture takes a few KiB
        EXPECT_FALSE(WritePng(picture, Path("old.png"), PicturePngLevel, &error));
    }
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(Path("old.png"))))
        << error.toStdString();
    QFile old(Path("old.png"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"map.picture", "old.png"}));

    for (const QString& path : {Path("no folder/map.png"), Path("nothing.png")}) {
        const QImage what = path.endsWith("nothing.png") ? QImage() : picture;
        error.clear();
        EXPECT_FALSE(WritePng(what, path, PicturePngLevel, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)))
            << error.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Path("nothing.png")));
}

TEST(PictureNames, FromTheMapsName) {
    const struct {
        const char16_t* Map;
        const char16_t* File;
    } cases[] = {
        {u"Pallet Town", u"Pallet Town.png"},
        {u"Underground Path (N/S)", u"Underground Path (N_S).png"},
        {u"** Bad Map **", u"__ Bad Map __.png"},
        {u"Mt. Moon Cave (2)", u"Mt. Moon Cave (2).png"},
        {u"Vermilion Pokémon Fan Club", u"Vermilion Pokémon Fan Club.png"},
        {u"Lab (4) ", u"Lab (4).png"},
        {u"a\\b:c?d\"e<f>g|h\ti", u"a_b_c_d_e_f_g_h_i.png"},
        {u"...", u"Map.png"},
        {u"", u"Map.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureFileName(QString::fromUtf16(c.Map)), QString::fromUtf16(c.File));
}

TEST(PictureNames, PngExtensionWhenThereIsNone) {
    const struct {
        const char* Path;
        const char* Written;
    } cases[] = {
        {"map", "map.png"},           {"/home/ash/maps.d/route", "/home/ash/maps.d/route.png"},
        {"Mt. Moon", "Mt. Moon.png"}, {"picture.", "picture.png"},
        {".hidden", ".hidden.png"},   {"map.png", "map.png"},
        {"map.PNG", "map.PNG"},       {"/tmp/map.picture", "/tmp/map.picture"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithPngExtension(QString::fromUtf8(c.Path)), QString::fromUtf8(c.Written));
}

} // namespace
