#include "IndexedDrawing.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

bool TColourIndex::Add(QRgb colour) {
    colour |= 0xFF000000;
    if (Find(colour) >= 0)
        return true;
    if (Colours.size() == 256)
        return false;
    size_t slot = Slot(colour);
    while (Slots[slot] >= 0)
        slot = (slot + 1) % Slots.size();
    Slots[slot] = int16_t(Colours.size());
    Colours.push_back(colour);
    return true;
}

bool TColourIndex::AddColoursOf(const QImage& image) {
    const QImage pixels =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        QRgb last = 0;
        for (int x = 0; x < pixels.width(); ++x)
            if ((x == 0 || line[x] != last) && !Add(last = line[x]))
                return false;
    }
    return true;
}

namespace {

constexpr int BandRows = 32;

// A row of 32-bit pixels as indexes; false at a colour not in the table.
bool ToIndexes(const QRgb* in, int width, const TColourIndex& colours, uchar* out) {
    QRgb last = ~in[0];
    int index = 0;
    for (int x = 0; x < width; ++x) {
        if (in[x] != last) { // a block's rows repeat their colours in runs
            last = in[x];
            index = colours.Find(last);
            if (index < 0)
                return false;
        }
        out[x] = uchar(index);
    }
    return true;
}

} // namespace

bool DrawIndexed(QImage& target, QPoint at, const QRect& area, const TColourIndex& colours,
                 QRgb fill, const TDrawing& draw) {
    if (area.isEmpty())
        return true;
    const int bands = (area.height() + BandRows - 1) / BandRows;
    const int workers = std::clamp(QThread::idealThreadCount(), 1, bands);
    // Detached here, once: the workers write its rows through these.
    uchar* const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        QImage band(area.width(), BandRows, QImage::Format_RGB32);
        if (band.isNull()) {
            failed = true;
            return;
        }
        for (int k; !failed && (k = next++) < bands;) {
            const QRect part(area.left(), area.top() + k * BandRows, area.width(),
                             std::min(BandRows, area.height() - k * BandRows));
            band.fill(fill);
            {
                QPainter painter(&band);
                painter.translate(-part.topLeft());
                draw(painter, part);
            }
            for (int y = 0; y < part.height(); ++y) {
                uchar* out = bits + (at.y() + k * BandRows + y) * stride + at.x();
                if (!ToIndexes(reinterpret_cast<const QRgb*>(band.constScanLine(y)), part.width(),
                               colours, out))
                    failed = true;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    return !failed;
}
