// Gives the libmpv engine local copies of subtitle files in the viewer's look: fetches
// the served file, rewrites it, writes the copy into the app's private subtitle folder and
// hands back its path. Every failure gives back the served address instead, so the player
// then shows the served subtitle. One instance for the app; UI thread only.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace kx {

struct PlaybackRequest;
struct SubtitleStyle;

class HlsSubtitleStyler {
public:
    using Headers = QMap<QString, QString>;
    // Fetches one subtitle file as text; throws on failure.
    using Fetch = std::function<QCoro::Task<QString>(QString url, Headers headers)>;
    using TempDir = std::function<QString()>;

    static constexpr qsizetype cachedTexts = 4;

    // Fetches over the network under the media trust into appSubtitleFolderPath().
    HlsSubtitleStyler();
    HlsSubtitleStyler(Fetch fetch, TempDir tempDir);

    // A local rewrite in `style`, or `url`.
    QCoro::Task<QString> styledPath(QString url, SubtitleStyle style, Headers headers);
    // A local copy without the main dialogue, or `url`.
    QCoro::Task<QString> infoOnlyPath(QString url, Headers headers, double timeOffsetSec);
    // A local copy of the text as it is (for a merged split pair), or `url`.
    QCoro::Task<QString> rawPath(QString url, Headers headers);
    // Merges a split pair into the cache under `mainUrl`; false when it cannot.
    QCoro::Task<bool> prepareSplit(QString mainUrl, QString dialogueUrl, QString infoUrl, Headers headers);

private:
    QCoro::Task<QString> transformedPath(QString url, Headers headers, std::function<QString(const QString&)> transform);
    QCoro::Task<QString> textOf(QString url, Headers headers);
    void store(const QString& url, const QString& text);

    Fetch m_fetch;
    TempDir m_tempDir;
    QList<std::pair<QString, QString>> m_cache;  // oldest first
    qint64 m_counter = 0;
    QSet<QString> m_mergedUrls;
};

// The subtitle fields of a desktop request adapted before it is opened: a split pair
// merged (with an always-on information copy), then the copy the plan asks for. The given
// request is not changed.
QCoro::Task<PlaybackRequest> prepareDesktopSubtitleRequest(PlaybackRequest request, SubtitleStyle style,
                                                           HlsSubtitleStyler& styler);

extern const Provider<std::shared_ptr<HlsSubtitleStyler>> hlsSubtitleStylerProvider;

}  // namespace kx
