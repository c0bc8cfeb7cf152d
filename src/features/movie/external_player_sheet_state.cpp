/*
 * Drives the sheet of one episode: a fetched link decides what can be copied, opened or prepared
 * on the server, and the getters turn the stored results into texts and flags. load() starts
 * runLoad; for an HLS link with a remuxUrl this leads on to runCheck, which may start the
 * preparation loop. Each coroutine is static, holds the object through a QPointer and asks gone()
 * after each wait before it writes a member and emits changed(). Download state is not stored here
 * but read from the shared controller on demand, so the download can outlast the sheet.
 */
#include "features/movie/external_player_sheet_state.h"

#include "core/external_player/plain_download_text.h"
#include "core/network/api_exception.h"
#include "platform/async/spawn.h"

#include <QClipboard>
#include <QCoro/QCoroTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cmath>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(lcExternalSheet, "korvanta.movie.external")

const QString stateReady = QStringLiteral("xong");
// Compared exactly with RemuxStatus::state. In runPreparation the ready, failed and off states end
// the loop; a string outside this set counts as work still running.
const QString stateFailed = QStringLiteral("loi");
const QString stateOff = QStringLiteral("tat");
const QString stateWaiting = QStringLiteral("cho");
const QString stateRemuxing = QStringLiteral("dang-ghep");
const QString stateStoring = QStringLiteral("dang-tai-len");

// The order here is the order of the rows built by players(), and openPlayer() accepts only keys
// of players in this list.
const QList<ExternalPlayer> offeredPlayers{ExternalPlayer::vlc, ExternalPlayer::potPlayer};

// Any player other than VLC gets the second key. A third entry in offeredPlayers needs a key of
// its own, because openPlayer() opens every supported player whose key matches.
QString playerKey(ExternalPlayer player) {
    return player == ExternalPlayer::vlc ? QStringLiteral("vlc") : QStringLiteral("potPlayer");
}

// Rounds down so that 100 appears only once the fraction reaches 1: 0.996 gives 99.6 and is shown
// as 99.
QString wholePercent(double fraction) {
    return QString::number(static_cast<qint64>(std::floor(fraction * 100)));
}

}  // namespace

QString externalOpenMessage(ExternalOpenResult result, ExternalPlayer player) {
    const QString label = externalPlayerLabel(player);
    switch (result) {
    case ExternalOpenResult::opened:
        return QStringLiteral("Đã mở bằng ") + label;
    case ExternalOpenResult::notInstalled:
        return QStringLiteral("Máy chưa cài ") + label + QStringLiteral(". Cài ") + label +
               QStringLiteral(" rồi thử lại, hoặc sao chép link.");
    case ExternalOpenResult::unsupported:
        return label + QStringLiteral(" không hỗ trợ trên thiết bị này");
    case ExternalOpenResult::failed:
        // Leaves the switch for the general text below, which needs no knowledge of the cause and
        // points to copying the link instead.
        break;
    }
    return QStringLiteral("Không mở được ") + label + QStringLiteral(". Hãy sao chép link rồi dán vào player.");
}

QString externalLinkErrorText(const std::exception_ptr& error, ExternalSheetPurpose purpose) {
    try {
        // Rethrowing is how the stored exception gets its type back for the handlers below. The
        // pointer must hold an exception; runLoad calls this only after testing that it does.
        std::rethrow_exception(error);
    } catch (const ApiException& failure) {
        // The two known codes are tested before isNetwork() so that they get their own wording in
        // place of the service's message.
        if (failure.code() == QLatin1String("VIP_REQUIRED"))
            return QStringLiteral("Cần gói VIP để xem bằng player ngoài.");
        if (failure.code() == QLatin1String("NO_SOURCE"))
            return purpose == ExternalSheetPurpose::download
                       ? QStringLiteral("Tập này chưa có bản tải về được")
                       : QStringLiteral("Tập này chưa có file MKV để mở bằng player ngoài.");
        // A service that answered with an error says what it was; no answer at all is
        // the generic failure below.
        if (!failure.isNetwork())
            return failure.message();
    } catch (...) {
    }
    // Reached by network failures, whose handler falls through without returning, and by every
    // exception that is not an ApiException.
    return QStringLiteral("Không lấy được link. Thử lại sau.");
}

ExternalPlayerSheetState::ExternalPlayerSheetState(ExternalSheetRequest request, ExternalSheetServices services,
                                                   QObject* parent)
    : QObject(parent), m_request(std::move(request)), m_services(std::move(services)) {
    // Forwards signal to signal, since the download getters ask the controller again on each read.
    // The controller is optional; without it the download row stays but is disabled.
    if (m_services.downloads)
        connect(m_services.downloads.get(), &PlainDownloadController::statesChanged, this,
                &ExternalPlayerSheetState::changed);
}

ExternalPlayerSheetState::~ExternalPlayerSheetState() {
    // A QPointer still reads as set until the QObject base is destroyed, so the flag makes gone()
    // true from the start of destruction.
    m_closed = true;
}

void ExternalPlayerSheetState::close() {
    // One way: nothing sets the flag back, so a closed state cannot be loaded again. A running
    // download is left alone.
    m_closed = true;
}

// ---------------------------------------------------------------- the link

void ExternalPlayerSheetState::load() {
    if (m_closed)
        return;
    // Also the path of retry(). The old error and note go before the signal, so the first repaint
    // shows a clean loading state; a link fetched earlier stays until a new one replaces it.
    m_loading = true;
    m_loadError.reset();
    m_note.reset();
    emit changed();
    spawnDetached(runLoad(QPointer(this)));
}

QCoro::Task<> ExternalPlayerSheetState::runLoad(QPointer<ExternalPlayerSheetState> self) {
    // Copied before the first wait, because the object may be deleted while the fetch is running
    // and the function being called must outlive it.
    const ExternalSheetServices services = self->m_services;
    std::optional<ExternalLink> link;
    std::exception_ptr failure;
    try {
        QCoro::Task<ExternalLink> fetching = services.fetchLink(self->m_request.episodeId);
        link = co_await std::move(fetching);
    } catch (...) {
        // Kept for later, so that success and failure both pass the gone() test below before any
        // member is touched.
        failure = std::current_exception();
    }
    if (gone(self))
        co_return;
    self->m_loading = false;
    if (failure) {
        self->m_loadError = externalLinkErrorText(failure, self->m_request.purpose);
        emit self->changed();
        co_return;
    }
    // Stored before serverPrep() is asked, as that reads m_link. A true answer also guarantees
    // that remuxUrl has a value, which makes the dereference below valid.
    self->m_link = std::move(link);
    emit self->changed();
    if (self->serverPrep())
        spawnDetached(runCheck(self, services, *self->m_link->remuxUrl));
}

// ---------------------------------------------------------------- server preparation

bool ExternalPlayerSheetState::serverPrep() const {
    return m_link && m_link->kind == QLatin1String("hls") && m_link->remuxUrl.has_value();
}

QCoro::Task<> ExternalPlayerSheetState::runCheck(QPointer<ExternalPlayerSheetState> self,
                                                 ExternalSheetServices services, QString url) {
    std::optional<RemuxStatus> status;
    try {
        // Passes false where the preparation loop passes true; this call only looks at the state
        // reported for the file.
        QCoro::Task<RemuxStatus> asking = services.remuxStatus(url, false);
        status = co_await std::move(asking);
    } catch (...) {
        // A failed check leaves the start row offered.
    }
    if (gone(self) || !status)
        co_return;
    // From here on usedLink() gives the remuxUrl. Failed, off and unknown states match neither
    // branch and leave the start row as it is.
    if (status->state == stateReady) {
        self->m_prepared = true;
        emit self->changed();
    } else if (status->state == stateWaiting || status->state == stateRemuxing || status->state == stateStoring) {
        // Work already running on the server: follow it.
        self->startPreparation();
    }
}

void ExternalPlayerSheetState::startPreparation() {
    if (m_closed || !m_link || !m_link->remuxUrl)
        return;
    // A loop already runs while a status is shown.
    if (m_prepStatus && m_prepStatus->state != stateFailed)
        return;
    // The waiting status is set before the loop is spawned, so a second press finds m_prepStatus
    // filled and returns above. The loop clears it whenever it ends with the sheet still open,
    // which is what allows another try.
    RemuxStatus waiting;
    waiting.state = stateWaiting;
    waiting.percent = 0;
    m_prepStatus = waiting;
    m_prepError.reset();
    emit changed();
    spawnDetached(runPreparation(QPointer(this), m_services, *m_link->remuxUrl));
}

QCoro::Task<> ExternalPlayerSheetState::runPreparation(QPointer<ExternalPlayerSheetState> self,
                                                       ExternalSheetServices services, QString url) {
    // Fixed once for the whole run, so progress does not extend it. It is tested between requests,
    // not during one.
    const qint64 deadline = services.clock() + PlainDownloadController::remoteRemuxLimitMs;
    // Counts failures in a row: two failures, then a running status, then one failure leave it at
    // 1.
    int failures = 0;
    while (!gone(self)) {
        if (services.clock() > deadline) {
            self->m_prepStatus.reset();
            self->m_prepError = QStringLiteral("Chuẩn bị file quá lâu. Thử lại sau.");
            emit self->changed();
            co_return;
        }
        std::optional<RemuxStatus> status;
        try {
            QCoro::Task<RemuxStatus> asking = services.remuxStatus(url, true);
            status = co_await std::move(asking);
        } catch (const std::exception& error) {
            qCInfo(lcExternalSheet) << "preparation status failed:" << error.what();
        } catch (...) {
            qCInfo(lcExternalSheet) << "preparation status failed";
        }
        // The sheet may have closed during the request, and the loop condition is not tested again
        // until after the members below would have been written.
        if (gone(self))
            co_return;
        if (!status) {
            // Counted before comparing, so the failure that reaches the limit ends the loop
            // without another pause. Below the limit the last status stays on screen and the loop
            // tries again.
            if (++failures >= PlainDownloadController::remotePollFailureLimit) {
                self->m_prepStatus.reset();
                self->m_prepError = QStringLiteral("Mất kết nối khi chuẩn bị file. Thử lại.");
                emit self->changed();
                co_return;
            }
        } else if (status->state == stateReady) {
            self->m_prepared = true;
            self->m_prepStatus.reset();
            emit self->changed();
            co_return;
        } else if (status->state == stateFailed || status->state == stateOff) {
            // Both states end the loop, and clearing the status turns the row back into a start
            // row, now titled as a retry because m_prepError is set. A message from the server is
            // preferred for a failure.
            self->m_prepStatus.reset();
            self->m_prepError = status->state == stateOff
                                    ? QStringLiteral("Máy chủ chưa sẵn sàng chuẩn bị file. Thử lại sau.")
                                    : status->message.value_or(QStringLiteral("Không chuẩn bị được file. Thử lại sau."));
            emit self->changed();
            co_return;
        } else {
            // Waiting, remuxing, storing and unknown states land here; an unknown one is shown
            // with the queueing text.
            failures = 0;
            self->m_prepStatus = *status;
            emit self->changed();
        }
        // The pause starts after the answer, so requests never overlap and the real period is the
        // interval plus the time the request took.
        QCoro::Task<> pause = QCoro::sleepFor(services.pollInterval);
        co_await std::move(pause);
    }
}

QString ExternalPlayerSheetState::prepareStartTitle() const {
    return m_prepError ? QStringLiteral("Thử lại chuẩn bị file") : QStringLiteral("Chuẩn bị file tải về");
}

QString ExternalPlayerSheetState::prepareProgressText() const {
    if (!m_prepStatus)
        return {};
    const QString& state = m_prepStatus->state;
    QString text = state == stateRemuxing  ? QStringLiteral("Máy chủ đang chuẩn bị file…")
                   : state == stateStoring ? QStringLiteral("Máy chủ đang lưu file vào kho…")
                                           : QStringLiteral("Đang xếp hàng chuẩn bị file…");
    // Percent is held back while waiting, which hides the 0 set by startPreparation(). A remuxing
    // status with 42 reads "Máy chủ đang chuẩn bị file… 42%".
    if (m_prepStatus->percent && state != stateWaiting)
        text += QLatin1Char(' ') + QString::number(*m_prepStatus->percent) + QLatin1Char('%');
    return text;
}

double ExternalPlayerSheetState::prepareFraction() const {
    if (!m_prepStatus || !m_prepStatus->percent || m_prepStatus->state == stateWaiting)
        return -1;
    // Keeps the bar within its range: 42 gives 0.42, and 130 would give 1. The -1 above is outside
    // that range and so cannot be mistaken for a value.
    return std::clamp(*m_prepStatus->percent / 100.0, 0.0, 1.0);
}

// ---------------------------------------------------------------- copy and open

std::optional<QString> ExternalPlayerSheetState::usedLink() const {
    if (!m_link)
        return std::nullopt;
    // The single place that picks between the two links; copying, opening and the enabled flags
    // all go through it, so they switch together once the server's file is ready.
    if (m_prepared)
        return m_link->remuxUrl.value_or(m_link->url);
    return m_link->url;
}

void ExternalPlayerSheetState::copyLink() {
    const std::optional<QString> link = usedLink();
    if (m_closed || !link)
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(*link);
    m_note = QStringLiteral("Đã sao chép link (dùng được trong 6 giờ)");
    emit changed();
}

QVariantList ExternalPlayerSheetState::players() const {
    QVariantList rows;
    // An unsupported player keeps its row, disabled and with the reason as its second line. A
    // supported one stays disabled until there is a link.
    for (ExternalPlayer player : offeredPlayers) {
        const bool supported = externalPlayerSupported(player);
        const QString title = QStringLiteral("Mở bằng ") + externalPlayerLabel(player);
        const QString second = supported ? QString() : QStringLiteral("Không hỗ trợ trên thiết bị này");
        rows << QVariantMap{{QStringLiteral("key"), playerKey(player)},
                            {QStringLiteral("title"), title},
                            {QStringLiteral("second"), second},
                            {QStringLiteral("enabled"), supported && usedLink().has_value()},
                            {QStringLiteral("accessible"), second.isEmpty() ? title : title + QStringLiteral(". ") + second}};
    }
    return rows;
}

void ExternalPlayerSheetState::openPlayer(const QString& key) {
    const std::optional<QString> link = usedLink();
    // The link was taken above by value, so a preparation finishing later does not change what
    // this press opens.
    if (m_closed || !link || !m_services.launcher)
        return;
    for (ExternalPlayer player : offeredPlayers) {
        if (playerKey(player) == key && externalPlayerSupported(player))
            spawnDetached(runOpen(QPointer(this), m_services.launcher, player, *link));
    }
}

QCoro::Task<> ExternalPlayerSheetState::runOpen(QPointer<ExternalPlayerSheetState> self,
                                                std::shared_ptr<ExternalPlayerLauncher> launcher, ExternalPlayer player,
                                                QString link) {
    // The shared pointer held by this coroutine keeps the launcher alive even if the sheet and its
    // services go away during the wait.
    QCoro::Task<ExternalOpenResult> opening = launcher->open(player, std::move(link));
    const ExternalOpenResult result = co_await std::move(opening);
    // Closing the sheet drops only the note; the request to the player has already been made.
    if (gone(self))
        co_return;
    self->m_note = externalOpenMessage(result, player);
    emit self->changed();
}

// ---------------------------------------------------------------- the Matroska file

std::optional<PlainDownloadState> ExternalPlayerSheetState::downloadState() const {
    return m_services.downloads ? m_services.downloads->stateOf(m_request.episodeId) : std::nullopt;
}

bool ExternalPlayerSheetState::desktop() const {
    return m_services.platform == HostOs::windows || m_services.platform == HostOs::macos;
}

bool ExternalPlayerSheetState::phoneOnlyHls() const {
    const bool phone = m_services.platform == HostOs::android || m_services.platform == HostOs::ios;
    // False until a link is loaded, so the row is not blocked before the kind of episode is known.
    return phone && m_link && m_link->kind == QLatin1String("hls") && !m_link->remuxUrl;
}

QString ExternalPlayerSheetState::folderHint() const {
    switch (m_services.platform) {
    case HostOs::android:
        return QStringLiteral("Lưu vào thư mục Download/KORVANTA trong bộ nhớ máy.");
    case HostOs::ios:
        return QStringLiteral("Lưu trong ứng dụng Tệp, mục KORVANTA.");
    default:
        // The desktop folder as the downloads are written: "<Downloads>/KORVANTA".
        return QStringLiteral("Lưu vào thư mục Downloads/KORVANTA.");
    }
}

QString ExternalPlayerSheetState::downloadMode() const {
    if (m_services.platform == HostOs::linux)
        return {};
    const std::optional<PlainDownloadState> state = downloadState();
    // Failed, cancelled and absent downloads all fall through to "start", where the title, error
    // and stopped text tell them apart.
    if (state && (state->status == PlainDownloadStatus::preparing || state->status == PlainDownloadStatus::downloading))
        return QStringLiteral("progress");
    if (state && state->status == PlainDownloadStatus::done)
        return QStringLiteral("done");
    return QStringLiteral("start");
}

QString ExternalPlayerSheetState::downloadProgressText() const {
    const std::optional<PlainDownloadState> state = downloadState();
    if (!state)
        return {};
    const std::optional<double> fraction = state->fraction();
    if (state->status == PlainDownloadStatus::preparing) {
        QString text = state->message.value_or(QStringLiteral("Đang chuẩn bị tải…"));
        if (fraction)
            text += QLatin1Char(' ') + wholePercent(*fraction) + QLatin1Char('%');
        // An empty message followed by a percentage would begin with a space: " 12%" becomes
        // "12%".
        return text.trimmed();
    }
    if (state->status != PlainDownloadStatus::downloading)
        return {};
    const QString percent = fraction ? wholePercent(*fraction) + QStringLiteral("% · ") : QString();
    QString sizes = plainBytesText(state->offset);
    // The total is left out when it is unknown or below 1, so the text then shows only the bytes
    // received so far.
    if (state->total && *state->total >= 1)
        sizes += QStringLiteral(" / ") + plainBytesText(*state->total);
    const bool hls = m_link && m_link->kind == QLatin1String("hls");
    // An HLS episode without the server's file is assembled on this computer.
    const QString lead = hls && !serverPrep() ? QStringLiteral("Đang ghép MKV… ") : QStringLiteral("Đang tải… ");
    return lead + percent + sizes;
}

double ExternalPlayerSheetState::downloadFraction() const {
    const std::optional<PlainDownloadState> state = downloadState();
    const std::optional<double> fraction = state ? state->fraction() : std::nullopt;
    // Uses the same -1 as prepareFraction() when there is no download or its fraction is unknown.
    return fraction ? *fraction : -1;
}

QString ExternalPlayerSheetState::downloadPath() const {
    const std::optional<PlainDownloadState> state = downloadState();
    // A path is given only for a finished download, so showReveal() cannot offer a file that is
    // still being written.
    return state && state->status == PlainDownloadStatus::done ? state->path.value_or(QString()) : QString();
}

bool ExternalPlayerSheetState::showReveal() const {
    return desktop() && !downloadPath().isEmpty();
}

QString ExternalPlayerSheetState::downloadStartTitle() const {
    const std::optional<PlainDownloadState> state = downloadState();
    const bool again =
        state && (state->status == PlainDownloadStatus::failed || state->status == PlainDownloadStatus::cancelled);
    return again ? QStringLiteral("Tải lại file MKV") : QStringLiteral("Tải file MKV về máy");
}

QString ExternalPlayerSheetState::downloadStartSecond() const {
    // The order matters: a phone that cannot download is told so first, then server preparation
    // applies on any platform. An HLS link that gets past both has no remuxUrl, so on a desktop it
    // is the local ffmpeg case.
    if (phoneOnlyHls())
        return QStringLiteral("Tập này chỉ có bản HLS, điện thoại chưa tải về thành file được");
    if (serverPrep())
        return QStringLiteral("Tập này cần chuẩn bị file trên máy chủ (vài phút, một lần), rồi tải về. ") + folderHint();
    if (m_link && m_link->kind == QLatin1String("hls") && desktop())
        return QStringLiteral("Tập chỉ có bản HLS: ghép thành MKV bằng ffmpeg (một bản hình cao nhất)");
    return folderHint();
}

bool ExternalPlayerSheetState::downloadStartEnabled() const {
    // Needs no link, because the controller is started with the episode's id and title alone.
    return m_services.downloads && !phoneOnlyHls();
}

QString ExternalPlayerSheetState::downloadError() const {
    const std::optional<PlainDownloadState> state = downloadState();
    return state && state->status == PlainDownloadStatus::failed ? state->message.value_or(QString()) : QString();
}

QString ExternalPlayerSheetState::downloadStoppedText() const {
    const std::optional<PlainDownloadState> state = downloadState();
    return state && state->status == PlainDownloadStatus::cancelled
               ? QStringLiteral("Đã dừng. Bấm tải lại để tiếp tục.")
               : QString();
}

void ExternalPlayerSheetState::startDownload() {
    // Repeats the conditions of the row, so a late or double press does nothing while a download
    // is running or already done.
    if (m_closed || !downloadStartEnabled() || downloadMode() != QLatin1String("start"))
        return;
    // The controller owns the download; it goes on after the sheet has closed.
    spawnDetached(m_services.downloads->start(m_request.fileTitle, m_request.episodeId));
}

void ExternalPlayerSheetState::cancelDownload() {
    // No changed() here: the controller's statesChanged, connected in the constructor, brings the
    // new state to the sheet.
    if (!m_closed && m_services.downloads)
        m_services.downloads->cancel(m_request.episodeId);
}

void ExternalPlayerSheetState::reveal() {
    if (!m_closed && showReveal() && m_services.reveal)
        spawnDetached(runReveal(QPointer(this), m_services.reveal, downloadPath()));
}

QString revealFailedNote(const QString& folder) {
    return QStringLiteral("Không mở được thư mục. Đã chép đường dẫn: ") + folder;
}

QCoro::Task<> ExternalPlayerSheetState::runReveal(QPointer<ExternalPlayerSheetState> self,
                                                  std::function<QCoro::Task<bool>(QString path)> reveal, QString path) {
    bool shown = false;
    try {
        // The coroutine keeps its own copy of the path, as the folder is worked out from it after
        // the wait.
        QCoro::Task<bool> showing = reveal(path);
        shown = co_await std::move(showing);
    } catch (...) {
        // An exception counts the same as a false answer, so both lead to the clipboard fallback.
        shown = false;
    }
    // Tested before the clipboard is written, so a sheet closed in the meantime does not replace
    // what the viewer has copied since.
    if (gone(self) || shown)
        co_return;
    // Nothing answered: the folder's path, shown and on the clipboard, lets the viewer
    // get there by hand.
    const QString folder = QFileInfo(path).absolutePath();
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(folder);
    self->m_note = revealFailedNote(folder);
    emit self->changed();
}

}  // namespace kx
