#include "ui/About.h"
#include "ui/FullEdition.h"
#include "ui/MapEditor.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessary"));
    QApplication::setWindowIcon(ProgramIcon());
    TMapEditorForm form(FullEdition());
    form.show();
    return app.exec();
}
