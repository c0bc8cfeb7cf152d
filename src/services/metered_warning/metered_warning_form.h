// The state of the phone and desktop forms of the metered-network question: the two
// flags, the stat tiles they show and the decision each choice button hands on.
#pragma once

#include "services/metered_warning/metered_decision.h"
#include "services/metered_warning/metered_warning_model.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace kx {

struct MeteredStatTile {
    QString label;
    std::int64_t bytes = 0;
    bool gold = false;

    bool operator==(const MeteredStatTile&) const = default;
};

class MeteredWarningFormState {
public:
    explicit MeteredWarningFormState(MeteredWarningModel model) : m_model(std::move(model)) {}

    const MeteredWarningModel& model() const { return m_model; }
    // The two mode buttons show only with a resume point.
    bool hasResumePoint() const { return m_model.resumeLabel.has_value(); }
    bool restart() const { return m_restart; }
    // Without a resume point the flag stays false.
    void setRestart(bool restart) { m_restart = restart && hasResumePoint(); }
    bool dontAskAgain() const { return m_dontAskAgain; }
    void setDontAskAgain(bool dontAskAgain) { m_dontAskAgain = dontAskAgain; }

    MeteredDecision decisionFor(MeteredChoice choice) const { return {choice, m_restart}; }

    // The sheet: the rest (or the whole episode once "Xem từ đầu" is chosen), then per minute.
    std::vector<MeteredStatTile> sheetTiles() const;
    // The desktop box: with a resume point the rest and the whole, else the whole; then
    // per minute.
    std::vector<MeteredStatTile> desktopTiles() const;

private:
    MeteredWarningModel m_model;
    bool m_restart = false;
    bool m_dontAskAgain = false;
};

}  // namespace kx
