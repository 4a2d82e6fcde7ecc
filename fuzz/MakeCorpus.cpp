// Writes a fuzz target's seed corpus (fuzz/Seeds.h) into a folder.
// Usage: tessary_fuzz_corpus FOLDER [--recovery]
// With --recovery, recovery files of two of the seeds and two clipboard texts
// of blocks are added (the data target reads every input as both too).

#include "fuzz/Seeds.h"
#include "rom/RecoveryCopy.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>

static bool WriteRecoverySeed(const QDir& folder, const char* name,
                              const std::vector<uint8_t>& image, int map) {
    TRecoveryCopy copy;
    copy.RomPath = QStringLiteral("/home/player/roms/%1.gb").arg(QLatin1String(name));
    copy.OriginalSize = int64_t(image.size());
    copy.OriginalHash = FileHash(image);
    copy.MapNumber = map;
    copy.Image = image;
    // A fixed time: the same seeds on every run.
    const QByteArray bytes =
        SerializeRecoveryCopy(copy, QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC));
    QFile file(folder.filePath(QLatin1String(name) + QStringLiteral(".recovery")));
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A clipboard text of a width x height rectangle of blocks, as Copy writes it.
static bool WriteClipboardSeed(const QDir& folder, const char* name, int width, int height) {
    QByteArray text = QByteArray::number(width) + ' ' + QByteArray::number(height) + '\n';
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            text += QByteArray::number((x * 5 + y * 3) % 256, 16).rightJustified(2, '0').toUpper() +
                    (x + 1 < width ? ' ' : '\n');
    QFile file(folder.filePath(QLatin1String(name) + QStringLiteral(".txt")));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

int main(int argc, char** argv) {
    const bool recovery = argc == 3 && std::strcmp(argv[2], "--recovery") == 0;
    if (argc != 2 && !recovery) {
        std::fprintf(stderr, "usage: %s FOLDER [--recovery]\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    for (const FuzzSeeds::TSeed& seed : FuzzSeeds::All())
        if (!seed.Rom.Save(folder.filePath(QString::fromLatin1(seed.Name))))
            return 1;
    if (recovery && (!WriteRecoverySeed(folder, "connected", FuzzSeeds::Connected().Bytes, 3) ||
                     !WriteRecoverySeed(folder, "tiny", {1, 2, 3, 4, 5, 6, 7, 8}, -1) ||
                     !WriteClipboardSeed(folder, "blocks-3x2", 3, 2) ||
                     !WriteClipboardSeed(folder, "blocks-40x30", 40, 30)))
        return 1;
    return 0;
}
