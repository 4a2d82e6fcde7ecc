#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The full program's command line:
//   tessary [FILE]                                 the window, with FILE opened as Open does
//   tessary --export-map MAP OUT.png FILE          the map's picture, without a window
//   tessary --export-region MAP OUT.png FILE       the region's picture, without a window
//   tessary --info MAP FILE                        the map's header and events as JSON
//   tessary --apply MAP CHANGES.json FILE [--output OUT]
//                                                  changes in --info's shape, saved
//   tessary --help, tessary --version
// MAP is a map number, decimal or "$"-hex, or a map's exact name.

// Whether these arguments (argv[1] on) ask for work without a window: an
// export, the map's description, changes to apply, the help or the version.
bool RunsWithoutWindow(int argc, char* argv[]);

// Does that work and returns the program's exit status: 0 once done; on
// failure the message is on standard error and the status is not 0.
int RunWithoutWindow(int argc, char* argv[]);

// The file to open at start, if the arguments name one (for the window).
QString FileToOpen(const QStringList& arguments);

// A map number from "12", "$0C" or "Pallet Town"; nothing for anything else.
std::optional<uint8_t> MapNumberOf(const QString& text);
