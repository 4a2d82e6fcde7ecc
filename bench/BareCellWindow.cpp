#include "BareCellWindow.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>

#include <cstdio>

class TBareCellWindow::TGrid : public QWidget {
public:
    TGrid(QLabel* status, QWidget* parent) : QWidget(parent), Status(status) {
        Block.fill(qRgb(0x78, 0xC8, 0x50));
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint cell(event->position().toPoint() / 32);
        if (cell == Cell)
            return;
        update(QRect(Cell * 32, QSize(32, 32)));
        update(QRect(cell * 32, QSize(32, 32)));
        Cell = cell;
        if (Status) {
            // A text as long as the editor's, made as cheaply as it can be.
            char text[64];
            const int n =
                std::snprintf(text, sizeof text, "X: %d Y: %d Block: $%02X Offset: $%04X", cell.x(),
                              cell.y(), (cell.x() * 7) & 0xFF, 0x5000 + 32 * cell.y() + cell.x());
            Status->setText(QString::fromLatin1(text, n));
        }
    }
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        for (const QRect& r : event->region()) {
            const int x0 = r.left() / 32, x1 = r.right() / 32;
            const int y0 = r.top() / 32, y1 = r.bottom() / 32;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    painter.drawImage(QPoint(32 * x, 32 * y), Block);
        }
    }

private:
    QLabel* Status;
    QImage Block{32, 32, QImage::Format_RGB32};
    QPoint Cell{-1, -1};
};

TBareCellWindow::TBareCellWindow(bool statusText) {
    QLabel* status = nullptr;
    if (statusText) {
        status = new QLabel(QStringLiteral("Ready."));
        status->setFixedSize(200, status->sizeHint().height());
        statusBar()->addWidget(status);
    }
    GridWidget = new TGrid(status, this);
    setCentralWidget(GridWidget);
    resize(983, 660);
}
