#pragma once

#include "rom/SafeFile.h"

#include <QString>

#include <optional>

class TEditorDocument;

// What the command line writes, written as the window writes it.

// Where a command writes what it makes (produce writes its bytes): "-" is standard output (but not
// a terminal, nor the input file itself); any other name is written as every file is
// (WriteFileSafely), and never over input, the ROM file being read. The message to print when it
// fails, or nothing once written.
std::optional<QString> WriteCommandOutput(const QString& out, const TFileProducer& produce,
                                          const QString& input);

// The document's image written back to its file (or to target, another
// file) as the window's Save and Save As write it: the global checksum made
// right when the image differs from the file as read, and nothing written
// over the file when another program has changed it since it was read. The
// message to print when it fails, or nothing once saved.
std::optional<QString> SaveRomFile(TEditorDocument& document, const QString& target = {});
