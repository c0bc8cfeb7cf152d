/*
 * Runs one speed test at a time for a page and turns it into what the page shows. The open method
 * supplies the screen, rates and tester and comes first, since start does nothing on an unmounted
 * screen and ends in an error without a tester. Progress reports fill the live values, and the
 * task then ends in finish or fail, which set the phase that colours, texts and chart are derived
 * from. A finished result is shown first and then added to the history. Callbacks can arrive late,
 * so they check that the session still exists and its screen is mounted.
 */
#include "features/network/speed_test_session.h"

#include "core/netquality/format_mbps.h"
#include "core/netquality/speed_tester.h"
#include "core/network/api_exception.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "theme/palette.h"

#include <QPointer>

#include <algorithm>

namespace kx {

// The subscription to the tester's provider, kept as long as the session. Defining it here keeps
// the provider headers out of the session's header.
struct SpeedTestSession::Held {
    ProviderSubscription tester;
};

// Rethrows the stored exception to sort it by type, so the pointer must not be null. Whatever
// matches neither handler gets the general text and does not count as offline.
SpeedTestFailureText speedTestFailureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const SpeedTestFailed& failed) {
        return {QStringLiteral("Không đo được: ") + failed.message(), false};
    } catch (const ApiException& api) {
        // The rate limit gets its own text that asks for a wait; other API errors show the message
        // they carry.
        if (api.code() == QLatin1String("RATE_LIMITED"))
            return {QStringLiteral("Bạn đo hơi nhiều lần. Chờ vài phút rồi đo lại."), api.isNetwork()};
        return {api.userMessage(), api.isNetwork()};
    } catch (...) {
    }
    return {QStringLiteral("Không đo được. Thử lại sau."), false};
}

QString speedNetworkLabel(NetKind kind) {
    switch (kind) {
    case NetKind::wifi: return QStringLiteral("Wi-Fi");
    case NetKind::ethernet: return QStringLiteral("Dây mạng");
    case NetKind::cellular: return QStringLiteral("Dữ liệu di động");
    case NetKind::none: return QStringLiteral("Không có mạng");
    case NetKind::other: break;
    }
    return QStringLiteral("Mạng khác");
}

// With a need of 20 Mbps, 30 and above is green, 20 up to just under 30 is orange, and 19.9 is
// red.
NetLevel speedLevelOfMbps(double mbps, const QList<VariantRate>& rates) {
    const double need = needMbpsOf(rates);
    if (mbps >= 1.5 * need)
        return NetLevel::green;
    return mbps >= need ? NetLevel::orange : NetLevel::red;
}

// A duration below 1 ms counts as complete, which also keeps zero out of the division. The cast
// avoids integer division: 2500 of 10000 ms gives 0.25, and a late report at 12000 ms is held at
// 1.
double speedProgressFraction(const SpeedTestProgress& progress) {
    if (progress.durationMs < 1)
        return 1;
    return std::clamp(static_cast<double>(progress.elapsedMs) / progress.durationMs, 0.0, 1.0);
}

SpeedTestSession::SpeedTestSession(QObject* parent) : QObject(parent), m_held(std::make_unique<Held>()) {}

// Defaulted here because the unique_ptr needs the complete Held type to delete it.
SpeedTestSession::~SpeedTestSession() = default;

void SpeedTestSession::open(const ScreenContext& screen, QList<VariantRate> rates) {
    m_screen = screen;
    // An empty list keeps the rates already held, at first the defaults, so the need is still
    // worked out from some rates.
    if (!rates.isEmpty())
        m_rates = std::move(rates);
    if (ProviderContainer* container = m_screen.container()) {
        m_held->tester = container->listen(
            speedTesterProvider, [this](const std::shared_ptr<SpeedTester>& tester) { m_tester = tester; }, true);
    }
}

void SpeedTestSession::start(NetKind kind, const QString& noNetworkText) {
    if (m_phase == SpeedTestPhase::running || !m_screen.mounted())
        return;
    // Having no network is settled before the tester is touched, and the caller words the message
    // for its own device.
    if (kind == NetKind::none) {
        m_phase = SpeedTestPhase::error;
        m_errorText = noNetworkText;
        m_offline = true;
        emit changed();
        return;
    }
    if (!m_tester) {
        m_phase = SpeedTestPhase::error;
        m_errorText = QStringLiteral("Không đo được. Thử lại sau.");
        m_offline = false;
        emit changed();
        return;
    }
    // The old run's figures are cleared before the signal, so a page that reads them on changed
    // does not see the last result under a running phase. The second goes back to -1, which no
    // elapsed time of zero or more can match.
    m_phase = SpeedTestPhase::running;
    m_progress.reset();
    m_live.clear();
    m_result.reset();
    m_verdict.reset();
    m_lastSecond = -1;
    m_offline = false;
    emit changed();
    // The task may outlive the page, so its callbacks hold a guarded pointer that turns null when
    // the session is destroyed.
    QPointer<SpeedTestSession> self = this;
    std::shared_ptr<SpeedTester> tester = m_tester;
    QCoro::Task<SpeedTestResult> running = tester->run([self](const SpeedTestProgress& progress) {
        if (self)
            self->onProgress(progress);
    });
    spawn(
        std::move(running),
        [self, kind](SpeedTestResult result) {
            if (self)
                self->finish(result, kind);
        },
        [self](std::exception_ptr error) {
            if (self)
                self->fail(error);
        });
}

// Only asks the tester to stop and leaves the phase alone. The phase returns to idle when the task
// ends with SpeedTestCancelled and fail handles it.
void SpeedTestSession::cancel() {
    if (m_tester)
        m_tester->cancel();
}

void SpeedTestSession::onProgress(const SpeedTestProgress& progress) {
    if (!m_screen.mounted())
        return;
    m_progress = progress;
    // Keeps one live value per second, the latest one. Reports at 1200 and 1800 ms both fall in
    // second 1, so the later replaces the earlier, while 2100 ms appends a new value. A second
    // without a report leaves no gap entry.
    const qint64 second = progress.elapsedMs / 1000;
    if (second == m_lastSecond && !m_live.isEmpty()) {
        m_live.last() = progress.speedSoFarMbps;
    } else {
        m_lastSecond = second;
        m_live.append(progress.speedSoFarMbps);
    }
    emit changed();
}

// Takes the kind given at the start, so a network change during the test does not alter the
// verdict or the saved entry.
void SpeedTestSession::finish(const SpeedTestResult& result, NetKind kind) {
    if (!m_screen.mounted())
        return;
    m_verdict = speedVerdict(result, kind, m_rates);
    m_result = result;
    m_measuredKind = kind;
    m_phase = SpeedTestPhase::done;
    emit changed();
    // The result is already on show by now, so a store that can't be read or a failed save costs
    // only the history update.
    ProviderContainer* container = m_screen.container();
    if (!container)
        return;
    std::shared_ptr<SpeedHistoryStore> store;
    try {
        store = container->read(speedHistoryStoreProvider);
    } catch (...) {
        return;
    }
    QPointer<SpeedTestSession> self = this;
    QCoro::Task<QList<SpeedHistoryEntry>> adding =
        store->add(SpeedHistoryEntry{QDateTime::currentDateTime(), result.avgMbps, kind});
    spawn(
        std::move(adding),
        [self, store](QList<SpeedHistoryEntry> saved) {
            // The page may have closed while the entry was being saved. The captured store stays
            // alive as long as this callback does.
            if (self && self->m_screen.mounted()) {
                self->m_history = saved;
                emit self->historyChanged();
            }
        },
        [](std::exception_ptr) {});
}

void SpeedTestSession::fail(const std::exception_ptr& error) {
    if (!m_screen.mounted())
        return;
    // Rethrown here just to pick out a cancel, which goes back to idle without an error text.
    // Everything else falls through to be worded below.
    try {
        std::rethrow_exception(error);
    } catch (const SpeedTestCancelled&) {
        m_phase = SpeedTestPhase::idle;
        emit changed();
        return;
    } catch (...) {
    }
    const SpeedTestFailureText failure = speedTestFailureText(error);
    m_phase = SpeedTestPhase::error;
    m_errorText = failure.text;
    m_offline = failure.offline;
    emit changed();
}

// Reads in the background and signals historyChanged on success. If the store or the read fails,
// the list stays as it was and no signal is sent.
void SpeedTestSession::loadHistory() {
    ProviderContainer* container = m_screen.container();
    if (!container)
        return;
    std::shared_ptr<SpeedHistoryStore> store;
    try {
        store = container->read(speedHistoryStoreProvider);
    } catch (...) {
        return;
    }
    QPointer<SpeedTestSession> self = this;
    spawn(
        store->read(),
        [self, store](QList<SpeedHistoryEntry> saved) {
            if (self && self->m_screen.mounted()) {
                self->m_history = saved;
                emit self->historyChanged();
            }
        },
        [](std::exception_ptr) {});
}

// An empty return tells the colour methods to use their neutral colours. Without a verdict the
// level comes from the average speed against the same rates.
std::optional<NetLevel> SpeedTestSession::shownLevel() const {
    if (m_phase != SpeedTestPhase::done || !m_result)
        return std::nullopt;
    if (m_verdict)
        return m_verdict->level;
    return speedLevelOfMbps(m_result->avgMbps, m_rates);
}

QColor SpeedTestSession::figureColor() const {
    if (const std::optional<NetLevel> level = shownLevel())
        return netLevelColors(*level).accent;
    return palette::color(m_phase == SpeedTestPhase::running ? palette::gold : palette::textMuted);
}

QColor SpeedTestSession::cardBorderColor() const {
    if (const std::optional<NetLevel> level = shownLevel())
        return netLevelColors(*level).border;
    return palette::color(palette::line);
}

// Gives 0 from the start until the first progress report, and also in idle and error.
double SpeedTestSession::shownMbps() const {
    if (m_phase == SpeedTestPhase::done && m_result)
        return m_result->avgMbps;
    if (m_phase == SpeedTestPhase::running)
        return m_progress ? m_progress->speedSoFarMbps : 0;
    return 0;
}

// The dash belongs to idle alone; in error the text is the formatted 0.
QString SpeedTestSession::speedText() const {
    return m_phase == SpeedTestPhase::idle ? QStringLiteral("—") : formatMbps(shownMbps());
}

QList<double> SpeedTestSession::chartValues() const {
    if (m_phase == SpeedTestPhase::done && m_result)
        return m_result->perSecondMbps;
    return m_live;
}

QString SpeedTestSession::actionLabel() const {
    switch (m_phase) {
    case SpeedTestPhase::running: return QStringLiteral("Hủy");
    case SpeedTestPhase::done: return QStringLiteral("Đo lại");
    case SpeedTestPhase::error: return QStringLiteral("Thử lại");
    case SpeedTestPhase::idle: break;
    }
    // Idle leaves the switch for this label, and the missing default lets the compiler warn when a
    // new phase has no case.
    return QStringLiteral("Bắt đầu đo");
}

}  // namespace kx
