// Every key-store job runs on one thread of its own, kept for the life of the process.
// The key-store library queues its jobs on the thread that first used it, so all of them
// must go there; on its own thread a job also never waits while the UI thread loads
// views or draws.
#pragma once

#include <QFuture>
#include <QString>

namespace kx {

struct KeychainJobRequest {
    enum class Kind { read, write, remove };

    Kind kind = Kind::read;
    QString service;
    QString key;
    QString value;  // what a write stores
};

struct KeychainJobOutcome {
    int error = 0;  // a QKeychain::Error; 0 is none
    QString errorText;
    QString text;  // what a read found
};

// Error value of an outcome whose job never ran because the key-store thread had already
// stopped (the application object is gone) or stopped before the job ended.
inline constexpr int keychainThreadStopped = -1;

// Starts the key-store thread if it is not running yet; the first job does it too.
void startKeychainThread();

// Starts reading a key now, before anyone asks for it: start-up reads what its first view
// waits on while the window is still being made. The next read of that key takes this
// read's outcome, once; a write or removal of the key queued first drops it, and a later
// read reads afresh.
void readKeychainAhead(const QString& service, const QString& key);

// Queues the job on the key-store thread. The future always ends with exactly one
// outcome; a coroutine that awaits it resumes on its own thread.
QFuture<KeychainJobOutcome> runKeychainJob(KeychainJobRequest request);

}  // namespace kx
