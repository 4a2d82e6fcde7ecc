// The full program's command line, run as a process without a display: the
// exports write their pictures and say 0, anything wrong is a message on
// standard error and another status; --info prints the map as JSON.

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
    EXPECT_TRUE(help.Out.contains("--export-map")) << help.Out.toStdString();
    const TRun version = RunTessary({QStringLiteral("--version")});
    EXPECT_EQ(version.Status, 0);
    EXPECT_TRUE(version.Out.contains("2.0"));
}

TEST(CommandLineMaps, NumbersHexAndNames) {
    EXPECT_EQ(MapNumberOf("12"), 12);
    EXPECT_EQ(MapNumberOf("$0C"), 12);
    EXPECT_EQ(MapNumberOf("$ff"), 255);
    EXPECT_EQ(MapNumberOf("Route 1"), 12);
    for (const char* bad : {"", "$", "256", "-1", "route 1", "12x", "$G0"})
        EXPECT_FALSE(MapNumberOf(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(FileToOpen({"tessary", "red.gb"}), "red.gb");
    EXPECT_EQ(FileToOpen({"tessary"}), "");
}

} // namespace
