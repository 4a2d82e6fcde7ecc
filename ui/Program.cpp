#include "Program.h"

#include "MapEditor.h"
#include "ProgramIcon.h"

#include <QApplication>

void SetUpApplication(const char* desktopFileName) {
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    // Lets the desktop match the window to its launcher.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktopFileName));
    QApplication::setWindowIcon(ProgramIcon());
}

int RunProgram(int argc, char* argv[], const TEdition& edition, const char* desktopFileName) {
    QApplication app(argc, argv);
    SetUpApplication(desktopFileName);
    TMapEditorForm form(edition);
    form.show();
    return app.exec();
}
