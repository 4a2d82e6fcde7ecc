// Renders the editor on a ROM without a screen, as the README shows it:
//   tessary_screenshot build/demo.gb docs/screenshot.png [MAP]
// It opens the ROM through File > Open with the file dialog answered, then
// chooses map MAP from the list when one is given, points at map
// block (4, 6), and saves a picture of the window.
#include "ui/FullEdition.h"
#include "ui/MapCanvas.h"
#include "ui/MapEditor.h"
#include "ui/ProgramIcon.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s ROM PICTURE [MAP]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setWindowIcon(ProgramIcon());
    const QString rom = QString::fromLocal8Bit(argv[1]), picture = QString::fromLocal8Bit(argv[2]);

    // Nothing modal may wait for a user: every message fails the run.
    bool failed = false;
    const auto report = [&failed](QWidget*, const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        failed = true;
    };
    TDialogs dialogs = QtDialogs();
    dialogs.OpenFile = [rom](QWidget*, const QString&, const QString&) { return rom; };
    dialogs.Warning = report;
    dialogs.Error = report;
    dialogs.Question = [&](QWidget* parent, const QString& text) {
        report(parent, text);
        return TAnswer::Cancel;
    };
    dialogs.DebugOutput = [](const QString&) {};

    dialogs.AskToSave = [&](QWidget* parent, const QString& text) {
        report(parent, text);
        return TSaveChoice::Cancel;
    };
    dialogs.AskOverwrite = [&](QWidget* parent, const QString& text) {
        report(parent, text);
        return false;
    };
    dialogs.AskRecovery = [&](QWidget* parent, const QString& text) {
        report(parent, text);
        return TRecoveryChoice::Keep;
    };

    TMapEditorForm form(FullEdition(), dialogs);
    // The picture changes nothing of the user's: no recent file, no recovery copy.
    QTemporaryDir scratch;
    form.SetSettingsFile(scratch.filePath(QStringLiteral("settings.ini")));
    form.RecoveryFolder = scratch.filePath(QStringLiteral("recovery"));
    // The window as designed, whatever the size of the offscreen screen.
    form.setMinimumSize(0, 0);
    form.move(0, 0);
    form.resize(FullEdition().ClientSize.width(),
                FullEdition().ClientSize.height() + form.menuBar()->sizeHint().height());
    form.show();
    form.MenuItem(QStringLiteral("LoadRom1"))->trigger();
    if (failed || form.Document().MapDataOffset <= 0) {
        std::fprintf(stderr, "%s: no map was loaded\n", qPrintable(rom));
        return 1;
    }
    if (argc == 4) {
        form.ChooseMap(QString::fromLocal8Bit(argv[3]).toInt());
        if (failed)
            return 1;
    }
    // Map block (4, 6) is canvas cell (7, 9), behind the three-block margin.
    const QPoint cell(7 * 32 + 16, 9 * 32 + 16);
    QMouseEvent move(QEvent::MouseMove, cell, form.Controls().MapBox->mapToGlobal(cell),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.Controls().MapBox, &move);
    QApplication::processEvents();

    if (!form.grab().save(picture, "PNG")) {
        std::fprintf(stderr, "%s: cannot write the picture\n", qPrintable(picture));
        return 1;
    }
    return 0;
}
