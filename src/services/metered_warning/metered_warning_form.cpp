/*
 * Builds the stat tiles of the two forms from the model's figures. Both lists end with the
 * per-minute tile and mark exactly one tile gold.
 */
#include "services/metered_warning/metered_warning_form.h"

namespace kx {

namespace {

const QString& meteredFormSeparator() {
    static const QString separator = QStringLiteral(" · ");
    return separator;
}

MeteredStatTile meteredPerMinuteTile(const MeteredWarningModel& model) {
    return {QStringLiteral("Mỗi phút"), model.bytesPerMinute, false};
}

}  // namespace

std::vector<MeteredStatTile> MeteredWarningFormState::sheetTiles() const {
    // Once restart is set the first tile goes from the remaining size to the whole one.
    const bool resuming = hasResumePoint() && !m_restart;
    return {resuming ? MeteredStatTile{m_model.remainingLabel, m_model.remainingBytes, true}
                     : MeteredStatTile{QStringLiteral("Cả tập"), m_model.wholeBytes, true},
            meteredPerMinuteTile(m_model)};
}

// The restart flag plays no part here, since with a resume point both sizes are shown.
std::vector<MeteredStatTile> MeteredWarningFormState::desktopTiles() const {
    const QString& line = m_model.episodeLine;
    const QString firstPart = line.section(meteredFormSeparator(), 0, 0);
    QString wholeLabel = QStringLiteral("Cả tập");
    // Takes what follows the last separator: "Tập 3 · 45 phút" gives "Cả tập 45 phút". A line with
    // one part keeps the bare label.
    if (line.contains(meteredFormSeparator()))
        wholeLabel += QLatin1Char(' ') + line.mid(line.lastIndexOf(meteredFormSeparator()) + meteredFormSeparator().size());
    if (!hasResumePoint())
        return {{wholeLabel, m_model.wholeBytes, true}, meteredPerMinuteTile(m_model)};
    return {{firstPart + meteredFormSeparator() + m_model.remainingLabel.toLower(), m_model.remainingBytes, true},
            {wholeLabel, m_model.wholeBytes, false},
            meteredPerMinuteTile(m_model)};
}

}  // namespace kx
