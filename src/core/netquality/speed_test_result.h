// What one speed test gives: its progress reports, its result, how it can fail, and the
// figures worked out from the raw measurement.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <stdexcept>

#include "platform/async/user_facing_error.h"

namespace kx {

// A quality variant and the speed it needs.
struct VariantRate {
    QString label;
    int needKbps = 0;
};

// The one variant the test judges against: "4K" at 26,000 kbit/s.
QList<VariantRate> defaultVariantRates();

struct SpeedTestProgress {
    qint64 elapsedMs = 0;   // since the first byte of the download
    qint64 durationMs = 0;  // the test's duration
    double speedSoFarMbps = 0;
};

struct SpeedTestResult {
    double avgMbps = 0;
    QList<double> perSecondMbps;
    int latencyMs = 0;
    int jitterMs = 0;
    qint64 bytes = 0;
    qint64 elapsedMs = 0;
    bool finishedEarly = false;

    // The slowest second, or the average when no second was measured.
    double minSecondMbps() const;
    QJsonObject toJson() const;
};

class SpeedTestFailed : public std::runtime_error, public UserFacingError {
public:
    explicit SpeedTestFailed(QString message);
    const QString& message() const { return m_message; }
    QString userMessage() const override { return m_message; }
    // "SpeedTestFailed(<message>)"
    QString toString() const;

private:
    QString m_message;
};

class SpeedTestCancelled : public std::runtime_error {
public:
    SpeedTestCancelled() : std::runtime_error("SpeedTestCancelled") {}
    static QString toString() { return QStringLiteral("SpeedTestCancelled"); }
};

struct SpeedLatency {
    int latencyMs = 0;
    int jitterMs = 0;
};

// Median latency and mean change between successive samples, from samples in the order
// they were taken.
SpeedLatency speedLatencyOf(const QList<qint64>& samplesMs);

// The speed of each second from its bytes; the last bucket covers what is left of
// `measuredMs` and is left out when that is under 0.2 s.
QList<double> speedPerSecondMbps(const QList<qint64>& bucketBytes, qint64 measuredMs);

// bytes × 8 / (max(ms, 1) / 1000) / 1,000,000
double speedMbpsOf(qint64 bytes, qint64 ms);

}  // namespace kx
