// The editor started exactly as app/Tessary.cpp starts it, ending right after
// the main window's first paint. Given a ROM file, it then opens it as
// File > Open does and ends after the canvas has painted map 0.

#include "ChildReport.h"
#include "ui/FullCommandLine.h"
#include "ui/FullEdition.h"
#include "ui/MapCanvas.h"
#include "ui/MapEditor.h"
#include "ui/Program.h"

#include <QAction>
#include <QApplication>
#include <QEvent>

namespace {

QString RomToOpen;

// Watches every paint of the application, since the program makes its main
// window itself.
struct TQuitAfterPaint : QObject {
    bool OpenFirst = true; // with a ROM to open: the Open is still to come
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* form = widget ? dynamic_cast<TMapEditorForm*>(widget->window()) : nullptr;
        if (!form)
            return false;
        if (RomToOpen.isEmpty()) {
            if (watched == form)
                QMetaObject::invokeMethod(qApp, &ReportPaintedAndQuit, Qt::QueuedConnection);
        } else if (watched == form && OpenFirst) {
            OpenFirst = false;
            TDialogs dialogs = QtDialogs();
            dialogs.OpenFile = [](QWidget*, const QString&, const QString&) { return RomToOpen; };
            // A file that cannot be read or a map refused ends the run as failed.
            dialogs.Error =
                dialogs.Warning = [](QWidget*, const QString&) { QCoreApplication::exit(1); };
            form->SetDialogs(dialogs);
            QMetaObject::invokeMethod(
                form, [form] { form->MenuItem(QStringLiteral("LoadRom1"))->trigger(); },
                Qt::QueuedConnection);
        } else if (watched == form->Controls().MapBox && !OpenFirst) {
            QMetaObject::invokeMethod(qApp, &ReportPaintedAndQuit, Qt::QueuedConnection);
        }
        return false;
    }
};

// Runs as the program's QApplication is made.
void WatchPaints() { qApp->installEventFilter(new TQuitAfterPaint); }
Q_COREAPP_STARTUP_FUNCTION(WatchPaints)

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1)
        RomToOpen = QString::fromLocal8Bit(argv[1]);
    // The ROM is opened through the menu, as a user would: the window is given no file.
    const int result = RunProgram(1, argv, FullEdition(), "tessary", FullCommandLine());
    ReportPeakMemory();
    return result;
}
