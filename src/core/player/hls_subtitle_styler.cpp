/*
 * Produces local subtitle copies and points a playback request at them.
 * prepareDesktopSubtitleRequest first lets prepareSplit merge a dialogue and information pair into
 * the text cache under the main address, then asks for the copy the plan needs. styledPath,
 * infoOnlyPath and rawPath differ in the transform they hand to transformedPath, which reads the
 * text through the cache and runs the transform and the file write on a worker. The merge must
 * come before those calls, because they find the merged text only through the cache.
 */
#include "core/player/hls_subtitle_styler.h"

#include "core/network/media_trust.h"
#include "core/player/app_subtitle_folder.h"
#include "core/player/app_subtitle_pins.h"
#include "core/player/ass_rewrite.h"
#include "core/player/playback_address_rules.h"
#include "core/player/playback_request.h"
#include "core/player/subtitle_source_plan.h"
#include "core/player/subtitle_style.h"
#include "core/player/subtitle_text_fetch.h"
#include "platform/async/run_on_worker.h"
#include "platform/http/network_transport.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QUrl>

#include <chrono>
#include <exception>
#include <optional>

namespace kx {

namespace {

QCoro::Task<QString> fetchStyledSubtitleOverNetwork(QString url, HlsSubtitleStyler::Headers headers) {
    auto transport = std::make_shared<http::NetworkTransport>(mediaTrust());
    QCoro::Task<QString> fetching = fetchSubtitleText(std::move(url), std::move(headers), std::move(transport));
    co_return co_await std::move(fetching);
}

// Addresses in diagnostics lose their query: signed links carry their signature there.
QString subtitleAddressForLog(const QString& url) {
    return QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

// The text is set only on success, so an empty file still counts as fetched; the error is filled
// on failure.
struct SplitFetchResult {
    std::optional<QString> text;
    QString error;
};

// Never throws, so two of them can run side by side and both be awaited.
QCoro::Task<SplitFetchResult> fetchSplitHalf(HlsSubtitleStyler::Fetch fetch, QString url,
                                            HlsSubtitleStyler::Headers headers) {
    SplitFetchResult result;
    try {
        QCoro::Task<QString> fetching = fetch(std::move(url), std::move(headers));
        result.text = co_await std::move(fetching);
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
    } catch (...) {
        result.error = QStringLiteral("unknown error");
    }
    co_return result;
}

// transformedPath answers the served address itself when it fails, so a differing path is enough
// to tell that a copy exists.
bool isLocalSubtitleCopy(const QString& path, const QString& url) {
    return path != url;
}

}  // namespace

HlsSubtitleStyler::HlsSubtitleStyler() : HlsSubtitleStyler(fetchStyledSubtitleOverNetwork, appSubtitleFolderPath) {}

HlsSubtitleStyler::HlsSubtitleStyler(Fetch fetch, TempDir tempDir)
    : m_fetch(std::move(fetch)), m_tempDir(std::move(tempDir)) {}

void HlsSubtitleStyler::store(const QString& url, const QString& text) {
    for (qsizetype i = 0; i < m_cache.size(); ++i) {
        if (m_cache.at(i).first == url) {
            // Replacing in place keeps the entry's age, so a refreshed text is still dropped in
            // its old turn.
            m_cache[i].second = text;
            return;
        }
    }
    // With four entries held, a fifth address drops the one added first; hits in textOf do not
    // renew an entry.
    if (m_cache.size() >= cachedTexts)
        m_cache.removeFirst();
    m_cache.append({url, text});
}

QCoro::Task<QString> HlsSubtitleStyler::textOf(QString url, Headers headers) {
    for (const auto& [key, text] : m_cache) {
        if (key == url)
            co_return text;
    }
    // A failed fetch throws past store, so errors are not cached and the next call tries again.
    QCoro::Task<QString> fetching = m_fetch(url, std::move(headers));
    const QString text = co_await std::move(fetching);
    store(url, text);
    co_return text;
}

QCoro::Task<QString> HlsSubtitleStyler::transformedPath(QString url, Headers headers,
                                                        std::function<QString(const QString&)> transform) {
    if (!isAllowedPlaybackUrl(url))
        co_return url;
    try {
        QCoro::Task<QString> reading = textOf(url, std::move(headers));
        const QString text = co_await std::move(reading);
        const QString folder = m_tempDir();
        // The counter separates copies made within the same microsecond: the first two names of a
        // new styler end in -0.ass and -1.ass.
        const QString fileName = QStringLiteral("sub-") + QString::number(std::chrono::duration_cast<std::chrono::microseconds>(
                                                           std::chrono::system_clock::now().time_since_epoch())
                                                           .count()) +
                                 QLatin1Char('-') + QString::number(m_counter++) + QStringLiteral(".ass");
        // Taken here so that the worker gets its own copy of the set and does not touch the shared
        // pins.
        const QSet<QString> pinned = AppSubtitlePins::instance().pinnedFiles();
        // The rewrite is pure but slow on big files: keep it off the UI loop.
        auto work = [text, folder, fileName, pinned, transform = std::move(transform)] {
            const QString result = transform ? transform(text) : text;
            return writeAppSubtitleCopy(folder, fileName, result.toUtf8(), pinned);
        };
        QFuture<QString> writing = runOnWorker(std::move(work));
        const QString path = co_await writing;
        // An empty path from the writer counts as a failure, just as an exception does: the caller
        // gets the served address.
        co_return path.isEmpty() ? url : path;
    } catch (...) {
        co_return url;
    }
}

QCoro::Task<QString> HlsSubtitleStyler::styledPath(QString url, SubtitleStyle style, Headers headers) {
    auto rewrite = [style](const QString& text) { return rewriteAss(text, style); };
    QCoro::Task<QString> making = transformedPath(std::move(url), std::move(headers), std::move(rewrite));
    co_return co_await std::move(making);
}

QCoro::Task<QString> HlsSubtitleStyler::infoOnlyPath(QString url, Headers headers, double timeOffsetSec) {
    auto filter = [timeOffsetSec](const QString& text) { return filterInfoOnlyAss(text, timeOffsetSec); };
    QCoro::Task<QString> making = transformedPath(std::move(url), std::move(headers), std::move(filter));
    co_return co_await std::move(making);
}

QCoro::Task<QString> HlsSubtitleStyler::rawPath(QString url, Headers headers) {
    QCoro::Task<QString> making = transformedPath(std::move(url), std::move(headers), {});
    co_return co_await std::move(making);
}

QCoro::Task<bool> HlsSubtitleStyler::prepareSplit(QString mainUrl, QString dialogueUrl, QString infoUrl,
                                                  Headers headers) {
    // A main address merged before is accepted without fetching its halves again.
    if (m_mergedUrls.contains(mainUrl))
        co_return true;
    // All three addresses are checked before a request leaves, because the halves go straight to
    // m_fetch and do not pass the check in transformedPath.
    if (!isAllowedPlaybackUrl(mainUrl) || !isAllowedPlaybackUrl(dialogueUrl) || !isAllowedPlaybackUrl(infoUrl))
        co_return false;
    // Both downloads are started before the first is awaited, so the wait is that of the slower
    // one rather than the sum.
    QCoro::Task<SplitFetchResult> dialogueFetch = fetchSplitHalf(m_fetch, dialogueUrl, headers);
    QCoro::Task<SplitFetchResult> infoFetch = fetchSplitHalf(m_fetch, infoUrl, headers);
    const SplitFetchResult dialogue = co_await std::move(dialogueFetch);
    const SplitFetchResult info = co_await std::move(infoFetch);
    if (!dialogue.text || !info.text) {
        const QString error = !dialogue.text ? dialogue.error : info.error;
        qInfo().noquote() << QStringLiteral("Phụ đề tách: không tải được (") + error + QStringLiteral("), dùng .app.ass")
                          << subtitleAddressForLog(dialogueUrl) << subtitleAddressForLog(infoUrl);
        co_return false;
    }
    const std::optional<QString> merged = mergeSplitAss(*dialogue.text, *info.text);
    if (!merged) {
        qInfo().noquote() << QStringLiteral("Phụ đề tách: hai file khác PlayRes hoặc hỏng, dùng .app.ass")
                          << subtitleAddressForLog(dialogueUrl) << subtitleAddressForLog(infoUrl);
        co_return false;
    }
    // From here textOf finds the merged text under the main address, so the path methods work on
    // it without fetching the served file.
    store(mainUrl, *merged);
    m_mergedUrls.insert(mainUrl);
    co_return true;
}

QCoro::Task<PlaybackRequest> prepareDesktopSubtitleRequest(PlaybackRequest request, SubtitleStyle style,
                                                           HlsSubtitleStyler& styler) {
    // Requests already marked as information-only or styled pass through, so running this twice
    // does not rewrite a copy again.
    if (!request.subtitleUrl || request.subtitleUrl->isEmpty() || request.subtitleInfoOnly || request.subtitleStyled)
        co_return request;
    const QString subtitleUrl = *request.subtitleUrl;
    PlaybackRequest prepared = request;
    bool merged = false;
    if (request.dialogSubtitleUrl && request.infoSubtitleUrl) {
        QCoro::Task<bool> merging =
            styler.prepareSplit(subtitleUrl, *request.dialogSubtitleUrl, *request.infoSubtitleUrl, request.headers);
        merged = co_await std::move(merging);
        if (merged) {
            // The always-on copy is taken from the merged text; if it cannot be made, the request
            // goes on without it.
            QCoro::Task<QString> making = styler.infoOnlyPath(subtitleUrl, request.headers, style.timeOffsetSec);
            const QString alwaysOn = co_await std::move(making);
            if (isLocalSubtitleCopy(alwaysOn, subtitleUrl)) {
                PlaybackRequest::Changes changes;
                changes.alwaysOnSubtitleUrl = alwaysOn;
                prepared = prepared.copyWith(changes);
            }
        }
    }
    // The copy the plan asks for replaces the served file only when it really is local.
    const SubtitleSourcePlan plan = subtitleSourcePlan(request.kind, style);
    // An external subtitle that was not merged needs no copy, but a merged one exists only in the
    // cache and has to be written out by rawPath.
    if (plan == SubtitleSourcePlan::external && !merged)
        co_return prepared;
    QCoro::Task<QString> making = plan == SubtitleSourcePlan::infoOnly
                                      ? styler.infoOnlyPath(subtitleUrl, request.headers, style.timeOffsetSec)
                                  : plan == SubtitleSourcePlan::external ? styler.rawPath(subtitleUrl, request.headers)
                                                                         : styler.styledPath(subtitleUrl, style, request.headers);
    const QString path = co_await std::move(making);
    if (isLocalSubtitleCopy(path, subtitleUrl)) {
        PlaybackRequest::Changes changes;
        changes.subtitleUrl = path;
        // A raw copy is marked as styled too, which also makes the guard at the top skip this
        // request next time.
        if (plan == SubtitleSourcePlan::infoOnly)
            changes.subtitleInfoOnly = true;
        else
            changes.subtitleStyled = true;
        // Builds on the prepared request rather than the given one, so the always-on address set
        // above is kept.
        prepared = prepared.copyWith(changes);
    }
    co_return prepared;
}

const Provider<std::shared_ptr<HlsSubtitleStyler>> hlsSubtitleStylerProvider(
    "hlsSubtitleStylerProvider", [](Ref&) { return std::make_shared<HlsSubtitleStyler>(); });

}  // namespace kx
