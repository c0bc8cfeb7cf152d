// Plain Matroska files saved on the desktop, kept as finished records of the offline
// store: the desktop downloads screen lists them, counts their bytes, moves and deletes
// them and plays them in its offline player, and the settings count them. The files go to
// the download folder the screen shows; a first save without one makes the folder it used
// the download folder.
#pragma once

#include "core/offline/offline_item.h"
#include "data/models/movie_detail.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

class Completion;
class PlainDownloadController;
class ProviderContainer;

// The source id of a plain save's record: "<episode>_plain" never meets a record of the
// download queue, whose ids carry a catalogue source id.
inline const QString plainSaveSourceId = QStringLiteral("plain");

// The finished record of a file saved at `path` (`size` bytes): the file's own folder and
// name, so the record finds the file wherever the download folder pointed then. Without
// meta the file's name stands for the episode's title.
OfflineItem plainSaveRecord(const QString& episodeId, const std::optional<OfflineMeta>& meta, const QString& path,
                            qint64 size, const QDateTime& now);

// The folder plain saves go to: the chosen download folder, else "<Downloads>/KORVANTA".
QString desktopPlainDirectory(ProviderContainer& container);

class PlainSaveRecorder : public std::enable_shared_from_this<PlainSaveRecorder> {
public:
    // Watches the controller's map.
    PlainSaveRecorder(ProviderContainer& container, std::shared_ptr<PlainDownloadController> downloads);
    ~PlainSaveRecorder();

    // What the records of the episodes' next saves show, as the signed-in account's.
    void expect(const MovieDetail& title, const QList<Episode>& episodes);

    // Completes once the download folder has been read from the settings.
    QCoro::Task<> folderKnown();
    // Completes once every save that has finished so far is in the store.
    QCoro::Task<> settled();

private:
    void onStates();
    static QCoro::Task<> record(std::shared_ptr<PlainSaveRecorder> self, QString episodeId, QString path);

    ProviderContainer& m_container;
    std::shared_ptr<PlainDownloadController> m_downloads;
    QObject m_context;
    QHash<QString, OfflineMeta> m_expected;
    // Episodes whose last state was done: a state published again records nothing.
    QSet<QString> m_done;
    int m_writing = 0;
    // Completed when the last running write has ended.
    std::shared_ptr<Completion> m_idle;
};

// Kept for the app's lifetime, so a save that ends after its page closed is recorded.
extern const Provider<std::shared_ptr<PlainSaveRecorder>> plainSaveRecorderProvider;

// The start-up's override of the plain downloads' folder: desktopPlainDirectory.
Override desktopPlainDirectoryOverride();

}  // namespace kx
