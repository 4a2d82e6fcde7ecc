// Recovery copies keep unsaved edits across a crash. A copy is found again
// for the same ROM path, is applied only to the file it was made on (same
// path, size and content), and a damaged copy is no copy at all.

#include "fixtures/Bytes.h"
#include "rom/FileName.h"
#include "rom/FileStamp.h"
#include "rom/RecoveryCopy.h"
#include "rom/RecoveryWriter.h"
#include "rom/RomImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <numeric>

namespace {

struct RecoveryCopies : ::testing::Test {
    QTemporaryDir Root;
    QString Folder = Root.filePath(QStringLiteral("data/recovery")); // made by the first write
    QString Rom = Root.filePath(QStringLiteral("rom.gb"));

    void SetUp() override { WriteFile(Rom, Counting(3000)); }

    // A copy of the ROM as it is, with one edit, made while map 12 is shown.
    TRecoveryCopy Edited(const QString& romPath) const {
        const TFileStamp stamp = StampOf(Rom);
        TRecoveryCopy copy;
        copy.RomPath = romPath;
        copy.OriginalSize = stamp.Size;
        copy.OriginalHash = stamp.Hash;
        copy.MapNumber = 12;
        copy.Image = Counting(3000);
        copy.Image[1234] = 0x42;
        return copy;
    }
};

TEST_F(RecoveryCopies, WrittenCopyIsFoundAndMatchesItsFile) {
    // Written under a path with a detour, found under the plain one.
    const QString detour = Root.filePath(QStringLiteral("data/../rom.gb"));
    const TRecoveryCopy copy = Edited(detour);
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    QString error;
    ASSERT_TRUE(WriteRecoveryCopy(Folder, copy, &error)) << error.toStdString();
    const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);

    const std::optional<TRecoveryCopy> found = FindRecoveryCopy(Folder, Rom);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->RomPath, QFileInfo(Rom).canonicalFilePath());
    EXPECT_EQ(found->OriginalSize, 3000);
    EXPECT_EQ(found->OriginalHash, copy.OriginalHash);
    EXPECT_EQ(found->MapNumber, 12);
    EXPECT_EQ(found->Image, copy.Image);
    EXPECT_TRUE(found->Written >= before && found->Written <= after)
        << found->Written.toString(Qt::ISODateWithMs).toStdString();
    EXPECT_TRUE(RecoveryCopyMatches(*found, Rom, StampOf(Rom)));
    EXPECT_EQ(QDir(Folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Another file, or this one since changed or gone: the copy is not applied.
TEST_F(RecoveryCopies, CopyOfAnotherFileDoesNotMatch) {
    const QString twin = Root.filePath(QStringLiteral("twin.gb"));
    WriteFile(twin, Counting(3000)); // the same bytes under another path
    const struct {
        const char* Name;
        std::function<void()> Do;
        QString Path; // the ROM the copy is tried on
    } cases[] = {
        {"another path, same bytes", [] {}, twin},
        {"grown", [&] { WriteFile(Rom, Counting(3001)); }, Rom},
        {"same size, other bytes", [&] { WriteFile(Rom, Counting(3000, 2)); }, Rom},
        {"deleted", [&] { QFile::remove(Rom); }, Rom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(Rom, Counting(3000));
        const TRecoveryCopy copy = Edited(Rom);
        QString error;
        ASSERT_TRUE(WriteRecoveryCopy(Folder, copy, &error)) << error.toStdString();
        const std::optional<TRecoveryCopy> found = FindRecoveryCopy(Folder, Rom);
        ASSERT_TRUE(found);
        c.Do();
        EXPECT_FALSE(RecoveryCopyMatches(*found, c.Path, StampOf(c.Path)));
    }
    EXPECT_FALSE(FindRecoveryCopy(Folder, twin)); // nothing was written for it
}

// Every shortened file, one byte more, and every single byte flipped are
// damage: the copy is reported absent.
TEST_F(RecoveryCopies, DamagedCopyIsAbsent) {
    const QByteArray intact = SerializeRecoveryCopy(Edited(Rom), QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(ParseRecoveryCopy(intact));
    for (qsizetype n = 0; n < intact.size(); ++n)
        EXPECT_FALSE(ParseRecoveryCopy(intact.left(n))) << "cut to " << n;
    EXPECT_FALSE(ParseRecoveryCopy(intact + '\0'));
    for (qsizetype i = 0; i < intact.size(); ++i) {
        QByteArray flipped = intact;
        flipped[i] = char(flipped[i] ^ 0x10);
        EXPECT_FALSE(ParseRecoveryCopy(flipped)) << "byte " << i;
    }
    // The same through the file, with garbage in it.
    QString error;
    ASSERT_TRUE(WriteRecoveryCopy(Folder, Edited(Rom), &error));
    QFile file(RecoveryFilePath(Folder, Rom));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(5000, '\x7F'));
    file.close();
    EXPECT_FALSE(FindRecoveryCopy(Folder, Rom));
}

// A time before 1970 or past the year 9999, however it came there, and a
// map number outside -1..255 are no copy; times in between are read as they
// were written, computed without overflow.
TEST_F(RecoveryCopies, FieldsOutOfRangeAreAbsent) {
    // The copy's bytes with a field put in at its place and the checksum
    // made anew: what a damaged writer or another program might leave.
    const auto forged = [&](qsizetype at, auto value) {
        QByteArray bytes = SerializeRecoveryCopy(Edited(Rom), QDateTime::currentDateTimeUtc());
        qToLittleEndian(value, bytes.data() + at);
        const QByteArray body = bytes.left(bytes.size() - 8);
        return body +
               FileHash(reinterpret_cast<const uint8_t*>(body.constData()), body.size()).left(8);
    };
    constexpr qsizetype WrittenAt = 12; // after the magic and the version
    const struct {
        qint64 Written;
        bool Kept;
    } times[] = {
        {std::numeric_limits<qint64>::min(), false},
        {-1, false},
        {0, true},
        {10000000000000, true}, // in the year 2286
        {253402300799999, true},
        {253402300800000, false},
        {std::numeric_limits<qint64>::max(), false},
    };
    for (const auto& t : times) {
        SCOPED_TRACE(t.Written);
        const std::optional<TRecoveryCopy> copy = ParseRecoveryCopy(forged(WrittenAt, t.Written));
        ASSERT_EQ(copy.has_value(), t.Kept);
        if (copy) {
            EXPECT_EQ(copy->Written.toMSecsSinceEpoch(), t.Written);
        }
    }
    // The map number stands after the path and the file's size and hash.
    const qsizetype mapAt = WrittenAt + 8 + 4 + NativePath(Rom).size() + 8 + 1 + 32;
    for (const qint32 map : {-2, 256, std::numeric_limits<qint32>::max()}) {
        EXPECT_FALSE(ParseRecoveryCopy(forged(mapAt, map))) << map;
    }
    EXPECT_EQ(ParseRecoveryCopy(forged(mapAt, qint32(-1))).value().MapNumber, -1);
}

// Only an image of exactly the file's size can take its place.
TEST_F(RecoveryCopies, AnImageOfAnotherSizeDoesNotFit) {
    const TFileStamp file = StampOf(Rom);
    for (const size_t size : {size_t(0), size_t(16), size_t(2999), size_t(3001)}) {
        TRecoveryCopy copy = Edited(Rom);
        copy.RomPath = RecoveryRomPath(Rom);
        copy.Image.resize(size);
        EXPECT_FALSE(RecoveryCopyFits(copy, Rom, file)) << size;
        EXPECT_FALSE(RecoveryCopyMatches(copy, Rom, file)) << size;
    }
    TRecoveryCopy copy = Edited(Rom);
    copy.RomPath = RecoveryRomPath(Rom);
    EXPECT_TRUE(RecoveryCopyFits(copy, Rom, file));
}

TEST_F(RecoveryCopies, RemovedCopyIsGone) {
    QString error;
    ASSERT_TRUE(WriteRecoveryCopy(Folder, Edited(Rom), &error));
    EXPECT_TRUE(RemoveRecoveryCopy(Folder, Rom));
    EXPECT_FALSE(FindRecoveryCopy(Folder, Rom));
    EXPECT_TRUE(QDir(Folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(RemoveRecoveryCopy(Folder, Rom)); // none left: nothing to do
}

// An image over the limit is no ROM image; no copy is written for it.
TEST_F(RecoveryCopies, ImageOverTheLimitIsRefused) {
    TRecoveryCopy copy = Edited(Rom);
    copy.Image.resize(size_t(MaxRomFileSize) + 1);
    QString error;
    EXPECT_FALSE(WriteRecoveryCopy(Folder, copy, &error));
    EXPECT_TRUE(error.contains(RecoveryFilePath(Folder, Rom))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(RecoveryFilePath(Folder, Rom)));
}

// The writer's thread: of copies handed over in a row the last is the one
// kept, and what still waits when the writer goes is written first.
TEST_F(RecoveryCopies, WriterKeepsTheLastCopyHandedOver) {
    for (const bool finish : {true, false}) {
        {
            TRecoveryWriter writer;
            for (int map = 0; map < 20; ++map) {
                TRecoveryCopy copy = Edited(Rom);
                copy.MapNumber = map;
                copy.Image[7] = uint8_t(map);
                writer.Write(Folder, std::move(copy));
            }
            if (finish) {
                writer.Finish();
                const std::optional<TRecoveryCopy> found = FindRecoveryCopy(Folder, Rom);
                ASSERT_TRUE(found);
                EXPECT_EQ(found->MapNumber, 19);
            }
            EXPECT_TRUE(writer.Remove(Folder, Rom));
            writer.Finish();
            EXPECT_FALSE(FindRecoveryCopy(Folder, Rom)); // none waited to bring it back
            writer.Write(Folder, Edited(Rom));
        }
        const std::optional<TRecoveryCopy> found = FindRecoveryCopy(Folder, Rom);
        ASSERT_TRUE(found) << finish;
        EXPECT_EQ(found->Image, Edited(Rom).Image);
        ASSERT_TRUE(RemoveRecoveryCopy(Folder, Rom));
    }
}

} // namespace
