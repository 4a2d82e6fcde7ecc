// Loaded into the shipped program by the start-up benchmarks (LD_PRELOAD):
// writes "painted" once the main window has painted for the first time, or,
// when the program was given a ROM file to open, once the map canvas has, and
// ends the program there. The program itself is the one users start.

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

#include <cstdio>

namespace {

void ReportAndQuit() {
    std::fputs("painted\n", stdout);
    std::fflush(stdout);
    QCoreApplication::quit();
}

struct TFirstPaint : QObject {
    bool Reported = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (Reported || event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !qobject_cast<QMainWindow*>(widget->window()))
            return false;
        const bool mapToShow = QCoreApplication::arguments().size() > 1;
        if (mapToShow ? widget->objectName() == QLatin1String("MapBox")
                      : watched == widget->window()) {
            Reported = true;
            // Queued: the report comes once the whole window has been painted.
            QMetaObject::invokeMethod(qApp, &ReportAndQuit, Qt::QueuedConnection);
        }
        return false;
    }
};

void Watch() { qApp->installEventFilter(new TFirstPaint); }
Q_COREAPP_STARTUP_FUNCTION(Watch)

} // namespace
