/*
 * Sets the application's identity and runs it: RunCommandLine receives a callback that builds the
 * application and the main window, then runs the event loop.
 */
#include "Program.h"

#include "CommandLine.h"
#include "MapEditor.h"
#include "ProgramIcon.h"

#include <QApplication>
#include <QTimer>

void SetUpApplication(const char* desktopFileName) {
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setOrganizationName(QStringLiteral("Tessary"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARY_VERSION));
    // Lets the desktop match the window to its launcher.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktopFileName));
    QApplication::setWindowIcon(ProgramIcon());
}

int RunProgram(int argc, char* argv[], const TEdition& edition, const char* desktopFileName,
               const TCommandLine& commandLine) {
    return RunCommandLine(argc, argv, commandLine, [&](const QString& file) {
        QApplication app(argc, argv);
        SetUpApplication(desktopFileName);
        // Declared after app, so that the window is destroyed first; widgets must not outlive the
        // QApplication.
        TMapEditorForm form(edition);
        form.show();
        // The zero timer fires once the event loop runs, so the window is set up before the file
        // opens.
        if (!file.isEmpty())
            QTimer::singleShot(0, &form, [&form, file] { form.OpenPath(file); });
        return app.exec();
    });
}
