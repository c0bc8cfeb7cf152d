// The update files this app wrote into a downloads folder: each target path with the size
// it was downloaded for, noted when its download began. Only such a file (and its ".part")
// is ever deleted or replaced; a person's own file of the same name is left alone.
#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace kx {

class UpdateFileRecords {
public:
    // The records live in `file` (JSON), read and written off the UI thread.
    explicit UpdateFileRecords(QString file);

    QCoro::Task<> load();
    // Whether this app began a download of `size` bytes (0: unknown) to `path`.
    bool owns(const QString& path, qint64 size) const;
    // Notes the download and saves the records; the oldest go beyond a few dozen.
    QCoro::Task<> add(QString path, qint64 size);

    // `path`, or the first of "name (1).ext", "name (2).ext", … whose file and ".part"
    // are each absent or this app's.
    QString freeTarget(const QString& path, qint64 size) const;

private:
    struct Entry {
        QString path;
        qint64 size = 0;
    };
    QString m_file;
    QList<Entry> m_entries;
};

}  // namespace kx
