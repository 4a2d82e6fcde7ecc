// The floor of the editor's start-up: a bare Qt program that shows one main
// window of the editor's size and ends right after the window's first paint.
// With --text the window shows one line of text, which makes Qt load its font
// database as every window with text must; with --menu it has a menu bar too,
// which makes Qt load its image format plugins for the bar's extension button.

#include "ChildReport.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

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
    bool text = false, menu = false;
    for (int i = 1; i < argc; ++i) {
        text = text || std::strcmp(argv[i], "--text") == 0;
        menu = menu || std::strcmp(argv[i], "--menu") == 0;
    }
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(983, 660);
    if (text)
        window.setCentralWidget(new QLabel(QStringLiteral("Ready.")));
    if (menu)
        window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    TQuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return app.exec();
}
