// Where the bytes of one plain download go: a ".part" file beside the final name, kept
// for a later resume until the file is complete.
#pragma once

#include <QByteArrayList>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace kx {

class PlainSink {
public:
    virtual ~PlainSink() = default;

    // Bytes already in the partial file: its size when opened, plus every block handed
    // over; 0 after restart.
    virtual qint64 offset() const = 0;
    // Where the finished file lands when no other file holds its name.
    virtual QString displayPath() const = 0;
    // Hands over one block, given as the pieces it arrived in (never joined into a copy).
    // A sink may write it while the next block arrives; a failure of an earlier block
    // fails here at the latest.
    virtual QCoro::Task<> write(QByteArrayList block) = 0;
    // Completes the file once every block is written; answers its final path.
    virtual QCoro::Task<QString> finish() = 0;
    // Throws away everything written and starts again from 0.
    virtual QCoro::Task<> restart() = 0;
    // Waits for the blocks handed over and closes the destination; the partial file
    // stays for a later resume. Fails with nothing.
    virtual QCoro::Task<> abort() = 0;
};

class PlainSinkFactory {
public:
    virtual ~PlainSinkFactory() = default;
    virtual std::unique_ptr<PlainSink> open(const QString& fileName) = 0;
};

// Files in the folder a function answers, written on a worker thread one job after the
// other; file errors throw FileSystemError.
class FilePlainSinkFactory final : public PlainSinkFactory {
public:
    explicit FilePlainSinkFactory(std::function<QString()> folder);

    // Creates the folder with its parents; the partial file's size is the sink's offset.
    std::unique_ptr<PlainSink> open(const QString& fileName) override;

private:
    std::function<QString()> m_folder;
};

}  // namespace kx
