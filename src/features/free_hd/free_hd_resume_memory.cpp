/*
 * Keeps one whole second per episode under a joined slug and key, written by remember() and read
 * by resumeSecOf().
 */
#include "features/free_hd/free_hd_resume_memory.h"

#include <cmath>

namespace kx {

namespace {

QString freeHdResumeKey(const QString& slug, const QString& episodeKey) {
    return slug + QLatin1Char('/') + episodeKey;
}

}  // namespace

void FreeHdResumeMemory::remember(const QString& slug, const QString& episodeKey, double positionSec,
                                  double durationSec) {
    // Returns before the end check, so an early position leaves a remembered one as it was.
    if (!std::isfinite(positionSec) || positionSec < minimumSec)
        return;
    const QString key = freeHdResumeKey(slug, episodeKey);
    // Of 1400 seconds, 1390 and later forget the episode. With an unknown duration the position is
    // simply kept.
    if (std::isfinite(durationSec) && durationSec > 0 && positionSec >= durationSec - endMarginSec) {
        m_seconds.remove(key);
        return;
    }
    // Rounded down: 83.9 is kept as 83.
    m_seconds.insert(key, static_cast<qint64>(std::floor(positionSec)));
}

qint64 FreeHdResumeMemory::resumeSecOf(const QString& slug, const QString& episodeKey) const {
    return m_seconds.value(freeHdResumeKey(slug, episodeKey), 0);
}

const Provider<std::shared_ptr<FreeHdResumeMemory>> freeHdResumeMemoryProvider(
    "freeHdResumeMemoryProvider", [](Ref&) { return std::make_shared<FreeHdResumeMemory>(); });

}  // namespace kx
