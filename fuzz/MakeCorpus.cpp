// Writes the fuzz target's seed corpus (fuzz/Seeds.h) into a folder.
// Usage: tessary_fuzz_corpus FOLDER

#include "fuzz/Seeds.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    for (const FuzzSeeds::TSeed& seed : FuzzSeeds::All())
        if (!seed.Rom.Save(folder.filePath(QString::fromLatin1(seed.Name))))
            return 1;
    return 0;
}
