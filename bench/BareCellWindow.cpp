#include "BareCellWindow.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>

#include <cstdio>

class TBareCellWindow::TGrid : public QWidget {
public:
    TGrid(QLabel* status, int zoom, QWidget* parent)
        : QWidget(parent), Status(status), Side(32 * zoom),
          Block(Side, Side, QImage::Format_RGB32) {
        Block.fill(qRgb(0x78, 0xC8, 0x50));
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint cell(event->position().toPoint() / Side);
        if (cell == Cell)
            return;
        update(QRect(Cell * Side, QSize(Side, Side)));
        update(QRect(cell * Side, QSize(Side, Side)));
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
            const int x0 = r.left() / Side, x1 = r.right() / Side;
            const int y0 = r.top() / Side, y1 = r.bottom() / Side;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    painter.drawImage(QPoint(Side * x, Side * y), Block);
        }
    }

private:
    QLabel* Status;
    int Side;
    QImage Block;
    QPoint Cell{-1, -1};
};

TBareCellWindow::TBareCellWindow(bool statusText, int zoom) {
    QLabel* status = nullptr;
    if (statusText) {
        status = new QLabel(QStringLiteral("Ready."));
        status->setFixedSize(200, status->sizeHint().height());
        statusBar()->addWidget(status);
    }
    GridWidget = new TGrid(status, zoom, this);
    setCentralWidget(GridWidget);
    resize(983, 660);
}
