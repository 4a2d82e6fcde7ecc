// The stamp of a file on disk tells the editor whether another program
// changed the file since Open or the last Save: a different size or content
// is a change, a touch or a copy of the same bytes is none, and a file that
// is no longer there is gone.

#include "fixtures/Bytes.h"
#include "rom/FileStamp.h"
#include "rom/RomImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileStamps : ::testing::Test {
    QTemporaryDir Folder;
    QString Rom = Folder.filePath(QStringLiteral("rom.gb"));

    // Moves the file's modification time on by seconds: a change whose time
    // differs even where the file system keeps coarse times.
    static void Touch(const QString& path, int seconds) {
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
        timespec times[2] = {st.st_atim, st.st_mtim};
        times[1].tv_sec += seconds;
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
};

TEST_F(FileStamps, CompareWithDiskTellsWhatHappened) {
    const struct {
        const char* Name;
        std::function<void(const QString&)> Do;
        TDiskChange Expected;
    } cases[] = {
        {"nothing", [](const QString&) {}, TDiskChange::None},
        {"touched", [](const QString& p) { Touch(p, 5); }, TDiskChange::None},
        {"the same bytes copied over it (another inode)",
         [](const QString& p) {
             WriteFile(p + ".new", Counting(8192));
             QFile::remove(p);
             QFile::rename(p + ".new", p);
         },
         TDiskChange::None},
        {"3 bytes patched, same size",
         [](const QString& p) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(100);
             file.write("\xAA\xBB\xCC", 3);
             file.close();
             Touch(p, 5);
         },
         TDiskChange::Changed},
        // Tools that keep times do this, and so do file systems of coarse times.
        {"a byte patched, size and time kept",
         [](const QString& p) {
             struct stat st {};
             ASSERT_EQ(stat(QFile::encodeName(p).constData(), &st), 0);
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(200);
             file.write("\xEE", 1);
             file.close();
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(p).constData(), times, 0), 0);
         },
         TDiskChange::Changed},
        {"4 KiB appended",
         [](const QString& p) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write(QByteArray(4096, '\x11'));
         },
         TDiskChange::Changed},
        {"deleted", [](const QString& p) { QFile::remove(p); }, TDiskChange::Gone},
        {"replaced by a folder",
         [](const QString& p) {
             QFile::remove(p);
             QDir().mkdir(p);
         },
         TDiskChange::Gone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(Rom, Counting(8192));
        RomImage image;
        TFileStamp known;
        QString error;
        ASSERT_TRUE(image.LoadFromFile(Rom, &error, &known)) << error.toStdString();
        c.Do(Rom);
        TFileStamp now;
        EXPECT_EQ(CompareWithDisk(Rom, known, &now), c.Expected);
        EXPECT_EQ(CompareWithDisk(Rom, known), c.Expected); // the same without now
        // now is the stamp to keep: against it, the file as it is has not changed.
        EXPECT_EQ(CompareWithDisk(Rom, now), TDiskChange::None);
        EXPECT_EQ(now.Exists, c.Expected != TDiskChange::Gone);
        if (now.Exists) {
            EXPECT_EQ(now.Hash, StampOf(Rom).Hash);
        }
        QDir(Rom).removeRecursively();
        QFile::remove(Rom);
    }
}

// The stamps Open and Save hand back are those of the file as it then is,
// whichever way Save wrote it, and the same as one taken from the path.
TEST_F(FileStamps, OpenAndSaveGiveTheFilesStamp) {
    WriteFile(Rom, Counting(3000));
    RomImage image;
    TFileStamp opened;
    QString error;
    ASSERT_TRUE(image.LoadFromFile(Rom, &error, &opened));
    const TFileStamp fromPath = StampOf(Rom);
    EXPECT_TRUE(opened.SameMetadata(fromPath));
    EXPECT_EQ(opened.Hash, fromPath.Hash);
    EXPECT_EQ(opened.Hash, FileHash(Counting(3000)));
    EXPECT_EQ(StampOfContent(Rom, Counting(3000)).Hash, fromPath.Hash);

    for (const bool linked : {false, true}) { // replaced atomically, written in place
        SCOPED_TRACE(linked);
        if (linked) {
            ASSERT_EQ(link(QFile::encodeName(Rom).constData(),
                           QFile::encodeName(Rom + ".link").constData()),
                      0);
        }
        image.Data()[5] ^= 0xFF;
        const quint64 inode = StampOf(Rom).Inode;
        TFileStamp saved;
        ASSERT_TRUE(image.SaveToFile(Rom, &error, &saved)) << error.toStdString();
        const TFileStamp now = StampOf(Rom);
        EXPECT_TRUE(saved.SameMetadata(now));
        EXPECT_EQ(saved.Hash, now.Hash);
        EXPECT_EQ(saved.Hash, FileHash(image.Data()));
        EXPECT_EQ(saved.Inode == inode, linked);
    }
}

} // namespace
