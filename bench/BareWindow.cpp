// The floor of the editor's start-up: a bare Qt program that shows one main
// window of the editor's size and ends right after the window's first paint.
// With --text the window shows one line of text, which makes Qt load its font
// database as every window with text must.

#include "ChildReport.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>

#include <cstring>

namespace {
struct TQuitAfterFirstPaint : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        // Queued: the report comes once the whole window has been painted.
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &ReportPaintedAndQuit, Qt::QueuedConnection);
        return false;
    }
};
} // namespace

int main(int argc, char* argv[]) {
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(983, 660);
    if (text)
        window.setCentralWidget(new QLabel(QStringLiteral("Ready.")));
    TQuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    const int result = app.exec();
    ReportPeakMemory();
    return result;
}
