/*
 * Keeps, for each owner, the app-written subtitle files it still uses, and hands out the union of
 * all lists; the owner pointer serves only as a key.
 */
#include "core/player/app_subtitle_pins.h"

#include "core/player/playback_address_rules.h"

namespace kx {

AppSubtitlePins& AppSubtitlePins::instance() {
    static AppSubtitlePins pins;
    return pins;
}

void AppSubtitlePins::pin(const void* owner, const QStringList& addresses) {
    QStringList files;
    for (const QString& address : addresses) {
        if (isAppSubtitleFile(address))
            files << address;
    }
    // Without an app file the owner loses its entry, just as after release().
    if (files.isEmpty())
        m_pins.remove(owner);
    else
        m_pins.insert(owner, files);
}

void AppSubtitlePins::release(const void* owner) {
    m_pins.remove(owner);
}

QSet<QString> AppSubtitlePins::pinnedFiles() const {
    QSet<QString> files;
    for (const QStringList& list : m_pins)
        files.unite(QSet<QString>(list.cbegin(), list.cend()));
    return files;
}

}  // namespace kx
