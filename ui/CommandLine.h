#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The full program's command line:
//   tessary [FILE]                                 the window, with FILE opened as Open does
//   tessary --export-map MAP OUT.png FILE          the map's picture, without a window
//                                                  (OUT.png "-": to standard output)
//   tessary --export-region MAP OUT.png FILE       the region's picture, without a window
//   tessary --info MAP FILE                        the map's header and events as JSON
//   tessary --help, tessary --version
// MAP is a map number, decimal or "$"-hex, or a map's exact name.

// Whether these arguments (argv[1] on) ask for work without a window: an
// export, the map's description, the help or the version.
bool RunsWithoutWindow(int argc, char* argv[]);

// Does that work and returns the program's exit status: 0 once done; on
// failure the message is on standard error and the status is not 0.
int RunWithoutWindow(int argc, char* argv[]);

class TEditorDocument;

// Where the command line writes what it makes: "-" is standard output (but
// not a terminal, nor the input file itself); any other name is written as
// every file is (WriteFileSafely), and never over input, the ROM file being
// read. The message to print when it fails, or nothing once written.
std::optional<QString> WriteCommandOutput(const QString& out, QByteArrayView bytes,
                                          const QString& input);

// The document's image written back to its file as the window's Save writes
// it: the global checksum made right when the image differs from the file as
// read, and nothing written when another program has changed the file since
// it was read. The message to print when it fails, or nothing once saved.
std::optional<QString> SaveRomFile(TEditorDocument& document);

// The file to open at start, if the arguments name one (for the window).
QString FileToOpen(const QStringList& arguments);

// A map number from "12", "$0C" or "Pallet Town"; nothing for anything else.
std::optional<uint8_t> MapNumberOf(const QString& text);
