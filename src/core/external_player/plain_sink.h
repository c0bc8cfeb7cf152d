// Where the bytes of one plain download go: a ".part" file beside the final name, kept
// for a later resume until the file is complete.
#pragma once

#include <QByteArrayList>
#include <QString>

#include <functional>
#include <memory>

class QFile;

namespace kx {

class PlainSink {
public:
    virtual ~PlainSink() = default;

    // Bytes already in the partial file: its size when opened, plus every write; 0 after restart.
    virtual qint64 offset() const = 0;
    // Where the finished file lands when no other file holds its name.
    virtual QString displayPath() const = 0;
    // Appends one block, given as the pieces it arrived in (never joined into a copy).
    virtual void write(const QByteArrayList& block) = 0;
    // Completes the file; answers its final path.
    virtual QString finish() = 0;
    // Throws away everything written and starts again from 0.
    virtual void restart() = 0;
    // Closes the destination; the partial file stays for a later resume.
    virtual void abort() = 0;
};

class PlainSinkFactory {
public:
    virtual ~PlainSinkFactory() = default;
    virtual std::unique_ptr<PlainSink> open(const QString& fileName) = 0;
};

// Files in the folder a function answers; file errors throw FileSystemError.
class FilePlainSinkFactory final : public PlainSinkFactory {
public:
    explicit FilePlainSinkFactory(std::function<QString()> folder);

    // Creates the folder with its parents; the partial file's size is the sink's offset.
    std::unique_ptr<PlainSink> open(const QString& fileName) override;

private:
    std::function<QString()> m_folder;
};

}  // namespace kx
