#pragma once

#include "RecoveryCopy.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Writes recovery copies on a thread of its own, so that compressing and
// writing a whole image never holds up the window: the window hands over a
// copy of its image and carries on. One copy is written at a time; a copy of
// a file whose earlier copy still waits takes that one's place. Whatever was
// handed over is written before the writer goes.
class TRecoveryWriter {
public:
    TRecoveryWriter() = default;
    ~TRecoveryWriter(); // writes what waits, then ends its thread
    TRecoveryWriter(const TRecoveryWriter&) = delete;
    TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

    // WriteRecoveryCopy(folder, copy), soon. A copy that cannot be written is
    // dropped: the next change hands over another.
    void Write(const QString& folder, TRecoveryCopy copy);
    // Returns once every copy handed over is written.
    void Finish();
    // RemoveRecoveryCopy(folder, romPath) once no copy of it is on its way:
    // one waiting is dropped, one being written is let finish first.
    bool Remove(const QString& folder, const QString& romPath);

private:
    struct TJob {
        QString Folder;
        QString File; // RecoveryFilePath: what the job writes
        TRecoveryCopy Copy;
    };
    void Run();

    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<TJob> Waiting;
    QString WritingFile; // the file of the job being written; empty: none
    bool Stopping = false;
    std::thread Thread; // started by the first copy
};
