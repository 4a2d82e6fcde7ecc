#include "CommandLine.h"

#include "MapNames.h"
#include "data/MapChanges.h"
#include "data/MapInfo.h"
#include "data/MapLoad.h"
#include "data/MapPicture.h"
#include "data/RegionPicture.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>

#include <cstdio>
#include <cstring>

namespace {

const char* const Headless[] = {"--export-map", "--export-region", "--info",    "--apply", "--help",
                                "-h",           "--help-all",      "--version", "-v"};

struct TOptions {
    QCommandLineOption ExportMap{QStringLiteral("export-map"),
                                 QStringLiteral("Write the picture of map MAP of FILE to OUT.png, "
                                                "as the map tab draws it, without a window."),
                                 QStringLiteral("MAP")};
    QCommandLineOption ExportRegion{
        QStringLiteral("export-region"),
        QStringLiteral("Write the picture of map MAP of FILE and of every map its connections "
                       "reach to OUT.png, without a window."),
        QStringLiteral("MAP")};
    QCommandLineOption Info{QStringLiteral("info"),
                            QStringLiteral("Print map MAP of FILE, its header, connections and "
                                           "events, as JSON."),
                            QStringLiteral("MAP")};
    QCommandLineOption Apply{QStringLiteral("apply"),
                             QStringLiteral("Apply the changes CHANGES.json gives, in the shape "
                                            "--info prints (width, height, fillBlock), to map "
                                            "MAP of FILE, and save FILE (or OUT, with --output)."),
                             QStringLiteral("MAP")};
    QCommandLineOption Output{QStringLiteral("output"),
                              QStringLiteral("With --apply: write the changed ROM to OUT and "
                                             "leave FILE as it is."),
                              QStringLiteral("OUT")};
};

void SetUp(QCommandLineParser& parser, TOptions& options) {
    parser.setApplicationDescription(
        QStringLiteral("A map editor for Pok\u00e9mon Red and Blue. MAP is a map number, "
                       "decimal or $-hex, or a map's exact name."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(options.ExportMap);
    parser.addOption(options.ExportRegion);
    parser.addOption(options.Info);
    parser.addOption(options.Apply);
    parser.addOption(options.Output);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The ROM file to open."),
                                 QStringLiteral("[OUT.png] [FILE]"));
}

int Fail(const QString& message) {
    std::fprintf(stderr, "tessary: %s\n", qPrintable(message));
    return 1;
}

// The ROM file read into a document, as Open reads it.
std::optional<QString> Open(TEditorDocument& document, const QString& path) {
    document.Rom = std::make_unique<RomImage>();
    QString error;
    if (!document.Rom->LoadFromFile(path, &error))
        return error;
    TakeNewImage(document, path);
    return std::nullopt;
}

// What the window draws a picture with, without a window: no gridlines, every
// strip, and the face colour of the palette Qt gives a window.
TMapRenderOptions PictureOptions() {
    TMapRenderOptions options;
    options.Face = QGuiApplication::palette().color(QPalette::Window);
    return options;
}

int Export(bool region, uint8_t map, const QString& out, const QString& file) {
    TEditorDocument document;
    if (auto error = Open(document, file))
        return Fail(*error);
    if (auto refused = LoadMapData(document, map))
        return Fail(refused->Text);
    QImage picture;
    if (region) {
        const TRegionPicture made =
            RegionPicture(document, map, PictureOptions(), PictureOptions().Face);
        if (made.Refusal)
            return Fail(made.Refusal->Text);
        picture = made.Picture;
        const QString leftOut = LeftOutText(made.LeftOut, [](int m) { return MapName(m); });
        if (!leftOut.isEmpty())
            std::fprintf(stderr, "tessary: %s\n", qPrintable(leftOut)); // a note, not a failure
    } else {
        picture = MapPicture(document, PictureOptions());
        if (picture.isNull())
            return Fail(QStringLiteral("There is not enough memory for a picture of this map."));
    }
    QString error;
    if (!WritePng(picture, out, PicturePngLevel, &error))
        return Fail(error);
    return 0;
}

int Describe(uint8_t map, const QString& file) {
    TEditorDocument document;
    if (auto error = Open(document, file))
        return Fail(*error);
    QString error;
    const QByteArray json = MapInfoJson(document, map, MapName(map), &error);
    if (json.isEmpty())
        return Fail(error);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return 0;
}

// The largest changes file read: far more than any map's description needs.
constexpr qint64 MaxChangesFileSize = 16 << 20;

int Apply(uint8_t map, const QString& changesFile, const QString& file, const QString& output) {
    QFile changes(changesFile);
    if (!changes.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: %2").arg(changesFile, changes.errorString()));
    if (changes.size() > MaxChangesFileSize)
        return Fail(QStringLiteral("%1: a file of changes is at most %2.")
                        .arg(changesFile, ReadableSize(MaxChangesFileSize)));
    const QByteArray json = changes.readAll();
    TEditorDocument document;
    if (auto error = Open(document, file))
        return Fail(*error);
    TDocumentView view(document);
    const TChangesApplied applied =
        ApplyMapChanges(document, view, map, json, MapName(map), [](int m) { return MapName(m); });
    if (applied.Refusal)
        return Fail(*applied.Refusal);
    for (const QString& warning : applied.Warnings)
        std::fprintf(stderr, "tessary: %s\n", qPrintable(warning)); // notes, not failures
    QString error;
    if (!document.Rom->SaveToFile(output.isEmpty() ? file : output, &error))
        return Fail(error);
    return 0;
}

} // namespace

bool RunsWithoutWindow(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        for (const char* option : Headless)
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

int RunWithoutWindow(int argc, char* argv[]) {
    // Pictures need no display: Qt's offscreen platform unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tessary"));
    QGuiApplication::setApplicationVersion(QStringLiteral("2.0"));
    QCommandLineParser parser;
    TOptions options;
    SetUp(parser, options);
    parser.process(app); // --help and --version end here
    const QStringList positional = parser.positionalArguments();
    const auto map = [&](const QCommandLineOption& option) -> std::optional<uint8_t> {
        return MapNumberOf(parser.value(option));
    };
    const QCommandLineOption* chosen = nullptr;
    int given = 0;
    for (const QCommandLineOption* option :
         {&options.ExportMap, &options.ExportRegion, &options.Info, &options.Apply})
        if (parser.isSet(*option)) {
            chosen = option;
            ++given;
        }
    if (given != 1)
        return Fail(QStringLiteral("give one of --export-map, --export-region, --info and "
                                   "--apply (see --help)."));
    if (parser.isSet(options.Output) && chosen != &options.Apply)
        return Fail(QStringLiteral("--output goes with --apply only."));
    const std::optional<uint8_t> number = map(*chosen);
    if (!number)
        return Fail(QStringLiteral("\"%1\" names no map: give its number (12, $0C) or its exact "
                                   "name.")
                        .arg(parser.value(*chosen)));
    if (chosen == &options.Info) {
        if (positional.size() != 1)
            return Fail(QStringLiteral("--info MAP FILE: give the ROM file."));
        return Describe(*number, positional[0]);
    }
    if (chosen == &options.Apply) {
        if (positional.size() != 2)
            return Fail(QStringLiteral("--apply MAP CHANGES.json FILE: give the file of changes "
                                       "and the ROM file."));
        return Apply(*number, positional[0], positional[1], parser.value(options.Output));
    }
    if (positional.size() != 2)
        return Fail(
            QStringLiteral("--%1 MAP OUT.png FILE: give the picture's file and the ROM file.")
                .arg(chosen->names().first()));
    return Export(chosen == &options.ExportRegion, *number, positional[0], positional[1]);
}

QString FileToOpen(const QStringList& arguments) {
    QCommandLineParser parser;
    TOptions options;
    SetUp(parser, options);
    parser.parse(arguments);
    const QStringList positional = parser.positionalArguments();
    return positional.isEmpty() ? QString() : positional.first();
}

std::optional<uint8_t> MapNumberOf(const QString& text) {
    bool ok = false;
    const int number =
        text.startsWith(QLatin1Char('$')) ? text.mid(1).toInt(&ok, 16) : text.toInt(&ok, 10);
    if (ok && !text.isEmpty() && text != QLatin1String("$"))
        return number >= 0 && number < 256 ? std::optional<uint8_t>(uint8_t(number)) : std::nullopt;
    for (int m = 0; m < MapNameCount; ++m)
        if (MapName(m) == text && !text.isEmpty())
            return uint8_t(m);
    return std::nullopt;
}
