// The blocking file operations of the desktop download folder (write probe, folder
// mover, start folder of the chooser). Called on worker threads, never on the UI loop;
// failures are FileSystemError. Tests replace single operations to fail on purpose.
#pragma once

#include "platform/provider/provider.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace kx {

class WinFileOps {
public:
    virtual ~WinFileOps() = default;

    // Creates the folder with any missing parents.
    virtual void makeDirs(const QString& folder) const;
    // Whether anything is at the path; an error other than "no such entry" throws.
    virtual bool exists(const QString& path) const;
    virtual qint64 length(const QString& path) const;
    // The device number of the file system that holds the path.
    virtual quint64 deviceOf(const QString& path) const;
    // Renames without ever replacing: a taken name fails with EEXIST, another volume
    // with EXDEV.
    virtual void renameNoReplace(const QString& from, const QString& to) const;
    // Copies into a new file (never an existing one) and flushes it to the disk.
    virtual void copyToNew(const QString& from, const QString& to) const;
    // Writes the bytes into a new file (never an existing one), flushed to the disk.
    virtual void writeNew(const QString& path, const QByteArray& bytes) const;
    virtual void remove(const QString& path) const;
    // Opens the file for reading and closes it again; a folder does not count.
    virtual void ensureReadable(const QString& path) const;
};

// The operations on this machine's file system.
extern const Provider<std::shared_ptr<const WinFileOps>> winFileOpsProvider;

}  // namespace kx
