#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct TEdition;

// The application's name, desktop entry and icon. It sets no display
// name of its own: Qt would append it to every window's and dialog's caption.
void SetUpApplication(const char* desktopFileName);

// Starts a program of the given edition: the application titled "Tessary",
// its main window, and the event loop until that window closes. fileToOpen,
// when given, names the file the arguments ask to open at start.
int RunProgram(int argc, char* argv[], const TEdition& edition, const char* desktopFileName,
               const std::function<QString(const QStringList& arguments)>& fileToOpen = {});
