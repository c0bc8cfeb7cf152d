/*
 * Turns the left and right keys into relative seeks on the chapter's audio controller, with a step
 * worked out from the current total length at each press.
 */
#include "features/story/tv_reader_bar_state.h"

#include "features/story/story_logic.h"
#include "platform/async/spawn.h"

#include <algorithm>
#include <cmath>

namespace kx {

qint64 tvBarStepMs(qint64 totalMs) {
    // A 4-minute chapter gives 12000 ms, so the 15000 floor applies; 10 minutes gives 30000.
    return std::max<qint64>(std::llround(double(totalMs) * 0.05), 15000);
}

qint64 TvReaderBarState::stepMs() const {
    return tvBarStepMs(controller() ? controller()->total().count() : 0);
}

QString TvReaderBarState::timelineSpoken() const {
    return QStringLiteral("Thanh tiến độ audio ") + positionLabel() + QStringLiteral(" trên ") + totalLabel();
}

bool TvReaderBarState::timelineKey(int key) {
    if ((key != Qt::Key_Left && key != Qt::Key_Right) || !seekable())
        return false;
    const qint64 step = key == Qt::Key_Left ? -stepMs() : stepMs();
    spawnDetached(controller()->seekBy(std::chrono::milliseconds(step)));
    return true;
}

}  // namespace kx
