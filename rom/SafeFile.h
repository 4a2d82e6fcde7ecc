#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;

struct TFileStamp;

// Every file the editor writes (the ROM, a map file, a picture, a recovery
// copy, the command line's output) is written here, the one way Save writes:
//   - only a regular file is written: a folder, a named pipe, a device or a
//     socket at the path is refused with the reason naming it, and left as
//     it is (never opened for writing, never replaced);
//   - a file listed in Protected (the ROM the window edits, the command
//     line's input), by whatever name it is reached (a link, another hard
//     link), is refused;
//   - symbolic links are followed and stay links;
//   - an existing file keeps its owner, group, mode and links: it is
//     replaced atomically (a new file in its folder, flushed, renamed over
//     it) only when the folder may be written, the file has no other link and
//     the new file can be given its owner and group; else it is written in
//     place, flushed, and a write that fails part-way puts the old bytes back;
//   - a file the user may not write is not replaced either, even where the
//     folder would allow it;
//   - a new file is made atomically, with the mode new files get.
// A failed write leaves what was at the path as it was.
struct TWriteOptions {
    QStringList Protected;
    // Says why a protected file is refused: "It is the ROM file being edited."
    QString ProtectedReason;
    TFileStamp* Stamp = nullptr; // receives the written file's stamp
};

// Nothing once written; otherwise the reason it was not (one or more
// sentences), to follow the file's name in a message.
std::optional<QString> WriteFileSafely(const QString& path, QByteArrayView bytes,
                                       const TWriteOptions& options = {});

// The same for a file whose bytes a producer writes into out as they are
// made (a picture compressed part by part), so that it is never held whole
// where the file is replaced; false with the reason when it cannot.
using TFileProducer = std::function<bool(QIODevice& out, QString* reason)>;
std::optional<QString> WriteFileSafely(const QString& path, const TFileProducer& produce,
                                       const TWriteOptions& options = {});

// "Cannot create file "<path>". <reason>": how a failed write is told.
QString CannotCreateFile(const QString& path, const QString& reason);

// Opens the file at path for reading, refusing anything but a regular file
// before it is opened (a pipe would wait for a writer, a device might never
// end): the file descriptor, or -1 with the reason.
int OpenRegularFile(const QString& path, QString* reason);

// The system's message for an errno value, as a sentence.
QString SystemError(int code);
