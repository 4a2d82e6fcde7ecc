/*
 * Gives the colours of a drawing numbers of one byte and paints with those numbers into an 8-bit
 * picture. TColourIndex must first be filled, usually through Code, which also recolours the block
 * pictures so that the blue byte of each pixel is its index. DrawIndexed then lets the caller
 * paint bands in these coded colours and copies only that byte into the target. OnTheCores shares
 * out both the filling and the drawing among threads, which write to separate rows and so need no
 * lock.
 */
#include "IndexedDrawing.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

TColourIndex::TColourIndex() {
    // -1 marks a free slot and is what ends the search in Find, so this must come before the first
    // Add.
    Slots.fill(-1);
    Add(qRgb(0, 0, 0));
}

bool TColourIndex::Add(QRgb colour) {
    colour |= 0xFF000000;
    if (Find(colour) >= 0)
        return true;
    // Tested after Find, so a full table still accepts the colours it knows. With at most 256 of
    // 1024 slots taken, the search below always meets a free one.
    if (Colours.size() == 256)
        return false;
    size_t slot = Slot(colour);
    while (Slots[slot] >= 0)
        slot = (slot + 1) % Slots.size();
    Slots[slot] = int16_t(Colours.size());
    Colours.push_back(colour);
    return true;
}

bool TColourIndex::Code(const std::array<QImage, 256>& pictures, std::array<QImage, 256>& coded) {
    for (size_t b = 0; b < pictures.size(); ++b) {
        const QImage& picture = pictures[b];
        // A null picture stays null in coded, at the same place.
        coded[b] = QImage();
        if (picture.isNull())
            continue;
        if (picture.format() != QImage::Format_RGB32)
            return false;
        QImage& out = coded[b] = QImage(picture.size(), QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                // A failure leaves the colours added so far in the table and coded partly filled.
                if (!Add(in[x]))
                    return false;
                line[x] = Coded(in[x]);
            }
        }
    }
    return true;
}

namespace {

constexpr int BandRows = 32;

// The threads OnTheCores runs count items on.
int Workers(int count) { return std::clamp(QThread::idealThreadCount(), 1, std::max(count, 1)); }

// Runs work(k, worker) for k from 0 to count - 1 on the cores, the caller's
// thread too; worker numbers the thread, from 0 to Workers(count) - 1.
void OnTheCores(int count, const std::function<void(int k, int worker)>& work) {
    std::atomic<int> next{0};
    const auto run = [&](int worker) {
        // The shared counter hands out each k once, so a slow item holds up only its own thread.
        for (int k; (k = next++) < count;)
            work(k, worker);
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is worker 0.
    for (int i = 1; i < Workers(count); ++i)
        threads.emplace_back(run, i);
    run(0);
    for (std::thread& t : threads)
        t.join();
}

} // namespace

void FillIndexed(QImage& target, uchar index) {
    uchar* const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const int height = target.height();
    // Rounded up: 600 rows make 3 pieces, of 256, 256 and 88 rows.
    OnTheCores((height + 255) / 256, [&](int k, int) {
        const int top = 256 * k, rows = std::min(256, height - top);
        std::memset(bits + top * stride, index, size_t(stride) * size_t(rows));
    });
}

bool DrawIndexed(QImage& target, QPoint at, const QRect& area, QRgb fill, const TDrawing& draw) {
    if (area.isEmpty())
        return true;
    const int bands = (area.height() + BandRows - 1) / BandRows;
    // Detached here, once: the workers write its rows through these.
    uchar* const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    std::atomic<bool> failed{false};
    // A band image for each thread, kept from one band to the next.
    std::vector<QImage> images(size_t(Workers(bands)));
    OnTheCores(bands, [&](int k, int worker) {
        QImage& band = images[size_t(worker)];
        if (band.isNull())
            band = QImage(area.width(), BandRows, QImage::Format_RGB32);
        if (band.isNull() || failed) {
            // Tells the other workers too, which then skip their remaining bands.
            failed = true;
            return;
        }
        const QRect part(area.left(), area.top() + k * BandRows, area.width(),
                         std::min(BandRows, area.height() - k * BandRows));
        // The image still holds the thread's previous band, which must not show through.
        band.fill(fill);
        {
            // The inner scope ends the painter before the band's pixels are read.
            QPainter painter(&band);
            painter.translate(-part.topLeft());
            draw(painter, part);
        }
        // Each pixel's index is its coded colour's blue byte.
        for (int y = 0; y < part.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            uchar* out = bits + (at.y() + k * BandRows + y) * stride + at.x();
            for (int x = 0; x < part.width(); ++x)
                out[x] = uchar(in[x]);
        }
    });
    return !failed;
}
