/*
 * Stands between the speed test page and its SpeedTestSession: the session holds phase, rates,
 * results and history, and this class turns them into texts, fractions and rows on each read.
 * open() comes first, since it gives the session its screen and rates, starts following the
 * network kind and loads the history. The session's signals are passed on unchanged, while a
 * change of network kind raises changed() from here.
 */
#include "features/network/speed_test_screen_state.h"

#include "core/netquality/format_mbps.h"
#include "core/netquality/network_info_providers.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QVariantMap>

namespace kx {

// Keeps the network subscription for as long as the state lives; a second open() replaces it.
struct SpeedTestScreenState::Held {
    ProviderSubscription network;
};

// Order and count are kept: an item without the keys, or one that is no map, still gives a rate
// with an empty label and 0 kbps.
QList<VariantRate> speedVariantRatesFrom(const QVariantList& list) {
    QList<VariantRate> rates;
    for (const QVariant& item : list) {
        const QVariantMap map = item.toMap();
        rates.append(VariantRate{map.value(QStringLiteral("label")).toString(), map.value(QStringLiteral("kbps")).toInt()});
    }
    return rates;
}

QString speedTestPhaseName(SpeedTestPhase phase) {
    switch (phase) {
    case SpeedTestPhase::running: return QStringLiteral("running");
    case SpeedTestPhase::done: return QStringLiteral("done");
    case SpeedTestPhase::error: return QStringLiteral("error");
    // Idle leaves the switch so that it shares the final return, which also covers a value outside
    // the enum.
    case SpeedTestPhase::idle: break;
    }
    return QStringLiteral("idle");
}

SpeedTestScreenState::SpeedTestScreenState(QObject* parent) : QObject(parent), m_held(std::make_unique<Held>()) {
    connect(&m_session, &SpeedTestSession::changed, this, &SpeedTestScreenState::changed);
    connect(&m_session, &SpeedTestSession::historyChanged, this, &SpeedTestScreenState::historyChanged);
}

// Defaulted here, where Held is complete, because unique_ptr cannot delete an incomplete type.
SpeedTestScreenState::~SpeedTestScreenState() = default;

void SpeedTestScreenState::open(QQuickItem* view, const QVariantList& variantRates) {
    open(ScreenContext::of(view), speedVariantRatesFrom(variantRates));
}

void SpeedTestScreenState::open(const ScreenContext& screen, const QList<VariantRate>& rates) {
    m_screen = screen;
    m_session.open(screen, rates);
    // Without a container the kind keeps its last value, but the session and history still work
    // on.
    if (ProviderContainer* container = screen.container()) {
        m_held->network = container->listen(
            networkInfoProvider,
            [this](const AsyncValue<NetworkInfo>& info) {
                // While the info has no value, for instance during loading or after an error, the
                // kind counts as other.
                const NetKind kind = info.hasValue() ? info.value().kind : NetKind::other;
                // Other changes in the network info don't alter anything shown here, so they raise
                // no signal.
                if (kind == m_currentKind)
                    return;
                m_currentKind = kind;
                emit changed();
            },
            true);
    }
    m_session.loadHistory();
}

void SpeedTestScreenState::act() {
    // Done and error start a new test just as idle does; only a running one is cancelled.
    if (m_session.phase() == SpeedTestPhase::running)
        cancel();
    else
        start();
}

void SpeedTestScreenState::start() {
    // The session gets the kind known at this moment; a later switch updates only m_currentKind.
    m_session.start(m_currentKind, QStringLiteral("Không có mạng. Kết nối Wi-Fi hoặc dữ liệu di động rồi đo lại."));
}

void SpeedTestScreenState::cancel() {
    m_session.cancel();
}

void SpeedTestScreenState::back() {
    Router* router = m_screen.router();
    if (!router)
        return;
    router->popOrGo(QStringLiteral("/cai-dat"));
}

QString SpeedTestScreenState::phase() const {
    return speedTestPhaseName(m_session.phase());
}

QString SpeedTestScreenState::serverLine() const {
    // A finished result keeps the kind it was measured on, even if the device has since moved to
    // another network. In the other phases the line follows the current one.
    const NetKind kind = m_session.phase() == SpeedTestPhase::done ? m_session.measuredKind() : m_currentKind;
    return QStringLiteral("Tới máy chủ phim KORVANTA · ") + speedNetworkLabel(kind);
}

double SpeedTestScreenState::speedFraction() const {
    return gaugeFraction(m_session.shownMbps());
}

// Goes through the same gaugeFraction() as the speed, so the need mark and the speed can be
// compared on one scale.
double SpeedTestScreenState::needFraction() const {
    return gaugeFraction(needMbps());
}

double SpeedTestScreenState::needMbps() const {
    return needMbpsOf(m_session.rates());
}

QString SpeedTestScreenState::needCaption() const {
    return QStringLiteral("Phim cần ") + formatMbps(needMbps());
}

QString SpeedTestScreenState::gaugeName() const {
    return QStringLiteral("Thang so với mức phim cần ") + formatMbps(needMbps()) + QStringLiteral(" Mbps");
}

QVariantList SpeedTestScreenState::chartValues() const {
    QVariantList values;
    for (double mbps : m_session.chartValues())
        values.append(mbps);
    return values;
}

double SpeedTestScreenState::progressFraction() const {
    // No progress reads as 0, so the bar is empty outside a test.
    return m_session.progress() ? speedProgressFraction(*m_session.progress()) : 0;
}

QString SpeedTestScreenState::latencyText() const {
    // Both conditions matter: the phase hides any result the session may hold while not done, and
    // the second check guards the dereference. jitterText() follows the same rule.
    if (m_session.phase() == SpeedTestPhase::done && m_session.result())
        return QString::number(m_session.result()->latencyMs) + QStringLiteral(" ms");
    return QStringLiteral("— ms");
}

QString SpeedTestScreenState::jitterText() const {
    if (m_session.phase() == SpeedTestPhase::done && m_session.result())
        return QString::number(m_session.result()->jitterMs) + QStringLiteral(" ms");
    return QStringLiteral("— ms");
}

QString SpeedTestScreenState::tipText() const {
    // hasVerdict() must be asked first, as the verdict is dereferenced.
    return hasVerdict() ? m_session.verdict()->advice : QString();
}

bool SpeedTestScreenState::hasVerdict() const {
    return m_session.hasVerdict();
}

int SpeedTestScreenState::verdictLevel() const {
    return m_session.verdictLevel();
}

QString SpeedTestScreenState::verdictHeadline() const {
    return m_session.verdictHeadline();
}

QString SpeedTestScreenState::actionLabel() const {
    return m_session.actionLabel();
}

QVariantList SpeedTestScreenState::historyRows() const {
    QVariantList rows;
    // Taken once, so all rows are labelled against the same moment, even when the list is built
    // around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    for (const SpeedHistoryEntry& entry : m_session.history()) {
        // Judged against the rates of the present session, not those of the day of the test, so an
        // old entry can change colour when the page is opened for another film.
        const NetLevel level = speedLevelOfMbps(entry.mbps, m_session.rates());
        rows.append(QVariantMap{
            {QStringLiteral("when"), historyWhenLabel(entry.at, now) + QStringLiteral(" · ") + speedNetworkLabel(entry.net)},
            {QStringLiteral("speed"), formatMbps(entry.mbps) + QStringLiteral(" Mbps")},
            {QStringLiteral("color"), netLevelColors(level).accent},
            {QStringLiteral("level"), static_cast<int>(level)}});
    }
    return rows;
}

}  // namespace kx
