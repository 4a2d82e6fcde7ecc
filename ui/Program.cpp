#include "Program.h"

#include "About.h"
#include "MapEditor.h"
#include "ProgramStyle.h"

#include <QApplication>

int RunProgram(int argc, char* argv[], const TEdition& edition, const char* desktopFileName) {
    QApplication app(argc, argv);
    QApplication::setStyle(new TProgramStyle(QApplication::style()->name()));
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessary"));
    // Lets the desktop match the window to its launcher.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktopFileName));
    QApplication::setWindowIcon(ProgramIcon());
    TMapEditorForm form(edition);
    form.show();
    return app.exec();
}
