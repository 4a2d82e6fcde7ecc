#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QCommandLineParser;

// A program's command line, as a table both programs describe theirs with:
//   PROGRAM [FILE]                   the window, with FILE opened as File > Open... opens it
//   PROGRAM --COMMAND VALUE ARGS...  work done without a window (the full program's exports)
//   PROGRAM --help | --version
// Anything else (an unknown option, a missing value, too many or too few
// arguments) is one line on standard error and exit status 2, display or not.

// Exit statuses.
enum : int {
    ExitDone = 0,
    ExitFailed = 1, // the work could not be done; the reason is on standard error
    ExitUsage = 2,  // the command line itself was wrong
};

// What a command is run with: its option's value and its arguments, and
// the parsed line for any switch it reads.
struct TCommandLine;
struct TCommandLineCall {
    const TCommandLine& Line;
    const QCommandLineParser& Parser;
    QString Value;
    QStringList Arguments;
};

// One option. An option with Run is a command: the program does it without
// a window and ends with its status; a line gives one command at most. An
// option without Run is a switch that commands read from the parser.
struct TCommandLineOption {
    QStringList Names;     // {"export-map"}; a one-letter name is written -x
    QString ValueName;     // "MAP": the option takes a value; empty: it takes none
    QStringList Arguments; // a command's arguments after its value, in order: {"OUT.png", "FILE"}
    QString Description;
    std::function<int(const TCommandLineCall& call)> Run;
    // Says what is wrong with a value, before anything is started; empty: nothing.
    std::function<QString(const QString& value)> CheckValue;
    // A switch's commands (their first names): it goes with these alone, and
    // their usage lines show it in brackets; empty: with any command.
    QStringList With;
};

// A word of the usage lines, explained under "Arguments:" in the help.
struct TCommandLineArgument {
    QString Name; // "FILE", "MAP", "OUT.png"
    QString Description;
};

struct TCommandLine {
    QString Program; // "tessary"
    QString Summary; // the help's paragraph under the usage lines
    std::vector<TCommandLineArgument> Arguments;
    std::vector<TCommandLineOption> Options;
};

// What a line asks for, once parsed.
struct TCommandLineRequest {
    enum { Window, Command, Help, Version, Wrong } Kind = Window;
    QString File;                               // Window: the file to open; empty for none
    const TCommandLineOption* Chosen = nullptr; // Command
    QString Message;                            // Wrong: the one line that says why
};

// Parses the arguments (program name first), Qt's own options (-style,
// -platform ...) taken as the window's.
TCommandLineRequest ParseCommandLine(const TCommandLine& line, const QStringList& arguments);

// The help: usage lines, summary, the arguments, the options, exit statuses.
QString CommandLineHelp(const TCommandLine& line);

// Runs what the command line asks for: a command, the help or the version
// without a window or a display, or else window(file to open, or empty),
// whose status it returns.
int RunCommandLine(int argc, char* argv[], const TCommandLine& line,
                   const std::function<int(const QString& file)>& window);

// Writes "PROGRAM: text" as one line on standard error and returns status.
int CommandLineFailure(const TCommandLine& line, const QString& text, int status = ExitFailed);

// The beta's line: the window with a file, the help and the version.
const TCommandLine& BetaCommandLine();
