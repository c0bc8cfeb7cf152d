// The TV reader's audio bar over the chapter's controller: what the phone bar shows
// (clocks, played share, play or pause, skips, retry) plus the TV timeline, which the
// left and right keys step by a twentieth of the length (at least 15 s) once it is known.
#pragma once

#include "features/story/story_audio_bar_state.h"

namespace kx {

// The timeline's step for a length of `totalMs`: 5 % to the nearest millisecond, at
// least 15 s.
qint64 tvBarStepMs(qint64 totalMs);

class TvReaderBarState : public StoryAudioBarState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 stepMs READ stepMs NOTIFY changed)
    Q_PROPERTY(QString timelineSpoken READ timelineSpoken NOTIFY changed)

public:
    using StoryAudioBarState::StoryAudioBarState;

    qint64 stepMs() const;
    // "Thanh tiến độ audio 0:30 trên 4:00".
    QString timelineSpoken() const;

    // A key press on the focused timeline: the arrows seek by the step while the length
    // is known; whether it was used.
    Q_INVOKABLE bool timelineKey(int key);
};

}  // namespace kx
