#include "Program.h"

#include "MapEditor.h"
#include "ProgramIcon.h"
#include "rom/FileName.h"

#include <QApplication>
#include <QTimer>

void SetUpApplication(const char* desktopFileName) {
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setOrganizationName(QStringLiteral("Tessary"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));
    // Lets the desktop match the window to its launcher.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktopFileName));
    QApplication::setWindowIcon(ProgramIcon());
}

int RunProgram(int argc, char* argv[], const TEdition& edition, const char* desktopFileName,
               const std::function<QString(const QStringList&)>& fileToOpen) {
    QApplication app(argc, argv);
    SetUpApplication(desktopFileName);
    TMapEditorForm form(edition);
    form.show();
    // Qt has taken its own options (-style, -platform ...) from argv; the
    // rest keep their bytes, which Qt's own list would not.
    if (fileToOpen)
        if (const QString file = fileToOpen(ArgumentsAsPaths(argc, argv)); !file.isEmpty())
            QTimer::singleShot(0, &form, [&form, file] { form.OpenPath(file); });
    return app.exec();
}
