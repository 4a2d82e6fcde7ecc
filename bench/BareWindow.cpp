// The floor of the editor's start-up: a bare Qt program that shows one main
// window of the editor's size and ends right after the window's first paint.

#include "PeakMemory.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>

namespace {
struct TQuitAfterFirstPaint : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        // Queued: the quit comes once the whole window has been painted.
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }
};
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(983, 660);
    TQuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    const int result = app.exec();
    ReportPeakMemory();
    return result;
}
