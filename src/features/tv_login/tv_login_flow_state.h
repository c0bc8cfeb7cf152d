// The state behind the TV sign-in flow (TvLoginFlow.qml): it owns the sign-in controller
// and the one-second tick that moves the countdown, and gives the page its texts. The
// view calls `start` once it is shown; leaving the page (the view's end) disposes the
// controller. Signed in, it goes to "/" while the page is still shown.
#pragma once

#include "platform/provider/provider.h"
#include "ui/screen_context.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQuickItem;

namespace kx {

class TvLoginController;
class TvScheduler;
class TvTask;

// The clock and timers of the TV sign-in page; the shared real scheduler unless replaced.
extern const Provider<std::shared_ptr<TvScheduler>> tvLoginSchedulerProvider;

class TvLoginFlowState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "waiting", "error", "signingIn" or "done".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY changed)
    Q_PROPERTY(QString codeText READ codeText NOTIFY changed)
    Q_PROPERTY(QString codeSpoken READ codeSpoken NOTIFY changed)
    // "Đang lấy mã…" without a code; "Mã đổi sau " before the countdown with one.
    Q_PROPERTY(QString timerText READ timerText NOTIFY changed)
    Q_PROPERTY(QString countdown READ countdown NOTIFY countdownChanged)
    // The timer line as one text for a reader: "Mã đổi sau 9:59".
    Q_PROPERTY(QString timerSpoken READ timerSpoken NOTIFY countdownChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // Lost connection: the no-network mark instead of the spinner.
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY changed)
    Q_PROPERTY(QString qrData READ qrData NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool networkError READ networkError NOTIFY changed)

public:
    explicit TvLoginFlowState(QObject* parent = nullptr);
    ~TvLoginFlowState() override;

    // Builds the controller in the app's container, starts it and the tick.
    Q_INVOKABLE void start(QQuickItem* view);
    // The same in a given screen context (tests).
    void start(const ScreenContext& screen);
    Q_INVOKABLE void retry();

    QString phase() const;
    bool hasCode() const;
    QString codeText() const;
    QString codeSpoken() const;
    QString timerText() const;
    QString countdown() const;
    QString timerSpoken() const;
    QString notice() const;
    QString statusText() const;
    bool reconnecting() const;
    QString qrData() const;
    QString errorMessage() const;
    bool networkError() const;

    TvLoginController* controller() const { return m_controller.get(); }

signals:
    void changed();
    void countdownChanged();

private:
    void tick();

    ScreenContext m_screen;
    std::function<QString()> m_resolveBase;  // the service's base address at each use
    std::shared_ptr<TvScheduler> m_scheduler;
    std::unique_ptr<TvLoginController> m_controller;
    std::unique_ptr<TvTask> m_tick;
};

}  // namespace kx
