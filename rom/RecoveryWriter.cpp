/*
 * Queues recovery copies under Lock and writes them one at a time on a thread that the first Write
 * starts. Changed signals both ways: new work or stopping to Run, a finished job to Finish and
 * Remove. WritingFile marks the job that has left Waiting but is still being written.
 */
#include "RecoveryWriter.h"

#include <algorithm>
#include <new>

TRecoveryWriter::~TRecoveryWriter() {
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    // Not joinable when no copy was ever handed over.
    if (Thread.joinable())
        Thread.join();
}

void TRecoveryWriter::Write(const QString& folder, TRecoveryCopy copy) {
    // Braced initialisers run left to right, so RomPath is read before copy is moved away.
    TJob job{folder, RecoveryFilePath(folder, copy.RomPath), std::move(copy)};
    {
        const std::lock_guard<std::mutex> hold(Lock);
        const auto same = std::find_if(Waiting.begin(), Waiting.end(), [&](const TJob& waiting) {
            return waiting.File == job.File;
        });
        if (same != Waiting.end())
            *same = std::move(job);
        else
            Waiting.push_back(std::move(job));
        if (!Thread.joinable())
            Thread = std::thread([this] { Run(); });
    }
    Changed.notify_all();
}

void TRecoveryWriter::Finish() {
    std::unique_lock<std::mutex> hold(Lock);
    Changed.wait(hold, [this] { return Waiting.empty() && WritingFile.isEmpty(); });
}

bool TRecoveryWriter::Remove(const QString& folder, const QString& romPath) {
    const QString file = RecoveryFilePath(folder, romPath);
    std::unique_lock<std::mutex> hold(Lock);
    std::erase_if(Waiting, [&](const TJob& waiting) { return waiting.File == file; });
    // None of this file's waits any more, so none starts meanwhile.
    Changed.wait(hold, [&] { return WritingFile != file; });
    // Lock is still held, so Write cannot queue a new copy until the removal has returned.
    return RemoveRecoveryCopy(folder, romPath);
}

void TRecoveryWriter::Run() {
    std::unique_lock<std::mutex> hold(Lock);
    for (;;) {
        Changed.wait(hold, [this] { return Stopping || !Waiting.empty(); });
        if (Waiting.empty())
            return; // stopping, and everything is written
        TJob job = std::move(Waiting.front());
        Waiting.pop_front();
        WritingFile = job.File;
        // Unlocked during the write, so Write can queue meanwhile without waiting for the disk.
        hold.unlock();
        try {
            QString error;
            WriteRecoveryCopy(job.Folder, job.Copy, &error);
        } catch (const std::bad_alloc&) {
        }
        job = TJob{}; // its image goes before the next is taken
        hold.lock();
        WritingFile.clear();
        Changed.notify_all();
    }
}
