// The full program's command line, run as a process without a display: the
// exports write their pictures and say 0, anything wrong is a message on
// standard error and another status; --info prints the map as JSON.

#include "fixtures/MapFixtures.h"
#include "testkit/RomBuilder.h"
#include "ui/CommandLine.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

struct TRun {
    int Status = -1;
    QString Out, Err;
    QByteArray Bytes; // standard output as it came
};

// appendOutputTo: standard output appended to that file, as ">>" does.
TRun RunTessary(const QStringList& arguments, const QString& appendOutputTo = {}) {
    QProcess program;
    if (!appendOutputTo.isEmpty())
        program.setStandardOutputFile(appendOutputTo, QIODevice::Append);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY")); // no display needed
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TESSARY_PROGRAM), arguments);
    EXPECT_TRUE(program.waitForFinished(60000));
    const QByteArray out = program.readAllStandardOutput();
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2,
            QString::fromUtf8(out), QString::fromUtf8(program.readAllStandardError()), out};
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

// "-" writes the picture to standard output, byte for byte the file's.
TEST_F(CommandLine, ADashIsStandardOutput) {
    const QString out = folder.filePath(QStringLiteral("map.png"));
    ASSERT_EQ(RunTessary({"--export-map", "0", out, rom}).Status, 0);
    const TRun piped = RunTessary({"--export-map", "0", "-", rom});
    ASSERT_EQ(piped.Status, 0) << piped.Err.toStdString();
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(piped.Bytes, file.readAll());
}

// The ROM being read as the output, by its name, through a link, or as
// standard output (">> rom"), a named pipe and a device: each refused with a
// word, and left what it was. A pipe is never opened, so nothing waits.
TEST_F(CommandLine, OutputsThatAreNeverWritten) {
    const QByteArray original = [&] {
        QFile file(rom);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QString link = folder.filePath(QStringLiteral("link.gb"));
    ASSERT_TRUE(QFile::link(rom, link));
    const QString pipe = folder.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = folder.filePath(QStringLiteral("null.png")); // root only
    const bool haveDevice =
        mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const struct {
        const char* Name;
        QString Out, Append;
        const char* Said;
        bool Run;
    } cases[] = {
        {"the ROM itself", rom, {}, "It is the ROM file being read.", true},
        {"a link to it", link, {}, "It is the ROM file being read.", true},
        {"standard output appended to it", "-", rom, "Standard output is the ROM file", true},
        {"a named pipe", pipe, {}, "It is a named pipe (FIFO), not a regular file.", true},
        {"a device", device, {}, "It is a character device, not a regular file.", haveDevice},
    };
    for (const auto& c : cases) {
        if (!c.Run)
            continue;
        SCOPED_TRACE(c.Name);
        const TRun run = RunTessary({"--export-map", "0", c.Out, rom}, c.Append);
        EXPECT_EQ(run.Status, 1);
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Said))) << run.Err.toStdString();
        QFile file(rom);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), original);
    }
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    if (haveDevice) {
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(device).constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

// A ROM whose name is not UTF-8 is read under its own bytes, and a picture
// written under such a name.
TEST_F(CommandLine, NamesThatAreNotUtf8) {
    const QByteArray native = QFile::encodeName(folder.path()) + "/r\xE9"
                                                                 "d.gb";
    ASSERT_EQ(rename(QFile::encodeName(rom).constData(), native.constData()), 0);
    // QProcess takes arguments as text: the bytes are made by the shell.
    const QByteArray script = "exec '" TESSARY_PROGRAM "' --export-map 0 \"$(printf '" +
                              QFile::encodeName(folder.path()) + "/p\\351.png')\" \"$(printf '" +
                              QFile::encodeName(folder.path()) + "/r\\351d.gb')\"";
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {"-c", QString::fromLatin1(script)});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    const QByteArray picture = QFile::encodeName(folder.path()) + "/p\xE9.png";
    struct stat st {};
    EXPECT_EQ(stat(picture.constData(), &st), 0);
    EXPECT_GT(st.st_size, 0);
    // QTemporaryDir cannot remove names it cannot decode.
    std::filesystem::remove(native.constData());
    std::filesystem::remove(picture.constData());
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
