// The rows of the TV reader's settings panel and what the left and right keys do on
// each: font size, face, weight, text colour and theme always; with audio also rate,
// voice (with two voices or more), sleep timer and automatic advance. Every change goes
// through the reader's own actions, which store it; the rows follow the reader and the
// audio controller.
#pragma once

#include "features/story/story_reader_state.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

class StoryAudioController;

class TvReaderPanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kx::StoryReaderState* reader READ reader WRITE setReader NOTIFY changed)
    // Maps of "key" (the row's object name), "label", "value", "spoken" and, for the two
    // colour rows, "dot" true with "color".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit TvReaderPanelState(QObject* parent = nullptr);

    StoryReaderState* reader() const { return m_reader; }
    void setReader(StoryReaderState* reader);
    QVariantList rows() const;
    // The keys of the rows shown, in order.
    QStringList rowKeys() const;

    // Left (−1) or right (+1) on the row of `key`.
    Q_INVOKABLE void step(const QString& key, int direction);

signals:
    void changed();

private:
    void watchAudio();
    StoryAudioController* audio() const;
    bool hasAudio() const;
    // The voice keys of recordings that have parts, in list order.
    QStringList voices() const;

    QPointer<StoryReaderState> m_reader;
    QMetaObject::Connection m_audioConnection;
};

}  // namespace kx
