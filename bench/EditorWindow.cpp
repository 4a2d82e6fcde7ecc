// The editor started as app/Tessary.cpp starts it, ending right after the
// main window's first paint. Given a ROM file, it then opens it as
// File > Open does and ends after the canvas has painted map 0.

#include "ChildReport.h"
#include "ui/About.h"
#include "ui/FullEdition.h"
#include "ui/MapCanvas.h"
#include "ui/MapEditor.h"

#include <QAction>
#include <QApplication>
#include <QEvent>

namespace {
struct TQuitAfterPaint : QObject {
    TMapEditorForm* Form = nullptr;
    bool OpenRom = false;   // open a ROM, and end once the canvas has painted its map
    bool OpenFirst = false; // the Open is still to come
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        if (watched == Form && OpenFirst) {
            OpenFirst = false;
            QMetaObject::invokeMethod(
                Form, [this] { Form->MenuItem(QStringLiteral("LoadRom1"))->trigger(); },
                Qt::QueuedConnection);
        } else if (watched == (OpenRom ? static_cast<QObject*>(Form->MapBox) : Form)) {
            QMetaObject::invokeMethod(qApp, &ReportPaintedAndQuit, Qt::QueuedConnection);
        }
        return false;
    }
};
} // namespace

int main(int argc, char* argv[]) {
    const QString rom = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessary"));
    QApplication::setWindowIcon(ProgramIcon());
    TDialogs dialogs = QtDialogs();
    if (!rom.isEmpty())
        dialogs.OpenFile = [rom](QWidget*, const QString&, const QString&) { return rom; };
    TMapEditorForm form(FullEdition(), std::move(dialogs));
    TQuitAfterPaint quit;
    quit.Form = &form;
    quit.OpenRom = quit.OpenFirst = !rom.isEmpty();
    form.installEventFilter(&quit);
    form.MapBox->installEventFilter(&quit);
    form.show();
    const int result = app.exec();
    ReportPeakMemory();
    return result == 0 && (rom.isEmpty() || form.MapDataOffset > 0) ? 0 : 1;
}
