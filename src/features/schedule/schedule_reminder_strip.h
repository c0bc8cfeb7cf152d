// The strip above the schedule telling a signed-in user which followed titles air today
// or tomorrow. Each reminder shows once: its key is stored as seen the moment it is first
// shown. The reminders are worked out once per strip; closing a tile hides only that tile.
#pragma once

#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;
class Router;
struct ScheduleMine;
struct ScheduleReminder;

class ScheduleReminderStripState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // Maps of "alias" and "text", in order.
    Q_PROPERTY(QVariantList reminders READ reminders NOTIFY changed)
    // Set once resolving starts; never cleared.
    Q_PROPERTY(bool resolving READ resolving NOTIFY changed)

public:
    explicit ScheduleReminderStripState(QObject* parent = nullptr);
    ~ScheduleReminderStripState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    // Hides the tile at `index`; the stored keys stay.
    Q_INVOKABLE void close(int index);
    Q_INVOKABLE void openTitle(const QString& alias);

    QVariantList reminders() const;
    bool resolving() const { return m_resolving; }

signals:
    void changed();

private:
    struct Held;
    void followMine(bool signedIn);
    void update();
    QCoro::Task<> resolve(ScheduleMine mine);

    std::unique_ptr<Held> m_held;
    bool m_resolving = false;
};

}  // namespace kx
