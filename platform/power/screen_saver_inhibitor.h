// Keeps the screen awake through the desktop's org.freedesktop.ScreenSaver service on the
// session bus: Inhibit while asked to, UnInhibit when no longer (or when this goes).
// Without a bus or without the service nothing happens and nothing fails. Never waits
// for the bus.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

class ScreenSaverInhibitor : public QObject {
    Q_OBJECT
public:
    // `busAddress`: a private bus (tests); empty: the session bus.
    explicit ScreenSaverInhibitor(QString reason, QString busAddress = {}, QObject* parent = nullptr);
    ~ScreenSaverInhibitor() override;

    void setInhibited(bool inhibited);
    bool inhibited() const { return m_wanted; }

private:
    void inhibit();
    void uninhibit();

    struct Bus;
    std::unique_ptr<Bus> m_bus;
    QString m_reason;
    bool m_wanted = false;
    bool m_asking = false;               // an Inhibit call is on its way
    std::optional<unsigned> m_cookie;    // what the service gave for the held inhibition
};

}  // namespace kx
