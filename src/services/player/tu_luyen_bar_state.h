// The cultivation badge's state: it counts playing time in 200 ms ticks while the engine
// plays (or a gain still flashes), earns a point per full minute and flashes each gain.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class DesktopPlayerEngine;
class SessionClock;
class SessionTimer;

class TuLuyenBarState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player screens")
    Q_PROPERTY(bool playing READ isPlaying NOTIFY changed)
    Q_PROPERTY(qint64 points READ points NOTIFY changed)
    Q_PROPERTY(qint64 lastGain READ lastGain NOTIFY changed)
    Q_PROPERTY(bool flashing READ isFlashing NOTIFY changed)
    Q_PROPERTY(double flashProgress READ flashProgress NOTIFY changed)
    Q_PROPERTY(double glow READ glow NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString counterText READ counterText NOTIFY changed)
    Q_PROPERTY(QString plusText READ plusText NOTIFY changed)

public:
    explicit TuLuyenBarState(std::shared_ptr<SessionClock> clock, QObject* parent = nullptr);
    ~TuLuyenBarState() override;

    // Listens to this engine only from now on; none listens to nothing.
    void setSource(DesktopPlayerEngine* engine);

    bool isPlaying() const;
    qint64 points() const { return m_points; }
    qint64 lastGain() const { return m_lastGain; }
    qint64 playingUs() const { return m_playingUs; }
    bool isFlashing() const { return m_flashLeftUs > 0; }
    bool isTicking() const { return static_cast<bool>(m_timer); }
    // 0 right after a gain, 1 when the flash is over.
    double flashProgress() const;
    double glow() const;
    double progress() const;
    QString counterText() const;
    QString plusText() const;  // "+1 tu vi"

signals:
    void changed();

private:
    void syncTimer();
    void onTick();

    std::shared_ptr<SessionClock> m_clock;
    std::unique_ptr<SessionTimer> m_timer;
    QPointer<DesktopPlayerEngine> m_source;
    QMetaObject::Connection m_sourceConnection;
    qint64 m_playingUs = 0;
    qint64 m_points = 0;
    qint64 m_lastGain = 1;
    qint64 m_flashLeftUs = 0;
};

}  // namespace kx
