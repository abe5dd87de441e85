#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second copy of the program from running for the same user. The first guard holds a lock
// file until it is destroyed; a lock left behind by a process that died is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& lockFilePath = defaultLockFilePath());

    // True when another live guard holds the lock. A lock that cannot be made at all (no folder,
    // no permission, no private folder: an empty path) does not count as another instance: the
    // program then runs unguarded.
    bool isRunning() const { return running_; }

    // In the user's private runtime folder; empty when there is none.
    static QString defaultLockFilePath();

private:
    QLockFile lock_;
    bool running_ = false;
};
