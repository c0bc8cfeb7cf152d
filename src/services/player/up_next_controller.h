// The five-second countdown to the next episode behind the up-next card. Stopping forgets
// the action before it runs, so an action runs at most once per start.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace kx {

class SessionClock;
class SessionTimer;

class UpNextController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player screens")
    Q_PROPERTY(bool pending READ isPending NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // What a screen reader is told once as the countdown starts (the text at its first
    // second), kept while it runs; empty when nothing is pending.
    Q_PROPERTY(QString told READ told NOTIFY changed)
    // The text of the seconds left once it differs from what was told, for a reader that
    // reads the card again; empty before the first tick.
    Q_PROPERTY(QString textSinceTold READ textSinceTold NOTIFY changed)

public:
    static constexpr int countdownSeconds = 5;

    explicit UpNextController(std::shared_ptr<SessionClock> clock, QObject* parent = nullptr);
    ~UpNextController() override;

    bool isPending() const { return static_cast<bool>(m_action); }
    QString title() const { return m_title; }
    int secondsLeft() const { return m_secondsLeft; }
    QString text() const { return textFor(m_title, m_secondsLeft); }
    QString told() const { return isPending() ? textFor(m_title, countdownSeconds) : QString(); }
    QString textSinceTold() const {
        return isPending() && m_secondsLeft != countdownSeconds ? text() : QString();
    }

    // "Tập kế: <title> sau <seconds> giây"
    static QString textFor(const QString& title, int seconds);

    // Restarts at 5 with this action and title; an earlier action never runs.
    void start(std::function<void()> action, const QString& nextTitle);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void playNow();
    // The card's own key handler: Enter plays now, Escape cancels; only while an action
    // is pending and the card's route is on top. True when the key was handled.
    Q_INVOKABLE bool handleKey(int key, bool routeOnTop);
    // No notifications and no actions after this.
    void dispose();

signals:
    void changed();

private:
    void tick();
    void stop();

    std::shared_ptr<SessionClock> m_clock;
    std::unique_ptr<SessionTimer> m_timer;
    std::function<void()> m_action;
    QString m_title;
    int m_secondsLeft = 0;
    bool m_disposed = false;
};

}  // namespace kx
