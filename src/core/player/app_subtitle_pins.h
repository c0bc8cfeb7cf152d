// The subtitle files the app wrote that a live playback request still points at. Engines
// pin their request's files at each load and subtitle reload and release them on
// dispose; the styler's clean-up spares pinned files. UI thread only.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kx {

class AppSubtitlePins {
public:
    static AppSubtitlePins& instance();

    // Replaces what `owner` pinned before; only app subtitle files are kept.
    void pin(const void* owner, const QStringList& addresses);
    void release(const void* owner);
    QSet<QString> pinnedFiles() const;

private:
    QHash<const void*, QStringList> m_pins;
};

}  // namespace kx
