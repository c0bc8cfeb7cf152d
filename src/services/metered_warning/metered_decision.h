// The viewer's answer to the metered-network question.
#pragma once

#include <QString>

namespace kx {

enum class MeteredChoice {
    watch,    // play now on the metered network
    lighter,  // play a lighter variant instead
    later,    // download the episode and watch it later
};

// "MeteredChoice.watch"
QString toString(MeteredChoice choice);

struct MeteredDecision {
    MeteredChoice choice = MeteredChoice::watch;
    bool restart = false;  // from the beginning instead of the resume point

    bool operator==(const MeteredDecision&) const = default;

    // The answer when no question was needed.
    static constexpr MeteredDecision noQuestion() { return {MeteredChoice::watch, false}; }
};

}  // namespace kx
