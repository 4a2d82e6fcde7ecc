#pragma once

struct TEdition;
struct TCommandLine;

// The application's name, desktop entry and icon. It sets no display
// name of its own: Qt would append it to every window's and dialog's caption.
void SetUpApplication(const char* desktopFileName);

// Starts a program of the given edition as its command line asks: a command,
// the help or the version without a window, or else the application titled
// "Tessary" with its main window, a file named on the line opened as Open
// opens it, and the event loop until that window closes.
int RunProgram(int argc, char* argv[], const TEdition& edition, const char* desktopFileName,
               const TCommandLine& commandLine);
