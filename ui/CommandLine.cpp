/*
 * Turns a program's argument list into one request and acts on it. A table of options describes
 * what the program accepts; the same table feeds the parser, the checks and the help text.
 * RunCommandLine parses first, then either prints an error, the help or the version, hands a file
 * name to the window callback, or sets up a Qt application and runs the chosen command. Requests
 * and running commands refer back into the table and the parser, so both must stay alive until the
 * command returns.
 */
#include "CommandLine.h"

#include "rom/FileName.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

namespace {

// The options Qt takes for itself when the window starts (QGuiApplication and
// QApplication, with the X11 platform's): they belong to the window, so the
// line is checked with them and they are left out of the help.
const char* const QtOptionsWithValue[] = {"platform",
                                          "platformpluginpath",
                                          "platformtheme",
                                          "plugin",
                                          "qwindowgeometry",
                                          "geometry",
                                          "qwindowtitle",
                                          "title",
                                          "qwindowicon",
                                          "icon",
                                          "session",
                                          "display",
                                          "name",
                                          "style",
                                          "stylesheet",
                                          "qmljsdebugger"};
// Kept apart from the list above because a switch takes no value: listed there, it would swallow
// the argument after it, such as FILE.
const char* const QtSwitches[] = {"reverse", "widgetcount", "testability",
                                  "nograb",  "dograb",      "sync"};

// This object and the next are both registered with the parser and queried afterwards, and the
// help text takes their descriptions from here.
const QCommandLineOption HelpOption({QStringLiteral("h"), QStringLiteral("help")},
                                    QStringLiteral("Show this help and end."));
const QCommandLineOption VersionOption({QStringLiteral("v"), QStringLiteral("version")},
                                       QStringLiteral("Show the program's version and end."));

// A one-letter name gets one dash and a longer one two: "h" gives "-h", "help" gives "--help".
QString Spelt(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// "--export-map MAP OUT.png FILE": an option as it is written, by its first
// name or all of them.
QString Usage(const TCommandLineOption& option, bool allNames = true) {
    QStringList words;
    // With allNames false, words is empty on the first pass alone, so just the first name is kept.
    for (const QString& name : option.Names)
        if (allNames || words.isEmpty())
            words << Spelt(name);
    QString usage = words.join(QStringLiteral(", "));
    if (!option.ValueName.isEmpty())
        usage += QLatin1Char(' ') + option.ValueName;
    for (const QString& argument : option.Arguments)
        usage += QLatin1Char(' ') + argument;
    return usage;
}

// Expects a fresh parser, since QCommandLineParser refuses a name it already has. For the same
// reason the order matters: help and version come first, then the table's options, then Qt's, and
// the earlier one keeps a shared name.
void SetUp(QCommandLineParser& parser, const TCommandLine& line) {
    // "-style fusion" as Qt writes its own options: one dash, a whole word.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(HelpOption);
    parser.addOption(VersionOption);
    // An empty ValueName makes the option a switch; otherwise it requires a value.
    for (const TCommandLineOption& option : line.Options)
        parser.addOption(QCommandLineOption(option.Names, option.Description, option.ValueName));
    for (const char* name : QtOptionsWithValue)
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* name : QtSwitches)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
}

// Begins with a space because it is appended to a finished sentence.
QString SeeHelp(const TCommandLine& line) {
    return QStringLiteral(" See '%1 --help'.").arg(line.Program);
}

TCommandLineRequest Wrong(const TCommandLine& line, const QString& why) {
    TCommandLineRequest request;
    request.Kind = TCommandLineRequest::Wrong;
    request.Message = why + SeeHelp(line);
    return request;
}

// The parser belongs to the caller because a command reads its values from it after this returns.
// The first problem found decides the message.
TCommandLineRequest Parse(const TCommandLine& line, const QStringList& arguments,
                          QCommandLineParser& parser) {
    SetUp(parser, line);
    // parse reports failure instead of ending the process, and needs no application object.
    // simplified folds line breaks in the error text into single spaces.
    if (!parser.parse(arguments))
        return Wrong(line, parser.errorText().simplified());
    TCommandLineRequest request;
    // Help and version win over the checks below, so "--help" with too many files still shows the
    // help. An unknown option has already failed above. Given both, help is chosen.
    if (parser.isSet(HelpOption) || parser.isSet(VersionOption)) {
        request.Kind =
            parser.isSet(HelpOption) ? TCommandLineRequest::Help : TCommandLineRequest::Version;
        return request;
    }
    const TCommandLineOption* chosen = nullptr;
    const TCommandLineOption* aSwitch = nullptr;
    // An option with Run is a command, one without is a switch that modifies a command. The walk
    // follows the table's order, not the order typed. A command given twice counts once, and value
    // returns its last value.
    for (const TCommandLineOption& option : line.Options) {
        if (!parser.isSet(option.Names.first()))
            continue;
        if (option.CheckValue)
            if (const QString wrong = option.CheckValue(parser.value(option.Names.first()));
                !wrong.isEmpty())
                return Wrong(line, wrong);
        // With several switches the last one in the table is remembered, which is enough for the
        // message that names it.
        if (!option.Run) {
            aSwitch = &option;
        } else if (chosen) {
            return Wrong(line, QStringLiteral("%1 and %2 cannot be given together.")
                                   .arg(Spelt(chosen->Names.first()), Spelt(option.Names.first())));
        } else {
            chosen = &option;
        }
    }
    // A second pass, because a switch may stand before its command in the table. With is compared
    // with the command's first name, so it must list first names, without dashes. An empty With
    // lets the switch go with any command.
    for (const TCommandLineOption& option : line.Options)
        if (!option.Run && !option.With.isEmpty() && chosen && parser.isSet(option.Names.first()) &&
            !option.With.contains(chosen->Names.first()))
            return Wrong(line, QStringLiteral("%1 goes with %2 only.")
                                   .arg(Spelt(option.Names.first()),
                                        Spelt(option.With.join(QStringLiteral(", --")))));
    const QStringList positional = parser.positionalArguments();
    if (!chosen) {
        if (aSwitch)
            return Wrong(
                line, QStringLiteral("%1 goes with a command.").arg(Spelt(aSwitch->Names.first())));
        if (positional.size() > 1)
            return Wrong(
                line,
                QStringLiteral("Give one FILE at most, not %1 arguments.").arg(positional.size()));
        // Kind stays as a new request has it. Without a positional argument value(0) gives an
        // empty string, so File is empty.
        request.File = positional.value(0);
        return request;
    }
    // The option's own value is not among the positional arguments. If MAP is the ValueName in
    // "--export-map MAP OUT.png FILE", exactly two must remain.
    if (positional.size() != chosen->Arguments.size())
        return Wrong(line,
                     QStringLiteral("Usage: %1 %2.").arg(line.Program, Usage(*chosen, false)));
    request.Kind = TCommandLineRequest::Command;
    // Points into line.Options, so the table must outlive the request and stay unchanged.
    request.Chosen = chosen;
    return request;
}

// Lines of at most `width` characters, the first after `first`, the others
// indented by `indent` spaces.
QString Wrapped(const QString& text, const QString& first, int indent, int width = 79) {
    QString out = first;
    int column = int(first.size());
    bool lineEmpty = true;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the space before the word. At column 77 a one-letter word ends at 79 and fits;
        // a two-letter word would reach 80 and moves down. A word longer than the line is not
        // split.
        if (!lineEmpty && column + 1 + word.size() > width) {
            out += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += int(word.size());
        lineEmpty = false;
    }
    return out + QLatin1Char('\n');
}

// "  NAME   description", the description in a column; a name too long for
// the column stands on a line of its own.
QString Table(const std::vector<std::pair<QString, QString>>& rows) {
    constexpr int Column = 24;
    QString out;
    for (const auto& [name, description] : rows) {
        const QString head = QStringLiteral("  ") + name;
        // Leaves at least two spaces between name and description: a name of 20 characters makes a
        // head of 22 and just fits, one of 21 goes on its own line.
        if (head.size() + 2 <= Column)
            out += Wrapped(description, head.leftJustified(Column), Column);
        else
            out += head + QLatin1Char('\n') +
                   Wrapped(description, QString(Column, QLatin1Char(' ')), Column);
    }
    return out;
}

} // namespace

// The parser ends here, so the caller learns which command was chosen but not its option values.
TCommandLineRequest ParseCommandLine(const TCommandLine& line, const QStringList& arguments) {
    QCommandLineParser parser;
    return Parse(line, arguments, parser);
}

QString CommandLineHelp(const TCommandLine& line) {
    QStringList usages{line.Program + QStringLiteral(" [FILE]")};
    for (const TCommandLineOption& option : line.Options) {
        if (!option.Run)
            continue;
        QString usage = line.Program + QLatin1Char(' ') + Usage(option, false);
        // Adds the switches that name this command in With. A switch with an empty With shows up
        // in the options table alone.
        for (const TCommandLineOption& aSwitch : line.Options)
            if (!aSwitch.Run && aSwitch.With.contains(option.Names.first()))
                usage += QStringLiteral(" [") + Usage(aSwitch, false) + QLatin1Char(']');
        usages << usage;
    }
    usages << line.Program + QStringLiteral(" --help | --version");
    // "or:" as GNU programs write further usage lines, which help2man knows.
    QString help = QStringLiteral("Usage: ") + usages.join(QStringLiteral("\n  or:  ")) +
                   QLatin1Char('\n') + Wrapped(line.Summary, QString(), 0);
    std::vector<std::pair<QString, QString>> arguments;
    for (const TCommandLineArgument& argument : line.Arguments)
        arguments.emplace_back(argument.Name, argument.Description);
    help += QStringLiteral("\nArguments:\n") + Table(arguments);
    std::vector<std::pair<QString, QString>> options;
    for (const TCommandLineOption& option : line.Options)
        options.emplace_back(Usage(option), option.Description);
    // Written out by hand, as these two are parser options and not entries of line.Options.
    options.emplace_back(QStringLiteral("-h, --help"), HelpOption.description());
    options.emplace_back(QStringLiteral("-v, --version"), VersionOption.description());
    help += QStringLiteral("\nOptions:\n") + Table(options);
    help += QStringLiteral("\nExit status:\n") +
            Table({{QStringLiteral("0"), QStringLiteral("Done.")},
                   {QStringLiteral("1"),
                    QStringLiteral("The work could not be done; standard error says why.")},
                   {QStringLiteral("2"), QStringLiteral("The command line was wrong.")}});
    return help;
}

// Returns the status it was given, so a caller can report and return in one statement.
int CommandLineFailure(const TCommandLine& line, const QString& text, int status) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(line.Program), qPrintable(text));
    return status;
}

int RunCommandLine(int argc, char* argv[], const TCommandLine& line,
                   const std::function<int(const QString& file)>& window) {
    // Each argument with its bytes: a file name need not be UTF-8.
    const QStringList arguments = ArgumentsAsPaths(argc, argv);
    QCommandLineParser parser;
    const TCommandLineRequest request = Parse(line, arguments, parser);
    // Each case but Command returns, so the code after the switch can rely on Chosen being set.
    switch (request.Kind) {
    case TCommandLineRequest::Wrong:
        return CommandLineFailure(line, request.Message, ExitUsage);
    case TCommandLineRequest::Help:
        std::fputs(qPrintable(CommandLineHelp(line)), stdout);
        return ExitDone;
    case TCommandLineRequest::Version:
        std::printf("%s %s\n", qPrintable(line.Program), TESSARY_VERSION);
        return ExitDone;
    case TCommandLineRequest::Window:
        // No application object has been created here yet, and the callback's result becomes the
        // exit status.
        return window(request.File);
    case TCommandLineRequest::Command:
        break;
    }
    // Pictures need no display: Qt's offscreen platform unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform in this constructor, so the variable must be set before it. Qt also
    // removes its own options from argv, which does not affect arguments, copied earlier.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tessary"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TESSARY_VERSION));
    const TCommandLineOption& chosen = *request.Chosen;
    // Runs while app and parser are still alive. For a command that takes no value, the third item
    // is an empty string.
    return chosen.Run(
        {line, parser, parser.value(chosen.Names.first()), parser.positionalArguments()});
}

// Built on the first call and kept until the program ends, so references to it stay valid. With no
// options of its own, a parsed line cannot yield a command.
const TCommandLine& BetaCommandLine() {
    static const TCommandLine line{
        .Program = QStringLiteral("tessary_beta"),
        .Summary = QStringLiteral(
            "The reduced beta build of Tessary, a map editor for the Game Boy game "
            "Pok\u00e9mon Red/Blue: it opens a ROM file, shows and paints its maps and "
            "writes nothing back. Qt's own options (-style, -platform ...) are taken too."),
        .Arguments = {{QStringLiteral("FILE"),
                       QStringLiteral("A ROM file, opened in the window as File > Open... opens "
                                      "it; no map is shown until one is chosen.")}},
        .Options = {},
    };
    return line;
}
