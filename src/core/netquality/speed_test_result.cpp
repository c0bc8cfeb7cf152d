/*
 * Works out a speed test's figures from raw counts: latency and jitter from answer times, speeds
 * from bytes and milliseconds. The calculations keep no state between calls. Speeds are in decimal
 * megabits, so 1,000,000 bytes in one second give 8 Mbit/s.
 */
#include "core/netquality/speed_test_result.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace kx {

QList<VariantRate> defaultVariantRates() {
    return {VariantRate{QStringLiteral("4K"), 26000}};
}

double SpeedTestResult::minSecondMbps() const {
    if (perSecondMbps.isEmpty())
        return avgMbps;
    return *std::min_element(perSecondMbps.cbegin(), perSecondMbps.cend());
}

QJsonObject SpeedTestResult::toJson() const {
    QJsonArray seconds;
    for (double mbps : perSecondMbps)
        seconds.append(mbps);
    return QJsonObject{{QStringLiteral("avgMbps"), avgMbps},
                       {QStringLiteral("perSecondMbps"), seconds},
                       {QStringLiteral("latencyMs"), latencyMs},
                       {QStringLiteral("jitterMs"), jitterMs},
                       {QStringLiteral("bytes"), bytes},
                       {QStringLiteral("elapsedMs"), elapsedMs},
                       {QStringLiteral("finishedEarly"), finishedEarly}};
}

SpeedTestFailed::SpeedTestFailed(QString message)
    : std::runtime_error(QStringLiteral("SpeedTestFailed(%1)").arg(message).toStdString()),
      m_message(std::move(message)) {}

QString SpeedTestFailed::toString() const {
    return QStringLiteral("SpeedTestFailed(") + m_message + QLatin1Char(')');
}

SpeedLatency speedLatencyOf(const QList<qint64>& samplesMs) {
    if (samplesMs.isEmpty())
        return {};
    QList<qint64> sorted = samplesMs;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype n = sorted.size();
    SpeedLatency out;
    // An even count has no middle sample, so the two central ones are averaged: 10, 20, 30, 41
    // gives 25.
    if (n % 2 == 1)
        out.latencyMs = static_cast<int>(sorted[n / 2]);
    else
        out.latencyMs = static_cast<int>(std::round((sorted[n / 2 - 1] + sorted[n / 2]) / 2.0));
    if (n >= 2) {
        double sum = 0;
        // Walks the samples as taken, not the sorted copy: 40, 10, 30 changes by 30 and 20, a
        // jitter of 25.
        for (qsizetype i = 1; i < n; ++i)
            sum += std::abs(samplesMs[i] - samplesMs[i - 1]);
        out.jitterMs = static_cast<int>(std::round(sum / static_cast<double>(n - 1)));
    }
    return out;
}

QList<double> speedPerSecondMbps(const QList<qint64>& bucketBytes, qint64 measuredMs) {
    QList<double> out;
    for (qsizetype i = 0; i < bucketBytes.size(); ++i) {
        const bool last = i == bucketBytes.size() - 1;
        // With 2,500 ms measured, bucket 2 covers 0.5 s, so 100,000 bytes in it give 1.6 Mbit/s.
        // Dividing by a much shorter remainder would blow up a few bytes into a misleading speed.
        const double covered = last ? (measuredMs - i * 1000) / 1000.0 : 1.0;
        if (covered < 0.2)
            continue;
        out.append(bucketBytes[i] * 8.0 / covered / 1e6);
    }
    return out;
}

double speedMbpsOf(qint64 bytes, qint64 ms) {
    // Counting at least 1 ms avoids a division by zero.
    return bytes * 8.0 / (std::max<qint64>(ms, 1) / 1000.0) / 1e6;
}

}  // namespace kx
