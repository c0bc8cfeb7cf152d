// Where each free episode was left during this run of the app. The service keeps no
// watch progress of free titles, so a player left and opened again goes on from here
// rather than from the start.
#pragma once

#include "platform/provider/provider.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace kx {

class FreeHdResumeMemory {
public:
    // A position the player reported for the episode. One in the first seconds is no
    // reason to resume (nor to forget: a stopping engine reports 0); one near the end
    // means the episode was seen through, so it starts over next time.
    void remember(const QString& slug, const QString& episodeKey, double positionSec, double durationSec);
    // The whole second to go on from; 0 to start from the beginning.
    qint64 resumeSecOf(const QString& slug, const QString& episodeKey) const;

    static constexpr double minimumSec = 5;
    static constexpr double endMarginSec = 10;

private:
    QHash<QString, qint64> m_seconds;
};

// One memory for the whole run.
extern const Provider<std::shared_ptr<FreeHdResumeMemory>> freeHdResumeMemoryProvider;

}  // namespace kx
