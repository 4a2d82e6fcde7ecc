#include "IndexedPng.h"

#include <QIODevice>
#include <QThread>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

int PngBitDepth(int colours) {
    if (colours <= 2)
        return 1;
    if (colours <= 4)
        return 2;
    return colours <= 16 ? 4 : 8;
}

namespace {

void PutBigEndian(QByteArray& bytes, uint32_t value) {
    const char b[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    bytes.append(b, 4);
}

// A whole chunk: length, type, data, and the CRC of type and data.
QByteArray Chunk(const char* type, const QByteArray& data) {
    QByteArray chunk;
    chunk.reserve(data.size() + 12);
    PutBigEndian(chunk, uint32_t(data.size()));
    chunk.append(type, 4);
    chunk.append(data);
    const auto* typed = reinterpret_cast<const Bytef*>(chunk.constData() + 4);
    PutBigEndian(chunk, uint32_t(crc32(0, typed, uInt(data.size() + 4))));
    return chunk;
}

// Row y of picture packed at depth bits a pixel, after its filter byte
// (0: none; a map's rows repeat their tiles, which deflate finds as they are).
template <int Depth> void PackRow(const uchar* in, int width, uchar* out) {
    *out++ = 0;
    if constexpr (Depth == 8) {
        std::memcpy(out, in, size_t(width));
    } else {
        constexpr int PerByte = 8 / Depth;
        constexpr uchar Mask = (1 << Depth) - 1;
        int x = 0;
        for (; x + PerByte <= width; x += PerByte) {
            uchar byte = 0;
            for (int k = 0; k < PerByte; ++k)
                byte = uchar(byte << Depth | (in[x + k] & Mask));
            *out++ = byte;
        }
        if (x < width) { // the last byte's unused pixels are 0
            uchar byte = 0;
            for (int k = 0; k < PerByte; ++k)
                byte = uchar(byte << Depth | (x + k < width ? in[x + k] & Mask : 0));
            *out = byte;
        }
    }
}

// The header's level flag (a check value makes it a multiple of 31 with 0x78).
uchar ZlibLevelFlag(int level) {
    if (level == 0 || level == 1)
        return 0x01;
    if (level >= 2 && level <= 5)
        return 0x5E;
    return level > 6 ? 0xDA : 0x9C; // 6 and the default
}

using TPackRow = void (*)(const uchar*, int, uchar*);

TPackRow PackerFor(int depth) {
    switch (depth) {
    case 1:
        return PackRow<1>;
    case 2:
        return PackRow<2>;
    case 4:
        return PackRow<4>;
    default:
        return PackRow<8>;
    }
}

// The rows of the picture a part holds, compressed on their own.
struct TPart {
    QByteArray Chunk; // the whole IDAT chunk
    uint32_t Adler = 1;
    qint64 InputBytes = 0;
    bool Done = false;
};

// Compresses rows [top, end) of the picture: filter bytes and packed rows,
// deflated raw (the zlib header and checksum are the writer's), ending on a
// sync flush unless last. With a dictionary, deflate may refer back to the
// part before, as one stream would.
class TPartCompressor {
public:
    TPartCompressor(const QImage& picture, int depth, int level)
        : Picture(picture), Pack(PackerFor(depth)),
          RowBytes(1 + (qsizetype(picture.width()) * depth + 7) / 8), Level(level) {}

    void Compress(int top, int end, bool first, bool last, TPart& part) {
        Input.resize(size_t(RowBytes) * size_t(end - top));
        for (int y = top; y < end; ++y)
            Pack(Picture.constScanLine(y), Picture.width(), Input.data() + (y - top) * RowBytes);
        part.InputBytes = qint64(Input.size());
        part.Adler = uint32_t(adler32(1, Input.data(), uInt(Input.size())));

        z_stream stream{};
        if (deflateInit2(&stream, Level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
        struct TEnd {
            z_stream& S;
            ~TEnd() { deflateEnd(&S); }
        } end_{stream};
        if (!first) {
            // The last 32 KiB before the part, as deflate's window would hold them.
            const int rows = int(std::min<qsizetype>(top, (32768 + RowBytes - 1) / RowBytes));
            Dictionary.resize(size_t(RowBytes) * size_t(rows));
            for (int y = top - rows; y < top; ++y)
                Pack(Picture.constScanLine(y), Picture.width(),
                     Dictionary.data() + (y - top + rows) * RowBytes);
            const size_t from = Dictionary.size() > 32768 ? Dictionary.size() - 32768 : 0;
            deflateSetDictionary(&stream, Dictionary.data() + from, uInt(Dictionary.size() - from));
        }
        QByteArray data;
        data.resize(qsizetype(deflateBound(&stream, uLong(Input.size()))) + 16);
        qsizetype used = 0;
        if (first) { // the zlib header: deflate with a 32 KiB window, and the level's flag
            data[0] = char(0x78);
            data[1] = char(ZlibLevelFlag(Level));
            used = 2;
        }
        stream.next_in = Input.data();
        stream.avail_in = uInt(Input.size());
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            if (data.size() - used < 64)
                data.resize(data.size() * 2);
            stream.next_out = reinterpret_cast<Bytef*>(data.data() + used);
            stream.avail_out = uInt(data.size() - used);
            const int result = deflate(&stream, flush);
            used = data.size() - qsizetype(stream.avail_out);
            if (result == Z_STREAM_END)
                break;
            if (result != Z_OK && result != Z_BUF_ERROR)
                throw std::bad_alloc();
            if (!last && stream.avail_out > 0)
                break; // all of it flushed
        }
        data.truncate(used);
        part.Chunk = Chunk("IDAT", data);
    }

private:
    const QImage& Picture;
    TPackRow Pack;
    qsizetype RowBytes;
    int Level;
    std::vector<uchar> Input, Dictionary;
};

// About this many bytes of packed rows a part: large enough that starting
// afresh costs nothing worth having, small enough to spread over the cores.
constexpr qsizetype PartBytes = 512 * 1024;

} // namespace

bool WriteIndexedPng(const QImage& picture, QIODevice& out, int level, QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QList<QRgb> colours = picture.colorTable();
    if (picture.format() != QImage::Format_Indexed8 || colours.isEmpty() || colours.size() > 256)
        return fail(QStringLiteral("The picture has no colour table."));
    level = level < 0 ? Z_DEFAULT_COMPRESSION : std::min(level, 9);
    const int depth = PngBitDepth(int(colours.size()));
    const int width = picture.width(), height = picture.height();
    const qsizetype rowBytes = 1 + (qsizetype(width) * depth + 7) / 8;
    const int rowsPerPart = int(std::clamp<qsizetype>(PartBytes / rowBytes, 1, height));
    const int parts = (height + rowsPerPart - 1) / rowsPerPart;

    QByteArray head("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    PutBigEndian(header, uint32_t(width));
    PutBigEndian(header, uint32_t(height));
    header.append(char(depth)).append(char(3)).append(3, char(0)); // palette; no interlace
    head += Chunk("IHDR", header);
    QByteArray palette;
    for (const QRgb c : colours)
        palette.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    head += Chunk("PLTE", palette);
    if (out.write(head) != head.size())
        return fail(out.errorString());

    // Workers take the parts in order; no more than Ahead parts wait to be
    // written, so memory stays a few parts whatever the picture's size.
    const int workers = std::clamp(QThread::idealThreadCount(), 1, parts);
    const int ahead = 2 * workers;
    std::vector<TPart> done(static_cast<size_t>(parts));
    std::mutex lock;
    std::condition_variable changed;
    int next = 0, written = 0;
    bool stop = false, outOfMemory = false;
    const auto work = [&] {
        TPartCompressor compressor(picture, depth, level);
        for (;;) {
            int k;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return stop || next >= parts || next < written + ahead; });
                if (stop || next >= parts)
                    return;
                k = next++;
            }
            TPart part;
            try {
                const int top = k * rowsPerPart;
                compressor.Compress(top, std::min(height, top + rowsPerPart), k == 0,
                                    k == parts - 1, part);
            } catch (const std::bad_alloc&) {
                std::lock_guard<std::mutex> hold(lock);
                stop = outOfMemory = true;
                changed.notify_all();
                return;
            }
            std::lock_guard<std::mutex> hold(lock);
            part.Done = true;
            done[size_t(k)] = std::move(part);
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(work);

    uint32_t adler = 1;
    QString writeError;
    for (int k = 0; k < parts; ++k) {
        TPart part;
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] { return stop || done[size_t(k)].Done; });
            if (stop)
                break;
            part = std::move(done[size_t(k)]);
        }
        adler = k == 0 ? part.Adler
                       : uint32_t(adler32_combine(adler, part.Adler, z_off_t(part.InputBytes)));
        const bool ok = out.write(part.Chunk) == part.Chunk.size();
        std::lock_guard<std::mutex> hold(lock);
        written = k + 1;
        if (!ok) {
            stop = true;
            writeError = out.errorString();
        }
        changed.notify_all();
    }
    for (std::thread& t : threads)
        t.join();
    if (outOfMemory)
        return fail(QStringLiteral("There is not enough memory for the picture."));
    if (stop)
        return fail(writeError);
    QByteArray trailer;
    PutBigEndian(trailer, adler);
    const QByteArray tail = Chunk("IDAT", trailer) + Chunk("IEND", QByteArray());
    if (out.write(tail) != tail.size())
        return fail(out.errorString());
    return true;
}
