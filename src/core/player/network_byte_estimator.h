// The bytes a player received, integrated from its periodic speed readings. One reading
// covers at most a few seconds, so a stalled timer or a sleeping machine cannot inflate
// the total.
#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace kx {

class NetworkByteEstimator {
public:
    using Time = std::chrono::milliseconds;

    static constexpr Time stepCap = std::chrono::seconds(10);

    // The time is taken in every case; a missing, non-finite or non-positive rate adds
    // nothing.
    void addRate(std::optional<double> bytesPerSec, Time now);
    qint64 total() const;
    void reset();

private:
    double m_total = 0;
    std::optional<Time> m_lastSample;
};

}  // namespace kx
