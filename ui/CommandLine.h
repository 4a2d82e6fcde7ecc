#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The full program's command line:
//   tessary [FILE]                                 the window, with FILE opened as Open does
//   tessary --export-map MAP OUT.png FILE          the map's picture, without a window
//   tessary --export-region MAP OUT.png FILE       the region's picture, without a window
//   tessary --export-tiles TILESET OUT.png FILE    the tileset's tiles as a picture
//   tessary --import-tiles TILESET IN.png FILE [--output OUT]
//                                                  the picture's tiles into the tileset, saved
//   tessary --info MAP FILE                        the map's header and events as JSON
//   tessary --help, tessary --version
// MAP is a map number, decimal or "$"-hex, or a map's exact name.

// Whether these arguments (argv[1] on) ask for work without a window: an
// export, the map's description, the help or the version.
bool RunsWithoutWindow(int argc, char* argv[]);

// Does that work and returns the program's exit status: 0 once done; on
// failure the message is on standard error and the status is not 0.
int RunWithoutWindow(int argc, char* argv[]);

// The file to open at start, if the arguments name one (for the window).
QString FileToOpen(const QStringList& arguments);

// A tileset number of the game's table from "5" or "$05"; nothing for
// anything else.
std::optional<int> TilesetNumberOf(const QString& text);

// A map number from "12", "$0C" or "Pallet Town"; nothing for anything else.
std::optional<uint8_t> MapNumberOf(const QString& text);
