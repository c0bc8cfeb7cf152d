// What the reader's audio bar shows and does over the chapter's audio controller: the
// timeline (dragging follows the pointer, one seek at the end), the clocks, play and
// pause (inert while loading), skips, and the voice, rate and more menus. Voice, rate
// and automatic advance go to the reader, which stores them.
#pragma once

#include "features/story/audio/story_audio_controller.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace kx {

class StoryAudioBarState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The reader's StoryAudioController.
    Q_PROPERTY(QObject* controller READ controllerObject WRITE setControllerObject NOTIFY changed)
    Q_PROPERTY(bool autoNext READ autoNext WRITE setAutoNext NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(double played READ played NOTIFY changed)
    Q_PROPERTY(QString positionLabel READ positionLabel NOTIFY changed)
    Q_PROPERTY(QString totalLabel READ totalLabel NOTIFY changed)
    Q_PROPERTY(bool seekable READ seekable NOTIFY changed)
    // The timeline as a slider, in seconds: the shown value and the total (0 unknown).
    Q_PROPERTY(double positionSec READ positionSec NOTIFY changed)
    Q_PROPERTY(double totalSec READ totalSec NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString playSpoken READ playSpoken NOTIFY changed)
    Q_PROPERTY(QString voiceLabel READ voiceLabel NOTIFY changed)
    // Maps of "value", "label", "ticked".
    Q_PROPERTY(QVariantList voiceItems READ voiceItems NOTIFY changed)
    Q_PROPERTY(QString rateLabel READ rateText NOTIFY changed)
    Q_PROPERTY(QVariantList rateItems READ rateItems NOTIFY changed)
    Q_PROPERTY(bool sleepRunning READ sleepRunning NOTIFY changed)
    // Maps of "value", "label", "ticked", "gold"; a divider has the value "".
    Q_PROPERTY(QVariantList moreItems READ moreItems NOTIFY changed)

public:
    explicit StoryAudioBarState(QObject* parent = nullptr);

    StoryAudioController* controller() const { return m_controller; }
    void setController(StoryAudioController* controller);
    QObject* controllerObject() const;
    void setControllerObject(QObject* controller);
    bool autoNext() const { return m_autoNext; }
    void setAutoNext(bool on);
    // The wall clock the sleep minutes count from; the local time by default.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    QString error() const;
    // The value shown in milliseconds: the drag value while dragging, else the position,
    // within 0..total (0..1 when the total is not known).
    qint64 shownMs() const;
    double played() const;
    QString positionLabel() const;
    QString totalLabel() const;
    // Taps and drags count only with a known total.
    bool seekable() const;
    double positionSec() const;
    double totalSec() const;
    bool playing() const;
    bool loading() const;
    QString playSpoken() const;
    QString voiceLabel() const;
    QVariantList voiceItems() const;
    QString rateText() const;
    QVariantList rateItems() const;
    bool sleepRunning() const;
    // The minutes left of the sleep timer, rounded up, within 1..1000.
    int sleepMinutesLeft() const;
    QVariantList moreItems() const;

    // Pointer positions on the timeline of `width` (22 high).
    Q_INVOKABLE void tapAt(double x, double width);
    Q_INVOKABLE void dragTo(double x, double width);
    Q_INVOKABLE void dragEnd();
    // The slider set to a second (keys, a screen reader); only with a known total.
    Q_INVOKABLE void seekToSec(double seconds);
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void skip(bool back);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void chooseVoice(const QString& key);
    Q_INVOKABLE void chooseRate(double rate);
    Q_INVOKABLE void chooseMore(const QString& value);

signals:
    void changed();
    void voicePicked(const QString& key);
    void ratePicked(double rate);
    void autoNextPicked(bool on);

private:
    qint64 fractionToMs(double x, double width) const;

    QPointer<StoryAudioController> m_controller;
    QMetaObject::Connection m_connection;
    bool m_autoNext = true;
    std::optional<qint64> m_dragMs;
    std::function<QDateTime()> m_now;
};

}  // namespace kx
