// The full program's command line, run as a process without a display: the
// exports write their pictures and say 0, anything wrong is a message on
// standard error and another status; --info prints the map as JSON.

#include "data/MapChanges.h"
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
    EXPECT_TRUE(help.Out.contains("--export-map")) << help.Out.toStdString();
    const TRun version = RunTessary({QStringLiteral("--version")});
    EXPECT_EQ(version.Status, 0);
    EXPECT_TRUE(version.Out.contains("2.0"));
}

// --apply on a copy of the demo ROM, whose maps have all that a resize touches.
struct Apply : ::testing::Test {
    QTemporaryDir folder;
    QString rom = folder.filePath(QStringLiteral("demo.gb"));
    QString changes = folder.filePath(QStringLiteral("changes.json"));
    std::vector<uint8_t> demo;
    void SetUp() override {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSARY_DEMO_ROM), rom));
        demo = ReadFile(rom);
    }
    void Changes(const QByteArray& json) {
        QFile file(changes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }
    QJsonObject Info(const QString& file, const QString& map = QStringLiteral("0")) {
        const TRun run = RunTessary({QStringLiteral("--info"), map, file});
        EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
        return QJsonDocument::fromJson(run.Out.toUtf8()).object();
    }
};

TEST_F(Apply, ResizesTheMapAndSavesTheFileAsSaveDoes) {
    const QByteArray json = R"({"width": 14, "height": 11, "fillBlock": 3})";
    Changes(json);
    const TRun run = RunTessary({"--apply", "Pallet Town", changes, rom});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QJsonObject info = Info(rom);
    EXPECT_EQ(info.value("width").toInt(), 14);
    EXPECT_EQ(info.value("height").toInt(), 11);
    // The file holds the image the same changes make in the editor.
    TRomBuilder built(0);
    built.Bytes = demo;
    auto doc = DocumentOf(built);
    TDocumentView view(*doc);
    const TChangesApplied applied = ApplyMapChanges(*doc, view, 0, json, "Pallet Town");
    ASSERT_FALSE(applied.Refusal);
    EXPECT_EQ(applied.Edits, 1);
    EXPECT_EQ(ReadFile(rom), doc->Rom->Data());
    EXPECT_NE(ReadFile(rom), demo);
}

TEST_F(Apply, OutputLeavesTheFileAsItIs) {
    Changes(R"({"height": 12})");
    const QString out = folder.filePath(QStringLiteral("out.gb"));
    const TRun run = RunTessary({"--apply", "32", changes, rom, "--output", out});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(ReadFile(rom), demo);
    EXPECT_EQ(Info(out, "32").value("height").toInt(), 12);
    EXPECT_EQ(Info(out, "32").value("width").toInt(), 12);
}

TEST_F(Apply, InfosOwnOutputChangesNothing) {
    const TRun info = RunTessary({"--info", "0", rom});
    ASSERT_EQ(info.Status, 0);
    Changes(info.Out.toUtf8());
    const TRun run = RunTessary({"--apply", "0", changes, rom});
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(ReadFile(rom), demo);
}

TEST_F(Apply, BadChangesAreRefusedAndTheFileStaysAsItWas) {
    const struct {
        QByteArray Json;
        QStringList Arguments; // after --apply MAP CHANGES FILE
        const char* Said;
    } cases[] = {
        {R"({"widht": 14})", {}, "\"widht\" is not a key --apply knows."},
        {R"({"bank": 3})", {}, "\"bank\" cannot be changed with --apply: the map's is 10, not 3."},
        {R"({"width": "wide"})",
         {},
         "\"width\" must be a whole number from 1 to 127, not \"wide\"."},
        {R"({"width": 12.5})", {}, "\"width\" must be a whole number from 1 to 127, not 12.5."},
        {R"({"fillBlock": 256, "width": 13})",
         {},
         "\"fillBlock\" must be a whole number from 0 to 255"},
        {R"({"width": 2, "height": 2})", {}, "these events would lie outside it"},
        {R"({"width": 14)", {}, "The changes are not JSON"},
        {R"([{"width": 14}])", {}, "The changes must be one JSON object"},
        {R"({"width": 14})", {"--output", "/no/such/folder/out.gb"}, "out.gb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Json.toStdString());
        Changes(c.Json);
        const TRun run = RunTessary(QStringList{"--apply", "0", changes, rom} + c.Arguments);
        EXPECT_NE(run.Status, 0);
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Said))) << run.Err.toStdString();
        EXPECT_EQ(ReadFile(rom), demo);
    }
    const TRun missing = RunTessary({"--apply", "0", folder.filePath("none.json"), rom});
    EXPECT_NE(missing.Status, 0);
    EXPECT_TRUE(missing.Err.contains("none.json")) << missing.Err.toStdString();
    const TRun stray = RunTessary({"--info", "0", rom, "--output", rom});
    EXPECT_NE(stray.Status, 0);
    EXPECT_TRUE(stray.Err.contains("--output goes with --apply only.")) << stray.Err.toStdString();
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
