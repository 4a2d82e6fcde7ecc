#include "BareCellWindow.h"

#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdint>
#include <cstdio>
#include <vector>

class TBareCellWindow::TGrid : public QWidget {
public:
    TGrid(QLabel* status, int zoom, QWidget* parent)
        : QWidget(parent), Status(status), Side(32 * zoom), Block(Side, Side, QImage::Format_RGB32),
          Blocks(256 * 256) {
        Block.fill(qRgb(0x78, 0xC8, 0x50));
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        Brush = Brush == 7 ? 8 : 7; // each stroke another block, as the editor's drags
        mouseMoveEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // The cell under the pointer: QPoint's own division rounds, which
        // would put a cell's boundary in its middle.
        const QPoint at = event->position().toPoint();
        const QPoint cell(at.x() >= 0 ? at.x() / Side : -1, at.y() >= 0 ? at.y() / Side : -1);
        if (cell != Cell) {
            update(QRect(Cell * Side, QSize(Side, Side)));
            update(QRect(cell * Side, QSize(Side, Side)));
            Cell = cell;
        }
        if (!Status || cell.x() < 0 || cell.y() < 0 || cell.x() > 255 || cell.y() > 255)
            return;
        uint8_t& block = Blocks[size_t(256 * cell.y() + cell.x())];
        // A text as long as the editor's, made as cheaply as it can be; the
        // label repaints only a text that differs from the one it shows.
        char text[64];
        const int n = std::snprintf(text, sizeof text, "X: %d Y: %d Block: $%02X Offset: $%04X",
                                    cell.x(), cell.y(), block, 0x5000 + 32 * cell.y() + cell.x());
        Status->setText(QString::fromLatin1(text, n));
        if (event->buttons() & Qt::LeftButton)
            block = Brush; // the cell entered is repainted already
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
    std::vector<uint8_t> Blocks; // the block each cell holds
    uint8_t Brush = 8;
    QPoint Cell{-1, -1};
};

TBareCellWindow::TBareCellWindow(bool statusText, int zoom, bool nested) {
    QLabel* status = nullptr;
    if (statusText) {
        status = new QLabel(QStringLiteral("Ready."));
        status->setTextFormat(Qt::PlainText);
        status->setFixedSize(200, status->sizeHint().height());
        statusBar()->addWidget(status);
    }
    GridWidget = new TGrid(status, zoom, this);
    if (!nested) {
        setCentralWidget(GridWidget);
        resize(983, 660);
        return;
    }
    // The editor's nesting: window, central widget, tab widget, its stack,
    // the page, the scroll area, its viewport, the canvas.
    menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit"));
    auto* central = new QWidget;
    auto* tabs = new QTabWidget;
    auto* page = new QWidget;
    auto* scroll = new QScrollArea;
    GridWidget->resize(256 * 32 * zoom, 256 * 32 * zoom);
    scroll->setWidget(GridWidget);
    (new QVBoxLayout(page))->addWidget(scroll);
    tabs->addTab(page, QStringLiteral("Map"));
    (new QVBoxLayout(central))->addWidget(tabs);
    setCentralWidget(central);
    resize(983, 660 + menuBar()->sizeHint().height());
}
