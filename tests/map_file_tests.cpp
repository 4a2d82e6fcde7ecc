// Map files: a map's block array as the game stores it, read back only when
// the file has exactly the map's size, written whole or not at all.

#include "data/MapFile.h"
#include "fixtures/MapFixtures.h"
#include "fixtures/Privileges.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct MapFile : ::testing::Test {
    QTemporaryDir Folder;
    QString Path(const QString& name) const { return Folder.filePath(name); }

    static QByteArray Content(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    }
    static void Put(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Every byte value in turn, as many as a map of w x h blocks has.
    static std::vector<uint8_t> Blocks(int w, int h) {
        std::vector<uint8_t> blocks(size_t(w) * h);
        for (size_t i = 0; i < blocks.size(); ++i)
            blocks[i] = uint8_t(i * 37 + i / 256);
        return blocks;
    }
};

// The file holds the blocks and nothing else, in the game's own order: a
// loaded map's file is the very bytes of its array in the ROM.
TEST_F(MapFile, RoundTripIsByteExact) {
    const auto doc = DocumentWithMap(StandardRom());
    const QByteArray stored(
        reinterpret_cast<const char*>(StandardRom().Bytes.data()) + StandardMap0Data, 10 * 9);
    ASSERT_FALSE(WriteMapFile(Path("pallet.blk"), doc->MapBlocks));
    EXPECT_EQ(Content(Path("pallet.blk")), stored);

    for (const QSize size : {QSize(1, 1), QSize(10, 9), QSize(3, 40), QSize(255, 255)}) {
        SCOPED_TRACE(size.width() * 1000 + size.height());
        const std::vector<uint8_t> blocks = Blocks(size.width(), size.height());
        const QString path = Path(QStringLiteral("%1x%2.blk").arg(size.width()).arg(size.height()));
        const std::optional<TMessage> error = WriteMapFile(path, blocks);
        ASSERT_FALSE(error) << error->Text.toStdString();
        EXPECT_EQ(Content(path), QByteArray(reinterpret_cast<const char*>(blocks.data()),
                                            qsizetype(blocks.size())));
        const TMapFileRead read = ReadMapFile(path, size);
        EXPECT_FALSE(read.Refusal);
        EXPECT_EQ(read.Blocks, blocks);
        // Written again over itself: the same file.
        ASSERT_FALSE(WriteMapFile(path, read.Blocks));
        EXPECT_EQ(ReadMapFile(path, size).Blocks, blocks);
    }
}

// A file of any other length is refused, saying what it is and what the map
// needs; so are things that are no file at all.
TEST_F(MapFile, AnythingButAFileOfTheMapsSizeIsRefused) {
    const QString file = Path("map.blk");
    const auto expectRefused = [&](const QString& path, const QString& why) {
        const TMapFileRead read = ReadMapFile(path, QSize(10, 9));
        ASSERT_TRUE(read.Refusal);
        EXPECT_EQ(read.Refusal->Kind, TMessage::Error);
        EXPECT_EQ(read.Refusal->Text,
                  QStringLiteral("Cannot load map file \"%1\": %2").arg(path, why));
        EXPECT_TRUE(read.Blocks.empty());
    };
    const struct {
        int Length;
        const char* Said;
    } lengths[] = {
        {0, "0 bytes"}, {1, "1 byte"}, {89, "89 bytes"}, {91, "91 bytes"}, {180, "180 bytes"}};
    for (const auto& length : lengths) {
        SCOPED_TRACE(length.Length);
        Put(file, QByteArray(length.Length, '\x07'));
        expectRefused(file, QStringLiteral("it is %1; this map of 10 × 9 blocks needs 90.")
                                .arg(QLatin1String(length.Said)));
    }

    ASSERT_TRUE(QDir(Folder.path()).mkdir("maps.blk"));
    expectRefused(Path("maps.blk"), QStringLiteral("it is a folder, not a file."));
    expectRefused(QStringLiteral("/dev/zero"),
                  QStringLiteral("it is a character device, not a regular file."));
    expectRefused(Path("none.blk"), QStringLiteral("No such file or directory."));

    Put(file, QByteArray(90, '\x07'));
    ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0), 0);
    {
        const TPermissionsApply apply;
        expectRefused(file, QStringLiteral("Permission denied."));
    }
    chmod(QFile::encodeName(file).constData(), 0644);
}

// A huge file is told apart by the one byte past the map's size: it is never
// read (8 GiB of a sparse file would take seconds and all the memory).
TEST_F(MapFile, AHugeFileIsRefusedWithoutReadingIt) {
    const QString path = Path("huge.blk");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(int64_t(8) << 30));
    file.close();
    QElapsedTimer clock;
    clock.start();
    const TMapFileRead read = ReadMapFile(path, QSize(255, 255));
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_TRUE(read.Refusal);
    EXPECT_TRUE(read.Refusal->Text.endsWith(
        QStringLiteral("it is 8589934592 bytes; this map of 255 × 255 blocks needs 65025.")))
        << read.Refusal->Text.toStdString();
}

// A write that fails, whether the file cannot be made or the disk fills up
// part-way (through a large map, or at the very end of a small one whose
// bytes all wait in a buffer), leaves the file that was there and nothing
// beside it, and names it.
TEST_F(MapFile, AFailedWriteLeavesTheFileAsItWas) {
    ASSERT_TRUE(QDir(Folder.path()).mkdir("maps"));
    const QString folder = Path("maps"), path = Path("maps/route.blk");
    const QByteArray before(90, '\x2A');
    // A file that may be written is written in place in a folder that may not
    // (as Save does); with both locked, the write fails.
    const auto readOnlyFolder = [&] {
        chmod(QFile::encodeName(path).constData(), 0444);
        chmod(QFile::encodeName(folder).constData(), 0555);
        auto apply = std::make_shared<TPermissionsApply>();
        return std::shared_ptr<void>(apply.get(), [folder, path, apply](void*) mutable {
            apply.reset();
            chmod(QFile::encodeName(folder).constData(), 0755);
            chmod(QFile::encodeName(path).constData(), 0644);
        });
    };
    const struct {
        const char* Name;
        std::function<std::shared_ptr<void>()> Fault; // in force while alive
        QSize Map;
    } faults[] = {
        {"read-only file and folder", readOnlyFolder, QSize(10, 9)},
        {"disk full", [] { return std::make_shared<TDiskFull>(4096); }, QSize(255, 255)},
        {"disk full at the end", [] { return std::make_shared<TDiskFull>(64); }, QSize(10, 9)},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.Name);
        Put(path, before);
        std::optional<TMessage> error;
        {
            const std::shared_ptr<void> inForce = fault.Fault();
            error = WriteMapFile(path, Blocks(fault.Map.width(), fault.Map.height()));
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Kind, TMessage::Error);
        EXPECT_TRUE(
            error->Text.startsWith(QStringLiteral("Cannot save map file \"%1\": ").arg(path)))
            << error->Text.toStdString();
        EXPECT_EQ(Content(path), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"route.blk"});
    }
    const std::optional<TMessage> missing = WriteMapFile(Path("no folder/map.blk"), Blocks(2, 2));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->Text.startsWith(
        QStringLiteral("Cannot save map file \"%1\": ").arg(Path("no folder/map.blk"))));
}

} // namespace
