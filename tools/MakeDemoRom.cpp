// Build tool: turns the demo's text description into the demo ROM file.
//   tessary_make_demo_rom samples/demo-rom.txt demo.gb
#include "DemoRom.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DESCRIPTION ROM\n", argv[0]);
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]), output = QString::fromLocal8Bit(argv[2]);
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(input), qPrintable(file.errorString()));
        return 1;
    }
    TRomBuilder rom;
    QString error;
    if (!MakeDemoRom(QString::fromUtf8(file.readAll()), rom, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(input), qPrintable(error));
        return 1;
    }
    // Written in one piece: a failed build never leaves half a ROM behind.
    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(rom.Bytes.data()), qint64(rom.Bytes.size())) !=
            qint64(rom.Bytes.size()) ||
        !out.commit()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(output), qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
