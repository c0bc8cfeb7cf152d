// One page's speed test: the phase, progress, live per-second values, result, verdict
// and error of the tests it starts, and what the page shows of them. Shared by the
// phone and desktop screen and the TV view; each decides which kind it measures on.
#pragma once

#include "core/netquality/net_kind.h"
#include "core/netquality/net_level.h"
#include "core/netquality/speed_history.h"
#include "core/netquality/speed_test_result.h"
#include "core/netquality/speed_verdict.h"
#include "ui/screen_context.h"

#include <QColor>
#include <QObject>

#include <exception>
#include <memory>
#include <optional>

namespace kx {

class SpeedTester;

enum class SpeedTestPhase { idle, running, done, error };

// The texts of a failure, and whether it is about having no network.
struct SpeedTestFailureText {
    QString text;
    bool offline = false;
};
SpeedTestFailureText speedTestFailureText(const std::exception_ptr& error);

// "Wi-Fi", "Dây mạng", "Dữ liệu di động", "Mạng khác", "Không có mạng".
QString speedNetworkLabel(NetKind kind);
// Green from 1.5 × the need, orange from the need, red below.
NetLevel speedLevelOfMbps(double mbps, const QList<VariantRate>& rates);
// 1 below 1 ms of duration, else elapsed / duration within 0 to 1.
double speedProgressFraction(const SpeedTestProgress& progress);

class SpeedTestSession : public QObject {
    Q_OBJECT
public:
    explicit SpeedTestSession(QObject* parent = nullptr);
    ~SpeedTestSession() override;

    // Keeps the tester (and so the test) alive while the session lives.
    void open(const ScreenContext& screen, QList<VariantRate> rates);

    // Starts a test measured on `kind`; with no network goes to the error with
    // `noNetworkText`. Nothing while running.
    void start(NetKind kind, const QString& noNetworkText);
    void cancel();

    SpeedTestPhase phase() const { return m_phase; }
    const std::optional<SpeedTestProgress>& progress() const { return m_progress; }
    const QList<double>& liveValues() const { return m_live; }
    const std::optional<SpeedTestResult>& result() const { return m_result; }
    const std::optional<SpeedVerdict>& verdict() const { return m_verdict; }
    // A verdict to show: only once a measurement is done.
    bool hasVerdict() const { return m_phase == SpeedTestPhase::done && m_verdict.has_value(); }
    int verdictLevel() const { return hasVerdict() ? static_cast<int>(m_verdict->level) : 0; }
    QString verdictHeadline() const { return hasVerdict() ? m_verdict->headline : QString(); }
    // The main button: cancel while running, measure again after a result or a failure.
    QString actionLabel() const;
    NetKind measuredKind() const { return m_measuredKind; }
    const QString& errorText() const { return m_errorText; }
    bool offline() const { return m_offline; }
    const QList<SpeedHistoryEntry>& history() const { return m_history; }
    const QList<VariantRate>& rates() const { return m_rates; }

    // Only in done with a result: the verdict's level, or the average's.
    std::optional<NetLevel> shownLevel() const;
    // The level's accent; gold while running, grey otherwise.
    QColor figureColor() const;
    QColor cardBorderColor() const;
    double shownMbps() const;
    // "—" in idle, else the shown speed's text.
    QString speedText() const;
    // The result's seconds in done, else the live values.
    QList<double> chartValues() const;
    // Reads the saved results for the page.
    void loadHistory();

signals:
    void changed();
    void historyChanged();

private:
    void fail(const std::exception_ptr& error);
    void finish(const SpeedTestResult& result, NetKind kind);
    void onProgress(const SpeedTestProgress& progress);

    ScreenContext m_screen;
    QList<VariantRate> m_rates = defaultVariantRates();
    std::shared_ptr<SpeedTester> m_tester;
    struct Held;
    std::unique_ptr<Held> m_held;
    SpeedTestPhase m_phase = SpeedTestPhase::idle;
    std::optional<SpeedTestProgress> m_progress;
    QList<double> m_live;
    qint64 m_lastSecond = -1;
    std::optional<SpeedTestResult> m_result;
    std::optional<SpeedVerdict> m_verdict;
    NetKind m_measuredKind = NetKind::other;
    QString m_errorText;
    bool m_offline = false;
    QList<SpeedHistoryEntry> m_history;
};

}  // namespace kx
