// The one writer of every file: anything at the path that is not a regular
// file is refused by its kind and left what it was, without being opened (a
// pipe would wait for a reader), and a protected file is never written over
// by any of its names. The header's global checksum of an edited image.

#include "fixtures/Bytes.h"
#include "fixtures/PipeWatch.h"
#include "rom/FileName.h"
#include "rom/FileStamp.h"
#include "rom/GlobalChecksum.h"
#include "rom/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Writes bytes as the file named by native, whatever its name.
void WriteNative(const QByteArray& native, const QByteArray& bytes) {
    const int fd = open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    close(fd);
}

// Removes what Qt cannot: entries whose names are not UTF-8.
void RemoveNative(const QByteArray& native) {
    std::filesystem::remove_all(std::string(native.constData(), size_t(native.size())));
}

struct SafeFiles : ::testing::Test {
    QTemporaryDir Folder;
    QString Path(const char* name) const { return Folder.filePath(QString::fromLatin1(name)); }
    static QByteArray Native(const QString& path) { return QFile::encodeName(path); }
    static mode_t TypeOf(const QString& path) {
        struct stat st {};
        EXPECT_EQ(lstat(Native(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & S_IFMT;
    }
    QStringList Entries() const {
        return QDir(Folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // The write, watched: one that opens a pipe waits for a reader for ever.
    static std::optional<QString> WriteWithin(const QString& path, const QByteArray& bytes,
                                              const TWriteOptions& options = {}) {
        TPipeWatch watch(path);
        const std::optional<QString> result = WriteFileSafely(path, bytes, options);
        EXPECT_FALSE(watch.Expired()) << path.toStdString();
        return result;
    }
};

// A named pipe, a character device, a socket and a folder as the target:
// each is refused with its kind named, stays what it was, and nothing is
// left beside it. A link to one is the same refusal.
TEST_F(SafeFiles, OnlyRegularFilesAreWritten) {
    const struct {
        const char* Name;
        std::function<bool(const QString&)> Make; // false: cannot be made here
        const char* Said;
        mode_t Type;
    } targets[] = {
        {"named pipe", [](const QString& p) { return mkfifo(Native(p).constData(), 0600) == 0; },
         "It is a named pipe (FIFO), not a regular file.", S_IFIFO},
        // The null device's numbers: made here, only root may; a device of
        // the system is never a target of a test that might replace it.
        {"character device",
         [](const QString& p) {
             return mknod(Native(p).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         "It is a character device, not a regular file.", S_IFCHR},
        {"socket",
         [](const QString& p) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const QByteArray native = Native(p);
             if (fd < 0 || size_t(native.size()) >= sizeof address.sun_path)
                 return false;
             memcpy(address.sun_path, native.constData(), size_t(native.size()));
             const bool bound =
                 bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             close(fd);
             return bound;
         },
         "It is a socket, not a regular file.", S_IFSOCK},
        {"folder", [](const QString& p) { return QDir().mkdir(p); }, "It is a folder, not a file.",
         S_IFDIR},
    };
    for (const auto& t : targets) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(t.Name) + (linked ? " through a link" : ""));
            const QString thing = Path("thing");
            if (!t.Make(thing)) {
                std::cout << "[ SKIPPED  ] cannot make a " << t.Name << " here\n";
                break;
            }
            const QString path = linked ? Path("link") : thing;
            if (linked) {
                ASSERT_EQ(symlink("thing", Native(path).constData()), 0);
            }
            const QStringList before = Entries();
            const std::optional<QString> refused = WriteWithin(path, "PNG bytes");
            ASSERT_TRUE(refused);
            EXPECT_EQ(*refused, QString::fromLatin1(t.Said));
            EXPECT_EQ(TypeOf(thing), t.Type);
            EXPECT_EQ(Entries(), before);
            EXPECT_TRUE(
                CannotCreateFile(path, *refused).startsWith("Cannot create file \"" + path + "\""));
            QFile::remove(Path("link"));
            RemoveNative(Native(thing));
        }
    }
}

// The protected file is refused under its own name, through a symbolic link
// and through a second hard link, and is left byte for byte; another file
// beside it is written.
TEST_F(SafeFiles, AProtectedFileIsNeverWrittenOver) {
    const std::vector<uint8_t> rom = Counting(5000);
    WriteFile(Path("red.gb"), rom);
    ASSERT_EQ(symlink("red.gb", Native(Path("link.gb")).constData()), 0);
    ASSERT_EQ(link(Native(Path("red.gb")).constData(), Native(Path("hard.gb")).constData()), 0);
    TWriteOptions options;
    options.Protected = {Path("red.gb")};
    options.ProtectedReason = QStringLiteral("It is the ROM file being read.");
    for (const char* name : {"red.gb", "link.gb", "hard.gb"}) {
        SCOPED_TRACE(name);
        const std::optional<QString> refused = WriteWithin(Path(name), "a picture", options);
        ASSERT_TRUE(refused);
        EXPECT_EQ(*refused, options.ProtectedReason);
        EXPECT_EQ(ReadFile(Path("red.gb")), rom);
    }
    EXPECT_FALSE(WriteWithin(Path("red.png"), "a picture", options));
    EXPECT_EQ(ReadFile(Path("red.png")),
              std::vector<uint8_t>({'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}));
    // Deleted meanwhile, its name is still its own.
    ASSERT_TRUE(QFile::remove(Path("red.gb")));
    EXPECT_TRUE(WriteWithin(Path("red.gb"), "a picture", options));
    EXPECT_FALSE(QFile::exists(Path("red.gb")));
}

// A name that is not UTF-8 is written under its own bytes, and a stamp is
// that of the file written.
TEST_F(SafeFiles, NamesKeepTheirBytes) {
    const QByteArray native = Native(Folder.path()) + "/caf\xE9.gb";
    const QString path = PathFromNative(native);
    EXPECT_EQ(NativePath(path), native);
    TFileStamp stamp;
    TWriteOptions options;
    options.Stamp = &stamp;
    ASSERT_FALSE(WriteFileSafely(path, "bytes", options));
    struct stat st {};
    ASSERT_EQ(stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_size, 5);
    EXPECT_EQ(stamp.Inode, quint64(st.st_ino));
    EXPECT_EQ(stamp.Hash, FileHash(reinterpret_cast<const uint8_t*>("bytes"), 5));
    EXPECT_EQ(ShownPath(path), Folder.path() + QStringLiteral("/caf\uFFFD.gb"));
    EXPECT_FALSE(QFile::exists(ShownPath(path))); // nothing under the name as shown
    RemoveNative(native);
}

TEST(FileNames, BytesSurviveTheTripThroughAString) {
    const QByteArray names[] = {
        "plain.gb",
        "Pok\xC3\xA9mon.gb",    // UTF-8
        "caf\xE9.gb",           // Latin-1
        "\xFF\xFE\x80",         // no UTF-8 at all
        "\xC3",                 // cut short
        "\xC0\xAF",             // an overlong "/"
        "\xED\xA0\x80",         // a UTF-16 surrogate written as UTF-8
        "\xF0\x9F\x98\x80\xE9", // a character beyond 65,536, then a stray byte
        "\xF4\x90\x80\x80",     // past Unicode's end
        "\xE2\x82\xAC\xDC",     // the euro sign and a stray byte
    };
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toHex().toStdString());
        const QString path = PathFromNative(name);
        EXPECT_EQ(NativePath(path), name);
        // Shown as Qt and the desktop show it.
        EXPECT_EQ(ShownPath(path), QString::fromUtf8(name));
        if (QString::fromUtf8(name).toUtf8() == name) {
            EXPECT_EQ(path, QString::fromUtf8(name)); // UTF-8 names are Qt's own
        }
    }
}

// A name as Qt's file dialog gives it (U+FFFD for the bytes it could not
// decode) is found again in its folder, the folder's own name included.
TEST(FileNames, FoundFromWhatADialogShows) {
    QTemporaryDir root;
    const QByteArray folder = QFile::encodeName(root.path()) + "/\xE9t\xE9";
    ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
    const QByteArray file = folder + "/r\xF6m.gb";
    WriteNative(file, "rom");
    const QString shown = QFile::decodeName(file);
    ASSERT_NE(NativePath(shown), file);
    EXPECT_EQ(NativePath(FoundPath(shown)), file);
    // Two entries that look alike: neither is guessed.
    WriteNative(folder + "/r\xF7m.gb", "rom");
    EXPECT_TRUE(FoundPath(shown).endsWith(QStringLiteral("/r\uFFFDm.gb")));
    EXPECT_EQ(FoundPath(root.filePath("plain.gb")), root.filePath("plain.gb"));
    RemoveNative(folder);
}

// The sum of every byte but the two that hold it, as the tools take it.
TEST(GlobalChecksums, SumOfEveryOtherByte) {
    for (const size_t size : {size_t(0x150), size_t(0x8000), size_t(1) << 20}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> image = Counting(size, 7);
        uint32_t sum = 0;
        for (size_t i = 0; i < image.size(); ++i)
            if (i != 0x14E && i != 0x14F)
                sum += image[i];
        ASSERT_EQ(GlobalChecksum(image), uint16_t(sum));
        EXPECT_TRUE(RefreshGlobalChecksum(image, QByteArray()));
        EXPECT_EQ(image[0x14E], uint8_t(sum >> 8));
        EXPECT_EQ(image[0x14F], uint8_t(sum));
        EXPECT_EQ(StoredGlobalChecksum(image), GlobalChecksum(image));
        EXPECT_FALSE(RefreshGlobalChecksum(image, QByteArray())); // right already
    }
    std::vector<uint8_t> tooShort = Counting(0x14F);
    EXPECT_FALSE(GlobalChecksum(tooShort));
    EXPECT_FALSE(RefreshGlobalChecksum(tooShort, QByteArray()));
    EXPECT_EQ(tooShort, Counting(0x14F));
}

// An image that is still the file's content keeps the file's checksum, right
// or wrong; one that differs gets the right one.
TEST(GlobalChecksums, OnlyAChangedImageIsTouched) {
    std::vector<uint8_t> image = Counting(0x8000);
    const QByteArray fileHash = FileHash(image);
    EXPECT_FALSE(RefreshGlobalChecksum(image, fileHash));
    EXPECT_EQ(image, Counting(0x8000));
    image[0x4000] ^= 1;
    EXPECT_TRUE(RefreshGlobalChecksum(image, fileHash));
    EXPECT_EQ(StoredGlobalChecksum(image), GlobalChecksum(image));
}

} // namespace
