/*
 * Checks how a bank and pointer become an offset into a ROM image, and how that image is read,
 * written, loaded from a file and saved to one. The address tests are tables of worked offsets.
 * The image tests set Position, make one call, then compare the bytes, Position and the count or
 * size with what was expected. The file tests work in a temporary folder made anew for each test
 * and go through both success and failure. A failed load must leave the bytes and Position alone,
 * and a failed save must leave what was at the path.
 */
#include "fixtures/Bytes.h"
#include "rom/RomAddress.h"
#include "rom/RomImage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <numeric>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The rows fit bank * 0x4000 plus the pointer with bit 14 flipped. A pointer with that bit set
// loses 0x4000, so 3:7FFF gives 0xC000 + 0x3FFF = 0xFFFF. One without it gains 0x4000, so 1:0150
// gives 0x4000 + 0x4150 = 0x8150.
TEST(RomAddress, GameFormula) {
    struct Case {
        uint8_t bank;
        uint16_t pointer;
        int32_t offset;
    };
    const Case cases[] = {
        {0x12, 0x4000, 0x48000}, {3, 0x7FFF, 0xFFFF},      {0, 0x4000, 0},
        {1, 0x0150, 0x8150},     {0, 0x0000, 0x4000},      {0x11, 0x8000, 0x50000},
        {0, 0xC6E8, 0x86E8},     {0xFF, 0xBFFF, 0x40BFFF}, {0x12, 0x4123, 0x48123},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RomAddress(c.bank, c.pointer), c.offset) << int(c.bank) << " " << c.pointer;
}

// Here 0x4000 comes off whatever the pointer is, so 1:0150 gives 0x4000 + 0x150 - 0x4000 = 0x150,
// and bank 0 with a pointer below 0x4000 gives a negative offset. The named function and the
// general one asked for Beta must agree.
TEST(RomAddress, BetaSubtractsTheWindow) {
    struct Case {
        uint8_t bank;
        uint16_t pointer;
        int32_t offset;
    };
    const Case cases[] = {
        {0x12, 0x4000, 0x48000}, {3, 0x7FFF, 0xFFFF}, {1, 0x0150, 0x150},
        {0, 0x0000, -0x4000},    {1, 0x0000, 0},      {0, 0xC6E8, 0x86E8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BetaRomAddress(c.bank, c.pointer), c.offset) << int(c.bank) << " " << c.pointer;
        EXPECT_EQ(RomAddress(TAddressing::Beta, c.bank, c.pointer), c.offset);
    }
}

// Fills the image through its Data() reference and leaves Position as a new image has it, so a
// test that depends on Position sets it itself.
RomImage ImageOf(std::vector<uint8_t> bytes) {
    RomImage image;
    image.Data() = std::move(bytes);
    return image;
}

// Reads of 12 bytes into a buffer of 0xEE from various positions of a 20-byte
// image holding 1, 2, 3, ...
TEST(BetaAddress, SubtractsTheWindowStartFromEveryPointer) {
    // The two columns agree where bit 14 of the pointer is set, and differ by 0x8000 where it is
    // clear: 11:8000 is 0x48000 for one and 0x50000 for the other.
    const struct {
        uint8_t bank;
        uint16_t pointer;
        int32_t beta, editor;
    } cases[] = {
        {0x12, 0x4000, 0x48000, 0x48000},
        {3, 0x7FFF, 0xFFFF, 0xFFFF},
        {1, 0x0150, 0x150, 0x8150},
        {0, 0x0000, -0x4000, 0x4000},
        {0, 0x4000, 0, 0},
        {1, 0x0000, 0, 0x8000},
        {0x11, 0x8000, 0x48000, 0x50000},
        {0, 0xC6E8, 0x86E8, 0x86E8},
        {0xFF, 0xBFFF, 0x403FFF, 0x40BFFF},
        {0xFF, 0xFFFF, 0x407FFF, 0x407FFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RomAddress(TAddressing::Beta, c.bank, c.pointer), c.beta)
            << int(c.bank) << ":" << c.pointer;
        EXPECT_EQ(RomAddress(TAddressing::Game, c.bank, c.pointer), c.editor)
            << int(c.bank) << ":" << c.pointer;
    }
}

// The offset here is -0x4000, although the image is large enough to hold 0x4000. The read must
// report 0 bytes, leave Position negative and not touch the caller's record, so a caller has to
// look at the count to notice it.
TEST(BetaAddress, ANegativeOffsetReadsNothing) {
    RomImage rom;
    rom.Data().assign(0x8000, 0xAB);
    rom.Position = RomAddress(TAddressing::Beta, 0, 0x0000);
    uint8_t record[4] = {1, 2, 3, 4};
    EXPECT_EQ(rom.Read(record, 4), 0);
    EXPECT_EQ(rom.Position, -0x4000);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[3], 4);
}

TEST(RomImage, ReadDeliversWhatTheImageHolds) {
    struct Case {
        int64_t position;
        int64_t count;
        int64_t delivered;
        int64_t positionAfter;
    };
    // The last row guards the bounds check itself: adding the count to a position of INT64_MAX
    // would overflow a signed 64-bit value.
    const Case cases[] = {
        {0, 12, 12, 12}, // whole
        {15, 12, 5, 20}, // Size - 5: five bytes, Position ends at Size
        {19, 12, 1, 20}, // last byte
        {20, 12, 0, 20}, // at Size: nothing
        {23, 12, 0, 23}, // beyond Size: nothing, Position stays
        {-4, 12, 0, -4}, // before the start: nothing
        {3, 0, 0, 3},    // empty read
        {INT64_MAX, 12, 0, INT64_MAX},
    };
    const std::vector<uint8_t> content = Counting(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        RomImage image = ImageOf(content);
        image.Position = c.position;
        // The 0xEE fill shows how far the read wrote. From position 15, bytes 0 to 4 come from the
        // image and bytes 5 to 11 must still be 0xEE.
        std::vector<uint8_t> destination(12, 0xEE);
        EXPECT_EQ(image.Read(destination.data(), c.count), c.delivered);
        EXPECT_EQ(image.Position, c.positionAfter);
        for (int64_t i = 0; i < 12; ++i) {
            // The content is indexed only for delivered bytes, so the rows with a negative or huge
            // position never form an index from it.
            const uint8_t expected = i < c.delivered ? content[size_t(c.position + i)] : 0xEE;
            EXPECT_EQ(destination[size_t(i)], expected) << "byte " << i;
        }
        EXPECT_EQ(image.Data(), content); // reading never changes the image
    }
}

TEST(RomImage, WriteGrowsWithZerosUpToTheLastByteWritten) {
    struct Case {
        int64_t position;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> after;
    };
    const Case cases[] = {
        {1, {9, 8}, {1, 9, 8, 4, 5}},                // inside: no growth
        {4, {9, 8}, {1, 2, 3, 4, 9, 8}},             // overlapping the end
        {5, {9}, {1, 2, 3, 4, 5, 9}},                // at Size
        {8, {9, 8}, {1, 2, 3, 4, 5, 0, 0, 0, 9, 8}}, // Size + 3: three zeros between
        {2, {}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        RomImage image = ImageOf({1, 2, 3, 4, 5});
        image.Position = c.position;
        // For the row without bytes, data() may be null while the count is 0, so Write has to
        // accept that pair and change nothing.
        image.Write(c.bytes.data(), int64_t(c.bytes.size()));
        EXPECT_EQ(image.Data(), c.after);
        EXPECT_EQ(image.Size(), int64_t(c.after.size()));
        EXPECT_EQ(image.Position, c.position + int64_t(c.bytes.size()));
    }
}

struct RomFiles : ::testing::Test {
    QTemporaryDir Folder;
    QString Path(const char* name) const { return Folder.filePath(QString::fromLatin1(name)); }
};

TEST_F(RomFiles, LoadReplacesTheWholeContent) {
    const std::vector<uint8_t> big = Counting(6 * 1024 * 1024 + 3); // several MiB, odd length
    // One image takes these in turn, from 6291459 bytes down to one, to none and up to 300, so
    // bytes kept from an earlier load would show in the comparison.
    const std::vector<uint8_t> sizes[] = {big, {7}, {}, Counting(300)};
    RomImage image;
    for (const std::vector<uint8_t>& content : sizes) {
        SCOPED_TRACE(content.size());
        WriteFile(Path("rom.gb"), content);
        // A position other than 0, and past the end of the two smallest files, shows that a
        // successful load rewinds it.
        image.Position = 77;
        QString error;
        ASSERT_TRUE(image.LoadFromFile(Path("rom.gb"), &error)) << error.toStdString();
        EXPECT_EQ(image.Size(), int64_t(content.size())); // a shorter file gives a smaller Size
        EXPECT_EQ(image.Data(), content);
        EXPECT_EQ(image.Position, 0);
    }
}

TEST_F(RomFiles, FailedLoadKeepsTheImageAndNamesTheFile) {
    ASSERT_TRUE(QDir(Folder.path()).mkdir("folder.gb"));
    const QString fifo = Path("pipe.gb");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A pipe or device is no ROM file; reading one would wait or never end.
    const QString paths[] = {Path("missing.gb"), Path("folder.gb"), fifo,
                             QStringLiteral("/dev/zero")};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        RomImage image = ImageOf({1, 2, 3});
        // A successful load sets Position to 0, so a 2 that survives shows the failed one did not
        // get as far as resetting it.
        image.Position = 2;
        QString error;
        EXPECT_FALSE(image.LoadFromFile(path, &error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_EQ(image.Data(), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(image.Position, 2);
    }
}

// Sparse files around the limit: one over it is refused before anything is
// read (64 GiB would not fit in memory), with its size in the message.
TEST_F(RomFiles, LoadRefusesFilesOverTheLimit) {
    // The middle row fixes the limit: one byte over it is 67108865, so MaxRomFileSize is 67108864
    // bytes, or 64 MiB, and a file of just that size still opens. The cast in the last row is
    // needed because 64 << 30 does not fit in an int.
    const struct {
        int64_t Size;
        const char* Told; // in the message; nullptr: the file opens
    } cases[] = {
        {MaxRomFileSize, nullptr},
        {MaxRomFileSize + 1, "67108865 bytes"},
        {int64_t(64) << 30, "68719476736 bytes long (64 GiB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Size);
        {
            // The inner block closes the file before it is loaded. ftruncate gives it its length
            // without any data being written, and Truncate empties what the previous row left.
            QFile file(Path("big.gb"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(ftruncate(file.handle(), off_t(c.Size)), 0);
        }
        RomImage image = ImageOf({1, 2, 3});
        QString error;
        EXPECT_EQ(image.LoadFromFile(Path("big.gb"), &error), !c.Told) << error.toStdString();
        if (c.Told) {
            EXPECT_TRUE(error.contains(Path("big.gb"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QLatin1String(c.Told))) << error.toStdString();
            EXPECT_EQ(image.Data(), (std::vector<uint8_t>{1, 2, 3}));
        } else {
            EXPECT_EQ(image.Size(), c.Size);
        }
    }
}

// Memory that runs out while a file is read is an error like any other: the
// image keeps what it held.
TEST_F(RomFiles, LoadWithoutMemoryKeepsTheImage) {
    WriteFile(Path("rom.gb"), Counting(4000));
    RomImage image = ImageOf({1, 2, 3});
    image.Position = 2;
    // One byte less than the file needs. The limit is static and so outlives this image; it is put
    // back right after the load, before any check, so that later tests are not held to it.
    RomImage::TestAllocationLimit = 3999;
    QString error;
    const bool loaded = image.LoadFromFile(Path("rom.gb"), &error);
    RomImage::TestAllocationLimit = INT64_MAX;
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(error.contains(Path("rom.gb"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("memory"))) << error.toStdString();
    EXPECT_EQ(image.Data(), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(image.Position, 2);
}

// The old file is 3500 bytes longer than the image, so a tail left behind would fail the
// comparison. Position 9 must neither shift where saving starts nor be moved by it.
TEST_F(RomFiles, SaveWritesEveryByteAndReplacesALongerFile) {
    const std::vector<uint8_t> longer = Counting(5000);
    WriteFile(Path("rom.gb"), longer);
    RomImage image = ImageOf(Counting(1500));
    image.Position = 9;
    QString error;
    ASSERT_TRUE(image.SaveToFile(Path("rom.gb"), &error)) << error.toStdString();
    EXPECT_EQ(ReadFile(Path("rom.gb")), image.Data());
    EXPECT_EQ(image.Position, 9);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"rom.gb"});

    RomImage reread;
    ASSERT_TRUE(reread.LoadFromFile(Path("rom.gb"), &error));
    EXPECT_EQ(reread.Data(), image.Data());
}

TEST_F(RomFiles, SaveOntoAFolderFailsAndLeavesItAlone) {
    // The subfolder makes rom.gb a folder with something in it, and its survival shows that the
    // failed save did not clear the way for a file.
    ASSERT_TRUE(QDir(Folder.path()).mkpath("rom.gb/inside"));
    RomImage image = ImageOf(Counting(10));
    QString error;
    EXPECT_FALSE(image.SaveToFile(Path("rom.gb"), &error));
    EXPECT_TRUE(error.contains(Path("rom.gb"))) << error.toStdString();
    EXPECT_TRUE(QFileInfo(Path("rom.gb/inside")).isDir());
    EXPECT_EQ(image.Data(), Counting(10));
}

// Saving does not create the folders of a path: the error names the whole path and nothing appears
// there.
TEST_F(RomFiles, SaveIntoAMissingFolderFails) {
    RomImage image = ImageOf(Counting(10));
    QString error;
    const QString path = Path("gone/rom.gb");
    EXPECT_FALSE(image.SaveToFile(path, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A write that fails part-way (here: the process may not write files longer
// than 64 KiB) leaves the file being replaced exactly as it was.
TEST_F(RomFiles, FailedSaveLeavesTheOriginalFileIntact) {
    const std::vector<uint8_t> original = Counting(1000);
    WriteFile(Path("rom.gb"), original);
    // 204800 bytes against a limit of 65536, so the write starts well and fails later. The
    // original is only 1000 bytes, so a save that wrote straight over it would have destroyed it
    // by then.
    RomImage image = ImageOf(Counting(200 * 1024));

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ would by default end the whole test process, so it has to be ignored before the
    // limit is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // let write() fail with EFBIG
    rlimit limited = old;
    // Only the soft limit is lowered. The hard one stays, which lets an ordinary user raise the
    // soft limit again afterwards.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString error;
    const bool saved = image.SaveToFile(Path("rom.gb"), &error);
    // The limit holds for the whole process, so it and the handler are restored before the checks,
    // which may write output of their own.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(error.contains(Path("rom.gb"))) << error.toStdString();
    EXPECT_EQ(ReadFile(Path("rom.gb")), original);
    // The partly written data must be gone too: no temporary file may stay beside the original,
    // hidden or not.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"rom.gb"});
    EXPECT_EQ(image.Size(), 200 * 1024);
}

} // namespace
