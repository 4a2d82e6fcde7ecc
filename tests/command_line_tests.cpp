// The full program's command line, run as a process without a display: the
// exports write their pictures and say 0, anything wrong is a message on
// standard error and another status; --info prints the map as JSON.

#include "data/TilesPicture.h"
#include "fixtures/Bytes.h"
#include "fixtures/MapFixtures.h"
#include "testkit/RomBuilder.h"
#include "ui/CommandLine.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TRun {
    int Status = -1;
    QString Out, Err;
};

TRun RunTessary(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY")); // no display needed
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TESSARY_PROGRAM), arguments);
    EXPECT_TRUE(program.waitForFinished(60000));
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2,
            QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

struct CommandLine : ::testing::Test {
    QTemporaryDir folder;
    QString rom = folder.filePath(QStringLiteral("game.gb"));
    void SetUp() override { ASSERT_TRUE(ConnectedRom().Save(rom)); }
};

TEST_F(CommandLine, ExportMapWritesTheCanvasAsTheWindowDrawsIt) {
    const QString out = folder.filePath(QStringLiteral("map.png"));
    for (const QString& map :
         {QStringLiteral("0"), QStringLiteral("$00"), QStringLiteral("Pallet Town")}) {
        SCOPED_TRACE(map.toStdString());
        QFile::remove(out);
        const TRun run = RunTessary({QStringLiteral("--export-map"), map, out, rom});
        EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
        const QImage picture(out);
        ASSERT_FALSE(picture.isNull());
        const auto doc = DocumentWithMap(ConnectedRom(), 0);
        TMapRenderOptions options = CanvasOptions();
        options.Face = QColor(0xEF, 0xEF, 0xEF); // Qt's window face, as the program draws it
        EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), RenderCanvas(*doc, options));
    }
}

TEST_F(CommandLine, ExportRegionWritesThePictureOfTheMapsAround) {
    const QString out = folder.filePath(QStringLiteral("region.png"));
    const TRun run = RunTessary({QStringLiteral("--export-region"), QStringLiteral("0"), out, rom});
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    const QImage picture(out);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 10 * 32); // the town and its neighbours
}

TEST_F(CommandLine, FailuresSayWhyAndEndOtherwiseThanZero) {
    const QString out = folder.filePath(QStringLiteral("x.png"));
    const struct {
        QStringList arguments;
        const char* said;
    } cases[] = {
        {{"--export-map", "249", out, rom}, "There seems be error in map header"},
        {{"--export-map", "No Such Town", out, rom}, "names no map"},
        {{"--export-map", "0", out, folder.filePath("missing.gb")}, "missing.gb"},
        {{"--export-map", "0", folder.filePath("no/folder/x.png"), rom}, "x.png"},
        {{"--export-map", "0", rom}, "give the picture's file"},
        {{"--info", "300", rom}, "names no map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const TRun run = RunTessary(c.arguments);
        EXPECT_NE(run.Status, 0);
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.said))) << run.Err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(CommandLine, InfoPrintsTheMapAsJson) {
    const TRun run = RunTessary({QStringLiteral("--info"), QStringLiteral("Pallet Town"), rom});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QJsonObject map = QJsonDocument::fromJson(run.Out.toUtf8()).object();
    EXPECT_EQ(map.value("map").toInt(), 0);
    EXPECT_EQ(map.value("name").toString(), "Pallet Town");
    EXPECT_EQ(map.value("width").toInt(), 10);
    EXPECT_EQ(map.value("height").toInt(), 9);
    EXPECT_EQ(map.value("connections").toArray().size(), 4);
}

TEST_F(CommandLine, HelpAndVersion) {
    const TRun help = RunTessary({QStringLiteral("--help")});
    EXPECT_EQ(help.Status, 0);
    for (const char* option : {"--export-map", "--export-tiles", "--import-tiles", "--output"})
        EXPECT_TRUE(help.Out.contains(option)) << help.Out.toStdString();
    const TRun version = RunTessary({QStringLiteral("--version")});
    EXPECT_EQ(version.Status, 0);
    EXPECT_TRUE(version.Out.contains("2.0"));
}

// The tiles go out as a picture and come back: unchanged, the file keeps
// every byte; with a pixel painted, exactly that tile's bytes change; the
// --output file takes the result and FILE stays as it was.
struct TilesCommandLine : CommandLine {
    QString picture = folder.filePath(QStringLiteral("tiles.png"));
    QString output = folder.filePath(QStringLiteral("out.gb"));

    TRun Export(const QString& tileset, const QString& file) {
        return RunTessary({QStringLiteral("--export-tiles"), tileset, picture, file});
    }
};

TEST_F(TilesCommandLine, ExportThenImportLeavesTheFileByteIdentical) {
    const QString demo = folder.filePath(QStringLiteral("demo.gb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSARY_DEMO_ROM), demo));
    for (const QString& file : {rom, demo}) {
        SCOPED_TRACE(file.toStdString());
        const std::vector<uint8_t> before = ReadFile(file);
        const TRun out = Export(QStringLiteral("$00"), file);
        ASSERT_EQ(out.Status, 0) << out.Err.toStdString();
        const QImage read(picture);
        EXPECT_EQ(read.size(), QSize(128, 48));
        EXPECT_EQ(read.colorCount(), 4);
        EXPECT_EQ(read.color(0), qRgb(255, 255, 255));

        const TRun over =
            RunTessary({QStringLiteral("--import-tiles"), QStringLiteral("0"), picture, file});
        EXPECT_EQ(over.Status, 0) << over.Err.toStdString();
        EXPECT_EQ(ReadFile(file), before);
        const TRun aside = RunTessary({QStringLiteral("--import-tiles"), QStringLiteral("0"),
                                       picture, file, QStringLiteral("--output"), output});
        EXPECT_EQ(aside.Status, 0) << aside.Err.toStdString();
        EXPECT_EQ(ReadFile(output), before);
    }
}

TEST_F(TilesCommandLine, APaintedPixelChangesExactlyItsTilesBytes) {
    ASSERT_EQ(Export(QStringLiteral("0"), rom).Status, 0);
    QImage painted(picture);
    const int tile = 37, x = 8 * (37 % 16) + 6, y = 8 * (37 / 16) + 4;
    painted = painted.convertToFormat(QImage::Format_RGB32); // as a paint program may save it
    const int shade = NearestShade(painted.pixel(x, y));
    painted.setPixel(x, y, PictureShades[size_t(3 - shade)]);
    ASSERT_TRUE(painted.save(picture));

    const std::vector<uint8_t> before = ReadFile(rom);
    const TRun run = RunTessary({QStringLiteral("--import-tiles"), QStringLiteral("0"), picture,
                                 rom, QStringLiteral("--output"), output});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(ReadFile(rom), before); // FILE left alone
    const std::vector<uint8_t> after = ReadFile(output);
    ASSERT_EQ(after.size(), before.size());
    std::vector<size_t> changed;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            changed.push_back(i);
    // Row 4's two bytes of tile 37 of the graphics at $4000: a shade and its
    // opposite differ in both planes.
    const size_t row = 0x4000 + 16 * tile + 2 * 4;
    EXPECT_EQ(changed, (std::vector<size_t>{row, row + 1}));
    EXPECT_EQ(after[row] ^ before[row], 0x80 >> 6);
    EXPECT_TRUE(run.Out.contains("2 bytes")) << run.Out.toStdString();

    // Without --output the same lands in FILE.
    ASSERT_EQ(
        RunTessary({QStringLiteral("--import-tiles"), QStringLiteral("0"), picture, rom}).Status,
        0);
    EXPECT_EQ(ReadFile(rom), after);
}

TEST_F(TilesCommandLine, RefusalsSayWhyAndWriteNothing) {
    // Tileset 5: 60 tiles, then its blockset.
    TRomBuilder built = ConnectedRom();
    built.PutTilesetHeader(5, 1, 0x4000 + 16 * 60, 0x4000);
    ASSERT_TRUE(built.Save(rom));
    ASSERT_EQ(Export(QStringLiteral("5"), rom).Status, 0);
    QImage past(picture);
    past.setPixel(8 * (70 % 16), 8 * (70 / 16),
                  (past.pixelIndex(8 * (70 % 16), 8 * (70 / 16)) + 1) % 4);
    const QString pastPicture = folder.filePath(QStringLiteral("past.png"));
    ASSERT_TRUE(past.save(pastPicture));
    const QString big = folder.filePath(QStringLiteral("big.png"));
    ASSERT_TRUE(QImage(past.copy(0, 0, 128, 47)).save(big));

    const struct {
        QStringList Arguments;
        const char* Said;
    } cases[] = {
        {{"--import-tiles", "5", pastPicture, rom}, "past the end of tileset 5's graphics"},
        {{"--import-tiles", "5", big, rom}, "128 × 47"},
        {{"--import-tiles", "5", folder.filePath("none.png"), rom}, "none.png"},
        {{"--import-tiles", "24", picture, rom}, "names no tileset"},
        {{"--export-tiles", "x", picture, rom}, "names no tileset"},
        {{"--import-tiles", "5", picture}, "give the picture's file and the ROM file"},
        {{"--export-map", "0", picture, rom, "--output", output}, "--output goes with"},
        {{"--import-tiles", "5", picture, rom, "--output", folder.filePath("no/dir/x.gb")}, "x.gb"},
    };
    const std::vector<uint8_t> before = ReadFile(rom);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        const TRun run = RunTessary(c.Arguments);
        EXPECT_NE(run.Status, 0);
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Said))) << run.Err.toStdString();
        EXPECT_EQ(ReadFile(rom), before);
        EXPECT_FALSE(QFile::exists(output));
    }
}

TEST(CommandLineMaps, NumbersHexAndNames) {
    EXPECT_EQ(MapNumberOf("12"), 12);
    EXPECT_EQ(MapNumberOf("$0C"), 12);
    EXPECT_EQ(MapNumberOf("$ff"), 255);
    EXPECT_EQ(MapNumberOf("Route 1"), 12);
    for (const char* bad : {"", "$", "256", "-1", "route 1", "12x", "$G0"})
        EXPECT_FALSE(MapNumberOf(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(TilesetNumberOf("23"), 23);
    EXPECT_EQ(TilesetNumberOf("$17"), 23);
    for (const char* bad : {"", "$", "24", "-1", "5x", "$18"})
        EXPECT_FALSE(TilesetNumberOf(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(FileToOpen({"tessary", "red.gb"}), "red.gb");
    EXPECT_EQ(FileToOpen({"tessary"}), "");
}

} // namespace
