// Indexed pictures written as PNG files over several cores: whatever the
// depth, width and number of parts, a real decoder reads the very pixels
// back, and the joined parts make one zlib stream that zlib itself inflates
// to the rows, its checksum right.

#include "data/IndexedPng.h"
#include "fixtures/Privileges.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// colours colours, in runs of a few pixels that repeat now and then, as a
// map's tiles do.
QImage Indexed(int width, int height, int colours) {
    QImage picture(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.push_back(qRgb(i * 37 % 256, i * 91 % 256, 255 - i));
    picture.setColorTable(table);
    uint32_t state = 7;
    for (int y = 0; y < height; ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (x % 3 == 0)
                state = state * 1103515245u + 12345u;
            line[x] = uchar((state >> 16) % unsigned(colours));
        }
        if (y % 5 == 4) // a row as the one above: something to find back
            std::memcpy(line, picture.constScanLine(y - 1), size_t(width));
    }
    return picture;
}

struct TChunks {
    int Depth = 0;
    QByteArray Data; // the IDAT chunks' bytes joined
    bool CrcsRight = true;
    bool Ends = false; // IEND last
};

TChunks ReadChunks(const QByteArray& file) {
    TChunks chunks;
    for (qsizetype at = 8; at + 12 <= file.size();) {
        const quint32 length = qFromBigEndian<quint32>(file.constData() + at);
        const QByteArray type = file.mid(at + 4, 4), data = file.mid(at + 8, length);
        const quint32 crc = qFromBigEndian<quint32>(file.constData() + at + 8 + length);
        const QByteArray typed = type + data;
        chunks.CrcsRight =
            chunks.CrcsRight &&
            crc == crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()));
        if (type == "IHDR")
            chunks.Depth = uchar(data[8]);
        if (type == "IDAT")
            chunks.Data += data;
        at += 12 + length;
        chunks.Ends = type == "IEND" && at == file.size();
    }
    return chunks;
}

// The whole stream inflated by zlib, which checks its Adler-32; empty when it
// is not one valid stream ending exactly with the data.
QByteArray Inflated(const QByteArray& stream, qsizetype expected) {
    QByteArray out(expected + 1, 0);
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = uInt(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    out.truncate(qsizetype(z.total_out));
    inflateEnd(&z);
    return whole ? out : QByteArray();
}

TEST(IndexedPng, EveryDepthAndPartingReadsBackAsWritten) {
    const struct {
        int Colours, Width, Height, Depth, Level;
    } cases[] = {
        {2, 4099, 1100, 1, 1},                    // odd width; rows of 513 bytes: two parts
        {4, 2051, 2100, 2, 6},                    // three parts
        {16, 1501, 1500, 4, 1},                   // a map's
        {200, 701, 1600, 8, 9}, {7, 33, 3, 4, 0}, // one small part, stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Colours);
        const QImage picture = Indexed(c.Width, c.Height, c.Colours);
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_TRUE(WriteIndexedPng(picture, file, c.Level, &error)) << error.toStdString();

        QBuffer in(&file.buffer());
        QImageReader reader(&in, "png");
        const QImage read = reader.read();
        ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32),
                  picture.convertToFormat(QImage::Format_RGB32));

        const TChunks chunks = ReadChunks(file.buffer());
        EXPECT_TRUE(chunks.CrcsRight);
        EXPECT_TRUE(chunks.Ends);
        EXPECT_EQ(chunks.Depth, c.Depth);
        const qsizetype rowBytes = 1 + (qsizetype(c.Width) * c.Depth + 7) / 8;
        const QByteArray rows = Inflated(chunks.Data, rowBytes * c.Height);
        ASSERT_EQ(rows.size(), rowBytes * c.Height);
        for (int y = 0; y < c.Height; y += 97) // filter byte 0, then the packed row
            EXPECT_EQ(rows[y * rowBytes], 0);
        if (c.Level == 0)
            EXPECT_GT(file.size(), rows.size());
        else
            EXPECT_LT(file.size(), rows.size());
    }
}

// A full disk mid-way: the failure is told, and QSaveFile keeps the old file.
TEST(IndexedPng, AFailingDeviceIsAFailure) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("map.png"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older picture");
    }
    const QImage picture = Indexed(3000, 2000, 16); // 3 MB of rows, a part at a time
    QString error;
    {
        const TDiskFull full(64 * 1024);
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_FALSE(WriteIndexedPng(picture, file, 0, &error) && file.flush());
        file.cancelWriting();
    }
    EXPECT_FALSE(error.isEmpty());
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("an older picture"));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(WriteIndexedPng(picture.convertToFormat(QImage::Format_RGB32), buffer, 1, &error));
}

} // namespace
