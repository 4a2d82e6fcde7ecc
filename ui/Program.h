#pragma once

struct TEdition;

// Starts a program of the given edition: the application titled "Tessary",
// its main window, and the event loop until that window closes.
int RunProgram(int argc, char* argv[], const TEdition& edition, const char* desktopFileName);
