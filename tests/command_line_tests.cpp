// The programs' command lines, run as processes without a display: the
// exports write their pictures and say 0, a failed one says why on standard
// error and ends with 1, a wrong line is one line there and status 2;
// --info prints the map as JSON; the help explains every word it uses.

#include "data/MapChanges.h"
#include "data/TilesPicture.h"
#include "fixtures/Bytes.h"
#include "fixtures/MapFixtures.h"
#include "rom/FileStamp.h"
#include "rom/GlobalChecksum.h"
#include "testkit/RomBuilder.h"
#include "ui/FullCommandLine.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// What one finished run left behind. Status starts at -1, so a value never filled in does not look
// like success; RunProgramAt puts the exit code there, or -2 when the process did not end
// normally. Out and Err are decoded as UTF-8 for checks of text. Decoding would spoil picture
// data, which is why Bytes keeps the same output undecoded.
struct TRun {
    int Status = -1;
    QString Out, Err;
    QByteArray Bytes; // standard output as it came
};

// appendOutputTo: standard output appended to that file, as ">>" does.
TRun RunProgramAt(const char* path, const QStringList& arguments,
                  const QString& appendOutputTo = {}) {
    QProcess program;
    // With its output sent to a file, QProcess has nothing left to read there, so Out and Bytes
    // stay empty for such a run.
    if (!appendOutputTo.isEmpty())
        program.setStandardOutputFile(appendOutputTo, QIODevice::Append);
    // The variables are removed from a copy of this process's environment. A QT_QPA_PLATFORM set
    // for the tests themselves would otherwise be inherited and choose the program's platform for
    // it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(display)); // no display needed
    program.setProcessEnvironment(environment);
    program.start(QString::fromLocal8Bit(path), arguments);
    // EXPECT and not ASSERT: ASSERT returns without a value, which a function returning TRun
    // cannot do. A program that hangs is reported after 60 seconds.
    EXPECT_TRUE(program.waitForFinished(60000));
    // Read once and kept, because reading takes the data out of QProcess: a second call for Bytes
    // would get nothing.
    const QByteArray out = program.readAllStandardOutput();
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2,
            QString::fromUtf8(out), QString::fromUtf8(program.readAllStandardError()), out};
}

TRun RunTessary(const QStringList& arguments, const QString& appendOutputTo = {}) {
    return RunProgramAt(TESSARY_PROGRAM, arguments, appendOutputTo);
}

// Each test gets its own temporary folder with the connected ROM saved in it as game.gb. folder
// must stay declared before rom, whose initializer takes its path from it.
struct CommandLine : ::testing::Test {
    QTemporaryDir folder;
    QString rom = folder.filePath(QStringLiteral("game.gb"));
    void SetUp() override { ASSERT_TRUE(ConnectedRom().Save(rom)); }
};

// The map is given as a decimal number, as hex after a $ and by name, and all three runs must give
// the same picture. The expected one is rendered here by RenderCanvas from the same ROM, so no
// stored picture has to be kept up to date.
TEST_F(CommandLine, ExportMapWritesTheCanvasAsTheWindowDrawsIt) {
    const QString out = folder.filePath(QStringLiteral("map.png"));
    for (const QString& map :
         {QStringLiteral("0"), QStringLiteral("$00"), QStringLiteral("Pallet Town")}) {
        SCOPED_TRACE(map.toStdString());
        // Without this, a run that wrote nothing would pass on the picture of the run before.
        QFile::remove(out);
        const TRun run = RunTessary({QStringLiteral("--export-map"), map, out, rom});
        EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
        const QImage picture(out);
        ASSERT_FALSE(picture.isNull());
        const auto doc = DocumentWithMap(ConnectedRom(), 0);
        TMapRenderOptions options = CanvasOptions();
        options.Face = QColor(0xEF, 0xEF, 0xEF); // Qt's window face, as the program draws it
        // QImage's == is false for two images of different formats, and a loaded PNG need not have
        // the format that RenderCanvas returns, so it is converted first.
        EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), RenderCanvas(*doc, options));
    }
}

TEST_F(CommandLine, ExportRegionWritesThePictureOfTheMapsAround) {
    const QString out = folder.filePath(QStringLiteral("region.png"));
    const TRun run = RunTessary({QStringLiteral("--export-region"), QStringLiteral("0"), out, rom});
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    const QImage picture(out);
    ASSERT_FALSE(picture.isNull());
    // Map 0 is 10 blocks of 32 pixels wide, so the town alone would give 320 pixels. The check
    // asks for more than that and leaves the exact size of the region open.
    EXPECT_GT(picture.width(), 10 * 32); // the town and its neighbours
}

// Three lines that are well formed but cannot be carried out: a map whose header is bad, a ROM
// that does not exist, and a picture in a folder that does not exist. For the two file errors it
// is enough that the message names the file.
TEST_F(CommandLine, FailuresSayWhyAndEndWithOne) {
    const QString out = folder.filePath(QStringLiteral("x.png"));
    const struct {
        QStringList arguments;
        const char* said;
    } cases[] = {
        {{"--export-map", "249", out, rom}, "There seems be error in map header"},
        {{"--export-map", "0", out, folder.filePath("missing.gb")}, "missing.gb"},
        {{"--export-map", "0", folder.filePath("no/folder/x.png"), rom}, "x.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const TRun run = RunTessary(c.arguments);
        EXPECT_EQ(run.Status, ExitFailed);
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.said))) << run.Err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

// "-" writes the picture to standard output, byte for byte the file's.
TEST_F(CommandLine, ADashIsStandardOutput) {
    // The file written by the first run is the reference for the second, so the test relies on the
    // same picture being encoded to the same bytes both times. Bytes is compared and not Out,
    // since decoding PNG data as UTF-8 loses some of it.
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
    // A lambda lets original be const. If the ROM cannot be opened it gives an empty array, which
    // the comparison after the first run then shows as a difference.
    const QByteArray original = [&] {
        QFile file(rom);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QString link = folder.filePath(QStringLiteral("link.gb"));
    ASSERT_TRUE(QFile::link(rom, link));
    const QString pipe = folder.filePath(QStringLiteral("pipe.png"));
    // Nobody reads from this pipe, so a program that opened it for writing would block until
    // RunProgramAt's time limit. The mode 0600 lets the owner open it, so it is not refused merely
    // for lack of permission.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = folder.filePath(QStringLiteral("null.png")); // root only
    // On Linux makedev(1, 3) is the null device. Where the user may not create device nodes mknod
    // fails, haveDevice is false, and both the device row and the check after the loop are skipped
    // instead of failing.
    const bool haveDevice =
        mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    // Out is the output argument and Append the file that standard output is appended to. One row
    // sets Append: there the output is "-", and the ROM is reached through the shell's kind of
    // redirection and not by a name on the line.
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
        // Read again after each run, so the first failure carries the trace of the case that
        // changed the ROM.
        QFile file(rom);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), original);
    }
    // isFile is true for regular files only, so it would turn true if the program had put a
    // picture in the pipe's place. The stat below asks the same of the device.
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
    // The literal is split after \xE9 because a hex escape takes in every hex digit that follows:
    // written in one piece, the d of "d.gb" would become part of the escape. The byte E9 followed
    // by an ASCII letter is not valid UTF-8.
    const QByteArray native = QFile::encodeName(folder.path()) + "/r\xE9"
                                                                 "d.gb";
    // The C function takes both names as bytes, while QFile would need the new one as a QString.
    ASSERT_EQ(rename(QFile::encodeName(rom).constData(), native.constData()), 0);
    // QProcess takes arguments as text: the bytes are made by the shell.
    const QByteArray script = "exec '" TESSARY_PROGRAM "' --export-map 0 \"$(printf '" +
                              QFile::encodeName(folder.path()) + "/p\\351.png')\" \"$(printf '" +
                              QFile::encodeName(folder.path()) + "/r\\351d.gb')\"";
    // In the script \\351 reaches the shell as \351, which printf turns into the byte 3 * 64 + 5 *
    // 8 + 1 = 233, or 0xE9. exec replaces the shell by the program, so the exit code below is the
    // program's own.
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {"-c", QString::fromLatin1(script)});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    const QByteArray picture = QFile::encodeName(folder.path()) + "/p\xE9.png";
    struct stat st {};
    // stat takes the name as bytes, as rename did. st was zeroed above, so if the picture is
    // missing the size check fails as well.
    EXPECT_EQ(stat(picture.constData(), &st), 0);
    EXPECT_GT(st.st_size, 0);
    // QTemporaryDir cannot remove names it cannot decode.
    std::filesystem::remove(native.constData());
    std::filesystem::remove(picture.constData());
}

// The output is parsed, so the test depends on keys and values and not on layout. Text that is no
// JSON gives an empty object, whose missing numbers read as 0: "map" alone would still pass then,
// but the name, the sizes and the connections would not.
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

// Whatever is wrong with the line, display or not: one line naming the fault
// and the help, and status 2; nothing is written.
TEST_F(CommandLine, AWrongLineIsOneLineAndStatusTwo) {
    const QString out = folder.filePath(QStringLiteral("x.png"));
    // The rows cover unknown options, too few or too many words, two commands at once, names and
    // numbers that fit no map or tileset, and --output without a command that takes it. 300 is
    // above the highest map number, 255, and 24 is one above the last tileset. The beta must
    // refuse even a well-formed --export-map line, since it has no such command.
    const struct {
        const char* program;
        QStringList arguments;
        const char* said;
    } cases[] = {
        {TESSARY_PROGRAM, {"--bogus"}, "bogus"},
        {TESSARY_PROGRAM, {"-bogus", rom}, "bogus"},
        {TESSARY_PROGRAM, {rom, rom}, "one FILE"},
        {TESSARY_PROGRAM, {"--export-map"}, "--export-map"},
        {TESSARY_PROGRAM, {"--export-map", "0", out}, "--export-map MAP OUT.png FILE"},
        {TESSARY_PROGRAM, {"--export-map", "0", out, rom, rom}, "--export-map MAP OUT.png FILE"},
        {TESSARY_PROGRAM, {"--info", "0"}, "--info MAP FILE"},
        {TESSARY_PROGRAM, {"--info", "0", "--export-map", "0", out, rom}, "together"},
        {TESSARY_PROGRAM, {"--export-region", "No Such Town", out, rom}, "names no map"},
        {TESSARY_PROGRAM, {"--export-map", "No Such Town", out, rom}, "names no map"},
        {TESSARY_PROGRAM, {"--info", "300", rom}, "names no map"},
        {TESSARY_PROGRAM, {"--export-tiles", "24", out, rom}, "names no tileset"},
        {TESSARY_PROGRAM, {"--import-tiles", "x", out, rom}, "names no tileset"},
        {TESSARY_PROGRAM, {"--import-tiles", "0", out}, "--import-tiles TILESET IN.png FILE"},
        {TESSARY_PROGRAM, {"--export-map", "0", out, rom, "--output", rom}, "--output goes with"},
        {TESSARY_PROGRAM, {"--output", rom, rom}, "--output goes with"},
        {TESSARY_BETA_PROGRAM, {"--bogus"}, "bogus"},
        {TESSARY_BETA_PROGRAM, {rom, rom}, "one FILE"},
        {TESSARY_BETA_PROGRAM, {"--export-map", "0", out, rom}, "export-map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const TRun run = RunProgramAt(c.program, c.arguments);
        EXPECT_EQ(run.Status, ExitUsage) << run.Err.toStdString();
        // SkipEmptyParts drops the empty piece behind the final newline, so "text\n" counts as one
        // line.
        const QStringList lines = run.Err.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << run.Err.toStdString();
        // The name comes from the path that was run, so the same check serves both programs.
        EXPECT_TRUE(lines[0].startsWith(QFileInfo(c.program).fileName() + ": "));
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.said)));
        EXPECT_TRUE(lines[0].contains("--help"));
        EXPECT_TRUE(run.Out.isEmpty());
        EXPECT_FALSE(QFile::exists(out));
    }
}

// The words of the usage lines, explained under "Arguments:", and every
// option of the table under "Options:", for both programs.
TEST(CommandLineHelp, ExplainsEveryArgumentAndOption) {
    const struct {
        const char* program;
        const TCommandLine& line;
    } programs[] = {{TESSARY_PROGRAM, FullCommandLine()},
                    {TESSARY_BETA_PROGRAM, BetaCommandLine()}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        const TRun help = RunProgramAt(p.program, {QStringLiteral("--help")});
        ASSERT_EQ(help.Status, 0);
        // The expected text is built in this process from the same table, so a gap in the table
        // would be in both texts. The checks below therefore look at the content itself.
        EXPECT_EQ(help.Out, CommandLineHelp(p.line));
        // The first section takes what follows the heading, the second cuts it at the first blank
        // line, which leaves one paragraph. If the heading is missing the result is empty and the
        // checks on the words fail.
        const QString arguments = help.Out.section(QStringLiteral("Arguments:\n"), 1)
                                      .section(QStringLiteral("\n\n"), 0, 0);
        const QString options =
            help.Out.section(QStringLiteral("Options:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
        // The words of the usage lines other than the program and its options:
        // FILE, MAP, OUT.png.
        QStringList words;
        // The usage lines stand at the top of the help, so the first line that begins otherwise
        // ends the search.
        for (const QString& line : help.Out.split('\n')) {
            if (!line.startsWith("Usage: ") && !line.startsWith("  or:  "))
                break;
            // Both prefixes are 7 characters long. mid(7) removes them and mid(1) removes the
            // program's name, so a line such as "Usage: tessary --info MAP FILE" gives --info, MAP
            // and FILE. Brackets come off before the test for a dash, so "[--output" is still seen
            // as an option and left out.
            for (QString word : line.mid(7).split(' ', Qt::SkipEmptyParts).mid(1)) {
                word.remove('[').remove(']');
                if (word != "|" && !word.startsWith('-'))
                    words << word;
            }
        }
        // If no usage line were recognised, words would be empty and the loop below would check
        // nothing.
        ASSERT_TRUE(words.contains("FILE"));
        for (const QString& word : words) {
            // An explained word stands at the start of a line behind two spaces, with one or more
            // spaces and some text after it. It is escaped because the dot in OUT.png would match
            // any character, and MultilineOption lets ^ match at each line.
            const QRegularExpression explained(
                QStringLiteral("^  %1 +\\S").arg(QRegularExpression::escape(word)),
                QRegularExpression::MultilineOption);
            EXPECT_TRUE(arguments.contains(explained)) << word.toStdString() << "\n"
                                                       << arguments.toStdString();
        }
        // Names holds the option's names without their dashes. Only the first is looked for, so
        // another name missing from the help goes unnoticed here.
        for (const TCommandLineOption& option : p.line.Options)
            EXPECT_TRUE(options.contains("--" + option.Names.first()))
                << option.Names.first().toStdString();
        for (const char* always : {"--help", "--version"})
            EXPECT_TRUE(options.contains(always));
        EXPECT_TRUE(help.Out.contains("Exit status:"));

        const TRun version = RunProgramAt(p.program, {QStringLiteral("--version")});
        EXPECT_EQ(version.Status, 0);
        // The whole line is compared, so a change of version number has to be made here too.
        EXPECT_EQ(version.Out, QFileInfo(p.program).fileName() + " 2.0\n");
    }
}

// The tiles go out as a picture and come back: unchanged, the file keeps
// every byte; with a pixel painted, exactly that tile's bytes change; the
// --output file takes the result and FILE stays as it was.
struct TilesCommandLine : CommandLine {
    // The one picture both commands share: Export writes it, a test may paint on it, and Import
    // reads it back. Import therefore needs an Export, or a picture saved by the test, before it.
    QString picture = folder.filePath(QStringLiteral("tiles.png"));
    QString output = folder.filePath(QStringLiteral("out.gb"));

    TRun Export(const QString& tileset, const QString& file) {
        return RunTessary({QStringLiteral("--export-tiles"), tileset, picture, file});
    }
    // The import is into tileset 0 whatever was exported. The words in more come after FILE, which
    // is where --output and its name go.
    TRun Import(const QString& file, const QStringList& more = {}) {
        return RunTessary(
            QStringList{QStringLiteral("--import-tiles"), QStringLiteral("0"), picture, file} +
            more);
    }
};

TEST_F(TilesCommandLine, ExportThenImportLeavesTheFileByteIdentical) {
    const QString demo = folder.filePath(QStringLiteral("demo.gb"));
    // The import below writes into the file it is given, so it works on a copy and the demo ROM
    // itself stays as it is for other tests.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSARY_DEMO_ROM), demo));
    for (const QString& file : {rom, demo}) {
        SCOPED_TRACE(file.toStdString());
        const std::vector<uint8_t> before = ReadFile(file);
        const TRun out = Export(QStringLiteral("$00"), file);
        ASSERT_EQ(out.Status, 0) << out.Err.toStdString();
        const QImage read(picture);
        // 128 by 48 pixels are 16 by 6 tiles of 8 pixels, places for tiles 0 to 95.
        EXPECT_EQ(read.size(), QSize(128, 48));
        EXPECT_EQ(read.colorCount(), 4);
        EXPECT_EQ(read.color(0), qRgb(255, 255, 255));

        // First the import goes into FILE, then into output. Both must equal the bytes from
        // before, so an import that changes no tile may not touch the header's checksum either. In
        // the second round output already exists and has to be replaced by the demo's bytes.
        const TRun over = Import(file);
        EXPECT_EQ(over.Status, 0) << over.Err.toStdString();
        EXPECT_EQ(ReadFile(file), before);
        const TRun aside = Import(file, {QStringLiteral("--output"), output});
        EXPECT_EQ(aside.Status, 0) << aside.Err.toStdString();
        EXPECT_EQ(ReadFile(output), before);
    }
}

TEST_F(TilesCommandLine, APaintedPixelChangesExactlyItsTilesBytes) {
    ASSERT_EQ(Export(QStringLiteral("0"), rom).Status, 0);
    QImage painted(picture);
    // Tile 37 is in column 37 % 16 = 5 and row 37 / 16 = 2 of the picture. Its pixel in column 6,
    // row 4 is at x = 40 + 6 = 46, y = 16 + 4 = 20.
    const int tile = 37, x = 8 * (37 % 16) + 6, y = 8 * (37 / 16) + 4;
    painted = painted.convertToFormat(QImage::Format_RGB32); // as a paint program may save it
    const int shade = NearestShade(painted.pixel(x, y));
    // Shades run from 0 to 3 and 3 - shade never equals shade, so the pixel changes whatever it
    // was before.
    painted.setPixel(x, y, PictureShades[size_t(3 - shade)]);
    ASSERT_TRUE(painted.save(picture));

    const std::vector<uint8_t> before = ReadFile(rom);
    const TRun run = Import(rom, {QStringLiteral("--output"), output});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(ReadFile(rom), before); // FILE left alone
    const std::vector<uint8_t> after = ReadFile(output);
    ASSERT_EQ(after.size(), before.size());
    // Offsets 0x14E and 0x14F are the header's global checksum. They are left out of the list and
    // checked on their own below, so that changed holds just what the import did to the graphics.
    std::vector<size_t> changed;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i] && i != 0x14E && i != 0x14F)
            changed.push_back(i);
    EXPECT_EQ(after, WithGlobalChecksum(after)); // the header's checksum follows the edit
    // Row 4's two bytes of tile 37 of the graphics at $4000: a shade and its
    // opposite differ in both planes, at the bit of column 6.
    const size_t row = 0x4000 + 16 * tile + 2 * 4;
    // For tile 37 and row 4 the offset is 0x4000 + 592 + 8 = 0x4258, so 0x4258 and 0x4259 are the
    // two that may differ.
    EXPECT_EQ(changed, (std::vector<size_t>{row, row + 1}));
    // The leftmost pixel of a row is in bit 7, so column 6 is bit 1, and 0x80 >> 6 = 0x02 is the
    // only bit that may change.
    EXPECT_EQ(after[row] ^ before[row], 0x80 >> 6);
    EXPECT_TRUE(run.Out.contains("2 bytes")) << run.Out.toStdString();
    EXPECT_FALSE(run.Out.contains("also used")) << run.Out.toStdString();

    // Without --output the same lands in FILE.
    ASSERT_EQ(Import(rom).Status, 0);
    // Until this import rom held its old bytes, so the same picture has to give the same result
    // that it gave in output.
    EXPECT_EQ(ReadFile(rom), after);

    // Tileset 4 reads the same graphics: the import says they changed there.
    TRomBuilder shared = ConnectedRom();
    shared.PutTilesetHeader(4, 1, 0x6000, 0x4000);
    // Saving the builder's ROM brings back the unpainted tiles. On the file as just imported, the
    // picture would change nothing and there would be nothing to tell. Sharing is reported on
    // standard output and the run still ends with 0.
    ASSERT_TRUE(shared.Save(rom));
    const TRun both = Import(rom);
    ASSERT_EQ(both.Status, 0) << both.Err.toStdString();
    EXPECT_TRUE(both.Out.contains(
        "The tiles of tileset 0 are also used by tileset 4: they changed there too.\n"))
        << both.Out.toStdString();
}

TEST_F(TilesCommandLine, RefusalsSayWhyAndWriteNothing) {
    // Tileset 0 holds 60 tiles here, its blockset right behind them.
    TRomBuilder built = ConnectedRom();
    // 60 tiles of 16 bytes take 960 bytes, so the blockset starts at 0x4000 + 0x3C0 = 0x43C0 and
    // the graphics end there.
    built.PutTilesetHeader(0, 1, 0x4000 + 16 * 60, 0x4000);
    ASSERT_TRUE(built.Save(rom));
    ASSERT_EQ(Export(QStringLiteral("0"), rom).Status, 0);
    QImage past(picture);
    // Tile 70 is behind the last one, 59. Its place is column 6, row 4 of the picture, which is
    // pixel (48, 32).
    const QPoint at(8 * (70 % 16), 8 * (70 / 16));
    // The picture is indexed, so setPixel takes a palette index here, and (i + 1) % 4 differs from
    // i for each of the four.
    past.setPixel(at, (past.pixelIndex(at) + 1) % 4);
    ASSERT_TRUE(past.save(picture));
    const QString small = folder.filePath(QStringLiteral("small.png"));
    // The right width but one pixel row short of 48, so the size is the first thing wrong with it.
    // The message must state the size that was found.
    ASSERT_TRUE(past.copy(0, 0, 128, 47).save(small));

    const struct {
        QStringList Arguments;
        const char* Said;
    } cases[] = {
        {{"--import-tiles", "0", picture, rom}, "past the end of tileset 0's graphics"},
        {{"--import-tiles", "0", small, rom}, "128 \u00d7 47"},
        {{"--import-tiles", "0", folder.filePath("none.png"), rom}, "none.png"},
        {{"--export-tiles", "0", folder.filePath("no/folder/x.png"), rom}, "x.png"},
        {{"--import-tiles", "0", picture, folder.filePath("missing.gb")}, "missing.gb"},
    };
    const std::vector<uint8_t> before = ReadFile(rom);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        const TRun run = RunTessary(c.Arguments);
        EXPECT_EQ(run.Status, ExitFailed);
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Said))) << run.Err.toStdString();
        EXPECT_EQ(ReadFile(rom), before);
        EXPECT_FALSE(QFile::exists(output));
    }
    // A ROM that cannot be written: the import fails and says so.
    ASSERT_EQ(Export(QStringLiteral("0"), rom).Status, 0);
    // The export above has replaced the painted picture by one that fits, so the missing folder of
    // the output is all that is wrong with this line.
    const TRun unwritable = Import(rom, {QStringLiteral("--output"), folder.filePath("no/x.gb")});
    EXPECT_EQ(unwritable.Status, ExitFailed);
    EXPECT_TRUE(unwritable.Err.contains("x.gb")) << unwritable.Err.toStdString();
}

// --apply on a copy of the demo ROM, whose maps have all that a resize touches.
struct Apply : ::testing::Test {
    QTemporaryDir folder;
    QString rom = folder.filePath(QStringLiteral("demo.gb"));
    QString changes = folder.filePath(QStringLiteral("changes.json"));
    // The ROM's bytes from before the run. Tests compare the file with them to show that it was
    // left alone, or that it did change.
    std::vector<uint8_t> demo;
    void SetUp() override {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSARY_DEMO_ROM), rom));
        demo = ReadFile(rom);
    }
    // Each call replaces the changes written before it, which the table of bad changes relies on.
    // The file is closed when the function returns, so the JSON is complete on disk before the
    // program is started.
    void Changes(const QByteArray& json) {
        QFile file(changes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }
    // Reads a map back with a separate --info run, so what --apply did is judged from the saved
    // file alone. If that run fails it is reported here, and the object returned is empty when
    // there is no JSON to parse.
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
    // The builder only carries the bytes. They come from demo, because the run above has already
    // changed the file itself.
    built.Bytes = demo;
    auto doc = DocumentOf(built);
    TDocumentView view(*doc);
    // The same JSON is applied in this process, to the same map. Width, height and fill block
    // together are expected to count as one edit.
    const TChangesApplied applied = ApplyMapChanges(*doc, view, 0, json, "Pallet Town");
    ASSERT_FALSE(applied.Refusal);
    EXPECT_EQ(applied.Edits, 1);
    RefreshGlobalChecksum(doc->Rom->Data(), FileHash(demo)); // as Save makes it right
    EXPECT_EQ(ReadFile(rom), doc->Rom->Data());
    // The comparison above would also hold if neither side had changed anything; this rules that
    // out.
    EXPECT_NE(ReadFile(rom), demo);
}

TEST_F(Apply, OutputLeavesTheFileAsItIs) {
    Changes(R"({"height": 12})");
    const QString out = folder.filePath(QStringLiteral("out.gb"));
    const TRun run = RunTessary({"--apply", "32", changes, rom, "--output", out});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(ReadFile(rom), demo);
    EXPECT_EQ(Info(out, "32").value("height").toInt(), 12);
    // The changes name the height only, so this checks that a key left out keeps the map's own
    // value.
    EXPECT_EQ(Info(out, "32").value("width").toInt(), 12);
}

TEST_F(Apply, InfosOwnOutputChangesNothing) {
    // What --info prints is handed to --apply as it stands. Every key it prints must therefore be
    // one that --apply accepts, and a value equal to the map's must count as no change. A key
    // added to --info alone would be refused as unknown and fail this test.
    const TRun info = RunTessary({"--info", "0", rom});
    ASSERT_EQ(info.Status, 0);
    Changes(info.Out.toUtf8());
    const TRun run = RunTessary({"--apply", "0", changes, rom});
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(ReadFile(rom), demo);
}

// The header's fields and the connections, mirrored on the neighbour.
TEST_F(Apply, HeaderFieldsAndConnections) {
    Changes(R"({"borderBlock": 3, "music": {"song": 119, "bank": 8},
                "connections": [{"direction": "north", "map": 12, "offset": 1},
                                {"direction": "east", "map": 14, "offset": 0}]})");
    const TRun run = RunTessary({"--apply", "0", changes, rom});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QJsonObject info = Info(rom);
    EXPECT_EQ(info.value("borderBlock").toInt(), 3);
    EXPECT_EQ(info.value("music").toObject(), (QJsonObject{{"song", 119}, {"bank", 8}}));
    // Arrays are compared in order, so --info has to list north before east. The order of keys
    // inside an object does not matter.
    EXPECT_EQ(info.value("connections").toArray(),
              (QJsonArray{QJsonObject{{"direction", "north"}, {"map", 12}, {"offset", 1}},
                          QJsonObject{{"direction", "east"}, {"map", 14}, {"offset", 0}}}));
    // The neighbour gets the opposite direction and the negated offset: north to map 12 shifted by
    // 1 becomes south to map 0 shifted by -1.
    EXPECT_EQ(Info(rom, "12").value("connections").toArray(),
              (QJsonArray{QJsonObject{{"direction", "south"}, {"map", 0}, {"offset", -1}}}));
    // The list given is the whole list and names no connection to map 32, so that map must be left
    // with none leading back.
    EXPECT_EQ(Info(rom, "32").value("connections").toArray(), QJsonArray());
}

// The lists given replace the map's; references they leave are told, and
// the changes are made.
TEST_F(Apply, EventListsReplaceTheMapsAndSayWhatTheyLeave) {
    const QByteArray json = R"({"warps": [], "signs": [{"x": 1, "y": 2, "text": 3}]})";
    Changes(json);
    const TRun run = RunTessary({"--apply", "0", changes, rom});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // A warp on another map still leads to a warp that the empty list removed. That is told on
    // standard error, but it is no refusal: the status is 0 and the changes are in the file.
    EXPECT_TRUE(run.Err.contains("warp 0 of Route 21, to warp 1")) << run.Err.toStdString();
    const QJsonObject info = Info(rom);
    const QJsonObject given = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(info.value("warps"), given.value("warps"));
    EXPECT_EQ(info.value("signs"), given.value("signs"));
    // The changes do not name the objects, so the map keeps the two it has.
    EXPECT_EQ(info.value("objects").toArray().size(), 2);
}

TEST_F(Apply, BadChangesAreRefusedAndTheFileStaysAsItWas) {
    // A single bad key refuses the whole set: in the row with fillBlock 256 the width is valid,
    // yet the file must not change. The row that is not JSON lacks its closing brace, since the
    // parenthesis there ends the raw string. The row with an output folder that does not exist has
    // good changes and fails only when the result is written.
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
        {R"({"warps": [{"x": 1, "map": 0, "warp": 0}]})", {}, "warp 0: it has no \"y\"."},
        {R"({"signs": [{"x": 1, "y": 1, "text": 2}]})",
         {},
         "sign 1's text id 2 would be taken for an object's"},
        {R"({"width": 14)", {}, "The changes are not JSON"},
        {R"([{"width": 14}])", {}, "The changes must be one JSON object"},
        {R"({"width": 14})", {"--output", "/no/such/folder/out.gb"}, "out.gb"},
        {R"({"music": [16, 2]})", {}, "\"music\" must be an object with \"song\" and \"bank\""},
        {R"({"connections": [{"direction": "north", "map": 12, "offset": 2}]})",
         {},
         "The south edge of Route 1 cannot lead back to Pallet Town shifted by -2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Json.toStdString());
        Changes(c.Json);
        const TRun run = RunTessary(QStringList{"--apply", "0", changes, rom} + c.Arguments);
        EXPECT_NE(run.Status, 0);
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Said))) << run.Err.toStdString();
        // The ROM is not copied afresh between rows, so each row also depends on those before it
        // having left the file alone.
        EXPECT_EQ(ReadFile(rom), demo);
    }
    const TRun missing = RunTessary({"--apply", "0", folder.filePath("none.json"), rom});
    EXPECT_NE(missing.Status, 0);
    EXPECT_TRUE(missing.Err.contains("none.json")) << missing.Err.toStdString();
    // --info writes no ROM, so --output has nothing to go with, even though it names a file that
    // exists.
    const TRun stray = RunTessary({"--info", "0", rom, "--output", rom});
    EXPECT_NE(stray.Status, 0);
    EXPECT_TRUE(stray.Err.contains("--output goes with")) << stray.Err.toStdString();
}

TEST(CommandLineMaps, NumbersHexAndNames) {
    // Plain digits are decimal, a $ starts hex digits in either case, and other text has to be a
    // map's name exactly as spelled: "Route 1" is 12 but "route 1" is no map. 256 is one too many,
    // and "12x" must not be read as 12.
    EXPECT_EQ(MapNumberOf("12"), 12);
    EXPECT_EQ(MapNumberOf("$0C"), 12);
    EXPECT_EQ(MapNumberOf("$ff"), 255);
    EXPECT_EQ(MapNumberOf("Route 1"), 12);
    for (const char* bad : {"", "$", "256", "-1", "route 1", "12x", "$G0"})
        EXPECT_FALSE(MapNumberOf(QString::fromLatin1(bad))) << bad;
    // Tileset numbers end at 23, which is $17 = 16 + 7, so 24 and $18 are refused. Names are not
    // accepted for tilesets, not even a map's.
    EXPECT_EQ(TilesetNumberOf("23"), 23);
    EXPECT_EQ(TilesetNumberOf("$17"), 23);
    for (const char* bad : {"", "$", "24", "-1", "5x", "$18", "Pallet Town"})
        EXPECT_FALSE(TilesetNumberOf(QString::fromLatin1(bad))) << bad;
}

// The window's file, for both programs, with Qt's own options around it.
TEST(CommandLineWindow, TheFileToOpen) {
    using K = decltype(TCommandLineRequest::Kind);
    // The first word is the program's own name, as in argv. -style takes the next word as its
    // value, so fusion is not the file, and after "--" a word with a leading dash is one. File is
    // expected to be filled for a window only. The same --info line is a command for the full
    // program and wrong for the beta.
    const struct {
        const TCommandLine& line;
        QStringList arguments;
        K kind;
        const char* file;
    } cases[] = {
        {FullCommandLine(), {"tessary", "red.gb"}, K::Window, "red.gb"},
        {FullCommandLine(), {"tessary"}, K::Window, ""},
        {FullCommandLine(),
         {"tessary", "-style", "fusion", "red.gb", "-reverse"},
         K::Window,
         "red.gb"},
        {FullCommandLine(),
         {"tessary", "--platform=offscreen", "--", "-red.gb"},
         K::Window,
         "-red.gb"},
        {FullCommandLine(), {"tessary", "--info", "1", "red.gb"}, K::Command, ""},
        {FullCommandLine(), {"tessary", "-h"}, K::Help, ""},
        {BetaCommandLine(), {"tessary_beta", "red.gb"}, K::Window, "red.gb"},
        {BetaCommandLine(), {"tessary_beta", "--version"}, K::Version, ""},
        {BetaCommandLine(), {"tessary_beta", "--info", "1", "red.gb"}, K::Wrong, ""},
        {BetaCommandLine(),
         {"tessary_beta", "--export-tiles", "0", "t.png", "red.gb"},
         K::Wrong,
         ""},
        {BetaCommandLine(),
         {"tessary_beta", "--import-tiles", "0", "t.png", "red.gb"},
         K::Wrong,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The line is only parsed, in this process, so no window opens and the files named need
        // not exist.
        const TCommandLineRequest request = ParseCommandLine(c.line, c.arguments);
        EXPECT_EQ(request.Kind, c.kind) << request.Message.toStdString();
        EXPECT_EQ(request.File, QString::fromUtf8(c.file));
    }
}

} // namespace
