/*
 * Does editor work on a ROM file from the command line, without a window. One table ties each
 * command to the check of its value and to the function that runs it; the functions read their
 * operands by position, in the order the row lists them. A run loads FILE into a document of its
 * own, works on it through the data functions and writes its picture, JSON or changed ROM late, so
 * a refusal on the way returns before that output exists. Where a step returns an optional text,
 * an empty one means success and a text ends the run through CommandLineFailure.
 */
#include "FullCommandLine.h"

#include "CommandOutput.h"
#include "MapNames.h"
#include "data/MapChanges.h"
#include "data/MapInfo.h"
#include "data/MapLoad.h"
#include "data/MapPicture.h"
#include "data/RegionPicture.h"
#include "data/TilesPicture.h"
#include "data/TilesetLayout.h"
#include "rom/FileName.h"
#include "rom/SafeFile.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>

#include <cstdio>

#include <unistd.h>

namespace {

// The ROM file read into a document, as Open reads it.
std::optional<QString> Open(TEditorDocument& document, const QString& path) {
    // The image must exist before LoadFromFile can fill it; the document owns it from here on.
    document.Rom = std::make_unique<RomImage>();
    QString error;
    TFileStamp stamp;
    // The result is the error, not a success flag: callers write "if (auto error = Open(...))" and
    // enter the branch on failure.
    if (!document.Rom->LoadFromFile(path, &error, &stamp))
        return error;
    // Reached with a whole image only. The stamp taken while reading goes along with the path, so
    // the document is tied to the file as it was read.
    TakeNewImage(document, path, stamp);
    return std::nullopt;
}

// What the window draws a picture with, without a window: no gridlines, every
// strip, and the face colour of the palette Qt gives a window.
TMapRenderOptions PictureOptions() {
    // Fields not set here keep the defaults of TMapRenderOptions; the face colour alone has to be
    // asked for, from the application's palette.
    TMapRenderOptions options;
    options.Face = QGuiApplication::palette().color(QPalette::Window);
    return options;
}

// The map a command's value names, checked before the command runs.
QString NamesNoMap(const QString& value) {
    // An empty string means the value is accepted; a text is the reason to refuse it. The test is
    // the same MapNumberOf the commands call later, so the two cannot disagree.
    return MapNumberOf(value) ? QString()
                              : QStringLiteral("\"%1\" names no map: give its number (12, $0C) "
                                               "or its exact name.")
                                    .arg(value);
}

// Serves both picture commands: region chooses between the map with all it connects to and the one
// map. Loading, writing and error reports are shared.
int Export(const TCommandLineCall& call, bool region) {
    // value() throws on an empty optional, so this line relies on the row's CheckValue having
    // turned away a value that names no map.
    const uint8_t map = MapNumberOf(call.Value).value(); // checked before
    const QString& out = call.Arguments[0];
    // Prints the text under the program's command line and gives back the exit code, so a step can
    // fail in one return statement.
    const auto fail = [&](const QString& text) { return CommandLineFailure(call.Line, text); };
    TEditorDocument document;
    if (auto error = Open(document, call.Arguments[1]))
        return fail(*error);
    // The map's data must be in the document before a picture is drawn; a map that cannot be
    // loaded ends the run here, for a region too.
    if (auto refused = LoadMapData(document, map))
        return fail(refused->Text);
    QImage picture;
    if (region) {
        const TRegionPicture made =
            RegionPicture(document, map, PictureOptions(), PictureOptions().Face, {}, true);
        // Tested before the picture is used, since a refusal comes in the same struct as the
        // picture it replaces.
        if (made.Refusal)
            return fail(made.Refusal->Text);
        picture = made.Picture;
        // A region may be drawn without some of its maps. They are named to the user, but the exit
        // code stays that of success because the result of CommandLineFailure is dropped.
        const QString leftOut = LeftOutText(made.LeftOut, [](int m) { return MapName(m); });
        if (!leftOut.isEmpty())
            CommandLineFailure(call.Line, leftOut); // a note, not a failure
    } else {
        // A single map reports failure by a null picture and carries no reason, hence the fixed
        // message about memory.
        picture = MapPictureForFile(document, PictureOptions());
        if (picture.isNull())
            return fail(QStringLiteral("There is not enough memory for a picture of this map."));
    }
    // The ROM's path is passed beside OUT so that the writer has both names to compare: the help
    // text promises that FILE itself is never written over.
    if (auto failed =
            WriteCommandOutput(out, PngProducer(picture, PicturePngLevel), call.Arguments[1]))
        return fail(*failed);
    return ExitDone;
}

// The same contract as NamesNoMap: empty accepts. The highest number in the message comes from
// TilesetCount, so it follows the limit TilesetNumberOf applies.
QString NamesNoTileset(const QString& value) {
    return TilesetNumberOf(value) ? QString()
                                  : QStringLiteral("\"%1\" names no tileset: give its number, 0 "
                                                   "to %2 (or $-hex).")
                                        .arg(value)
                                        .arg(TilesetCount - 1);
}

// Needs no map loaded, unlike Export: a tileset's graphics are found from its number through the
// tileset table.
int ExportTiles(const TCommandLineCall& call) {
    const int tileset = TilesetNumberOf(call.Value).value(); // checked before
    const auto fail = [&](const QString& text) { return CommandLineFailure(call.Line, text); };
    TEditorDocument document;
    if (auto error = Open(document, call.Arguments[1]))
        return fail(*error);
    // Must come before the offset below is looked up, because that lookup depends on the table
    // entry this call vets.
    if (auto refused = TilesetTableRefusal(document, tileset))
        return fail(*refused);
    const QImage picture =
        TilesPicture(*document.Rom, TilesetGraphicsOffset(document, uint8_t(tileset)));
    if (auto failed = WriteCommandOutput(call.Arguments[0], PngProducer(picture, DefaultPngLevel),
                                         call.Arguments[1]))
        return fail(*failed);
    return ExitDone;
}

// The picture's tiles go into the image, which is then saved as Save saves
// it: over FILE, or to the --output file with FILE left alone.
int ImportTiles(const TCommandLineCall& call) {
    // Relies on NamesNoTileset having accepted the value, as value() throws on an empty optional.
    const int tileset = TilesetNumberOf(call.Value).value(); // checked before
    const auto fail = [&](const QString& text) { return CommandLineFailure(call.Line, text); };
    const QString& file = call.Arguments[1];
    TEditorDocument document;
    if (auto error = Open(document, file))
        return fail(*error);
    QString error;
    const QImage picture = ReadTilesPicture(call.Arguments[0], &error);
    // A null image is the sign of failure; the reason is then in error.
    if (picture.isNull())
        return fail(error);
    // The import is worked out as a list of byte changes first. A refusal returns while neither
    // ApplyByteChanges nor SaveRomFile has run, so FILE keeps its bytes.
    const TTilesImport import = PlanTilesImport(document, tileset, picture);
    if (import.Refusal)
        return fail(*import.Refusal);
    ApplyByteChanges(document, import.Changes, true);
    // The parser gives an empty string when --output is absent, and the target is then FILE, the
    // file just read.
    const QString output = call.Parser.value(QStringLiteral("output"));
    const QString target = output.isEmpty() ? file : output;
    if (auto failed = SaveRomFile(document, target))
        return fail(*failed);
    // Printed after the save has succeeded, so the line never reports a write that failed. A
    // picture equal to the tileset is still saved and reported as "0 bytes"; one change reads "1
    // byte".
    std::printf("%d %s of tileset %d changed, written to %s\n", int(import.Changes.size()),
                import.Changes.size() == 1 ? "byte" : "bytes", tileset, qPrintable(target));
    // Tilesets can share graphics, so an import may alter others as well. The note is held back
    // when no byte changed, as nothing changed there either.
    const QString shared = SharedGraphicsText(document, uint8_t(tileset));
    if (!import.Changes.empty() && !shared.isEmpty())
        std::printf("%s: they changed there too.\n", qPrintable(shared));
    return ExitDone;
}

// Writes nothing to disk. Its row lists FILE as the sole operand, so the ROM is Arguments[0] here
// and not Arguments[1] as in the other commands.
int Describe(const TCommandLineCall& call) {
    const uint8_t map = MapNumberOf(call.Value).value(); // checked before
    TEditorDocument document;
    if (auto error = Open(document, call.Arguments[0]))
        return CommandLineFailure(call.Line, *error);
    QString error;
    const QByteArray json = MapInfoJson(document, map, MapName(map), &error);
    // Empty output stands for failure, with the reason in error; a JSON object is never empty
    // text, since it has at least its braces.
    if (json.isEmpty())
        return CommandLineFailure(call.Line, error);
    // Written by length, byte for byte, with nothing added after it, so redirected output is
    // exactly the JSON.
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return ExitDone;
}

// The largest file of changes read: far more than any map's description needs.
constexpr qint64 MaxChangesFileSize = 16 << 20;

// The changes go into the image as edits, all or none, and the image is then
// saved as Save saves it: over FILE, or to the --output file with FILE left
// alone. Nothing is written when any change is refused.
int Apply(const TCommandLineCall& call) {
    // Checks run from cheap to costly: the changes file is opened, measured and read before the
    // ROM is loaded, and the save comes after every change was accepted.
    const uint8_t map = MapNumberOf(call.Value).value(); // checked before
    const auto fail = [&](const QString& text) { return CommandLineFailure(call.Line, text); };
    const QString& changesFile = call.Arguments[0];
    const QString& file = call.Arguments[1];
    // A pipe or a device is never opened: either could keep the reader waiting.
    const auto cannotRead = [&](const QString& reason) {
        return fail(QStringLiteral("Cannot read the changes \"%1\". %2")
                        .arg(ShownPath(changesFile), reason));
    };
    QString reason;
    // From here the descriptor belongs to this function until QFile takes it over; a negative
    // value means there is none to close.
    const int fd = OpenRegularFile(changesFile, &reason);
    if (fd < 0)
        return cannotRead(reason);
    QFile changes;
    // With AutoCloseHandle a successful open hands the descriptor to QFile, which closes it when
    // destroyed. A failed open does not take it, so that branch has to close it by hand.
    if (!changes.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return cannotRead(changes.errorString());
    }
    // Measured before readAll so that an oversized file is not pulled into memory. The limit is 16
    // << 20 = 16,777,216 bytes, and a file of exactly that size is still read.
    if (changes.size() > MaxChangesFileSize)
        return cannotRead(QStringLiteral("A file of changes is at most %1.")
                              .arg(ReadableSize(MaxChangesFileSize)));
    const QByteArray json = changes.readAll();
    TEditorDocument document;
    if (auto error = Open(document, file))
        return fail(*error);
    TDocumentView view(document);
    // The edit functions work through a view as the window's do, so a plain one is made for this
    // run. Map names are handed in, both for this map and as a lookup for others.
    const TChangesApplied applied =
        ApplyMapChanges(document, view, map, json, MapName(map), [](int m) { return MapName(m); });
    if (applied.Refusal)
        return fail(*applied.Refusal);
    // Warnings are printed only for changes that were accepted, and the ROM is saved all the same.
    for (const QString& warning : applied.Warnings)
        CommandLineFailure(call.Line, warning); // a note, not a failure
    const QString output = call.Parser.value(QStringLiteral("output"));
    // The one place this command writes a ROM. An absent --output gives an empty string, which
    // selects FILE.
    if (auto failed = SaveRomFile(document, output.isEmpty() ? file : output))
        return fail(*failed);
    return ExitDone;
}

// These operand names are used both in the table's explanations and in its rows, so one constant
// keeps the two spellings equal. They are built during static initialisation: FullCommandLine must
// not be called from another file's static initialiser, which could run before them.
const QString File = QStringLiteral("FILE");
const QString Map = QStringLiteral("MAP");
const QString Out = QStringLiteral("OUT.png");
const QString Tileset = QStringLiteral("TILESET");
const QString In = QStringLiteral("IN.png");
const QString OutRom = QStringLiteral("OUT");
const QString Changes = QStringLiteral("CHANGES.json");

} // namespace

// One row per option; a command's row names the function that does it.
const TCommandLine& FullCommandLine() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The order in a row's Arguments is a contract with its function: {Out, File}
    // makes OUT Arguments[0] and FILE Arguments[1]. The "output" row has no function of its own;
    // ImportTiles and Apply read its value by that name, so renaming it means changing them too.
    static const TCommandLine line{
        .Program = QStringLiteral("tessary"),
        .Summary = QStringLiteral(
            "Tessary, a map editor for the Game Boy game Pok\u00e9mon Red/Blue. Without an "
            "option it opens its window, with FILE opened as File > Open... opens it; Qt's own "
            "options (-style, -platform ...) are taken too. The other options do their work "
            "on FILE without a window or a display, and change nothing in it but "
            "--import-tiles and --apply, which save it as File > Save does (or write OUT "
            "instead)."),
        .Arguments =
            {
                {File, QStringLiteral("A ROM file of the game: the file the window opens, or "
                                      "the file an option reads.")},
                {Map, QStringLiteral("A map of FILE: its number, decimal (12) or hexadecimal "
                                     "after a $ ($0C), or its exact name (\"Route 1\").")},
                {Out, QStringLiteral("The PNG picture an export writes; a file of that name is "
                                     "replaced as File > Save replaces a ROM, and - writes to "
                                     "standard output. FILE itself, a folder, a pipe or a "
                                     "device is never written over.")},
                {Tileset, QStringLiteral("A tileset of FILE: its number, 0 to 23, decimal or "
                                         "hexadecimal after a $.")},
                {In, QStringLiteral("A picture of a tileset's tiles as --export-tiles writes it: "
                                    "128 x 48 pixels, 16 tiles a row.")},
                {OutRom, QStringLiteral("The ROM file --import-tiles or --apply writes, FILE left "
                                        "as it is; a file of that name is replaced.")},
                {Changes, QStringLiteral("Changes to a map as a JSON object in the shape --info "
                                         "prints: warps, signs and objects (each list given "
                                         "whole, replacing the map's), width, height and "
                                         "fillBlock (the block of new cells, the border block "
                                         "unless given). Every other key --info prints must "
                                         "hold the map's value.")},
            },
        .Options =
            {
                {.Names = {QStringLiteral("export-map")},
                 .ValueName = Map,
                 .Arguments = {Out, File},
                 .Description = QStringLiteral("Write the picture of MAP, margin included, to "
                                               "OUT.png as the Map tab draws it at 1x."),
                 .Run = [](const TCommandLineCall& call) { return Export(call, false); },
                 .CheckValue = NamesNoMap,
                 .With = {}},
                {.Names = {QStringLiteral("export-region")},
                 .ValueName = Map,
                 .Arguments = {Out, File},
                 .Description = QStringLiteral(
                     "Write the picture of MAP and of every map its connections reach, laid "
                     "out as they join, to OUT.png."),
                 .Run = [](const TCommandLineCall& call) { return Export(call, true); },
                 .CheckValue = NamesNoMap,
                 .With = {}},
                {.Names = {QStringLiteral("export-tiles")},
                 .ValueName = Tileset,
                 .Arguments = {Out, File},
                 .Description = QStringLiteral(
                     "Write the 96 tiles of TILESET to OUT.png, 16 a row, as an indexed picture "
                     "of four greys whose colour 0 is the lightest shade."),
                 .Run = ExportTiles,
                 .CheckValue = NamesNoTileset,
                 .With = {}},
                {.Names = {QStringLiteral("import-tiles")},
                 .ValueName = Tileset,
                 .Arguments = {In, File},
                 .Description = QStringLiteral(
                     "Write the tiles of the picture IN.png into TILESET, each pixel the nearest "
                     "of the four shades, and save FILE. Only the bytes of tiles that differ "
                     "change; a picture of another size, or one that changes tiles past the "
                     "tileset's real end, is refused and nothing is written."),
                 .Run = ImportTiles,
                 .CheckValue = NamesNoTileset,
                 .With = {}},
                {.Names = {QStringLiteral("output")},
                 .ValueName = OutRom,
                 .Arguments = {},
                 .Description = QStringLiteral("With --import-tiles or --apply: write the ROM "
                                               "to OUT instead of FILE."),
                 .Run = nullptr,
                 .CheckValue = nullptr,
                 .With = {QStringLiteral("import-tiles"), QStringLiteral("apply")}},
                {.Names = {QStringLiteral("info")},
                 .ValueName = Map,
                 .Arguments = {File},
                 .Description = QStringLiteral("Print MAP's header, connections and events as "
                                               "JSON on standard output."),
                 .Run = Describe,
                 .CheckValue = NamesNoMap,
                 .With = {}},
                {.Names = {QStringLiteral("apply")},
                 .ValueName = Map,
                 .Arguments = {Changes, File},
                 .Description = QStringLiteral(
                     "Apply the changes CHANGES.json gives to MAP and save FILE. The map grows "
                     "and shrinks at the right and bottom, its data and its events moving into "
                     "free space of its bank as needed; a change that cannot be made is refused "
                     "with its reason and nothing is written."),
                 .Run = Apply,
                 .CheckValue = NamesNoMap,
                 .With = {}},
            },
    };
    return line;
}

// Takes "23" and "$17" alike, since hexadecimal 17 is 23. No tileset names are looked up, unlike
// in MapNumberOf.
std::optional<int> TilesetNumberOf(const QString& text) {
    bool ok = false;
    const int number =
        text.startsWith(QLatin1Char('$')) ? text.mid(1).toInt(&ok, 16) : text.toInt(&ok, 10);
    // toInt leaves ok false for text that is no number. The range test is needed as well, because
    // "-1" and "$-5" do parse, and the result is used as a table index.
    if (!ok || text.isEmpty() || text == QLatin1String("$") || number < 0 || number >= TilesetCount)
        return std::nullopt;
    return number;
}

// Reads the text as a number first and as a name second, so a text that parses as a number can
// never choose a map by name.
std::optional<uint8_t> MapNumberOf(const QString& text) {
    bool ok = false;
    const int number =
        text.startsWith(QLatin1Char('$')) ? text.mid(1).toInt(&ok, 16) : text.toInt(&ok, 10);
    // A number outside 0 to 255 ends here with nothing: "300" is not tried as a name, and the cast
    // to uint8_t cannot wrap it to 44.
    if (ok && !text.isEmpty() && text != QLatin1String("$"))
        return number >= 0 && number < 256 ? std::optional<uint8_t>(uint8_t(number)) : std::nullopt;
    // The comparison is exact, case included. Where several maps bear one name the lowest number
    // wins. Empty text is kept out because a map without a name would match it.
    for (int m = 0; m < MapNameCount; ++m)
        if (MapName(m) == text && !text.isEmpty())
            return uint8_t(m);
    return std::nullopt;
}
