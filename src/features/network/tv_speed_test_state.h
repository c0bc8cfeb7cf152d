// The state behind the TV speed test view: it starts a test itself after the first
// frame, waits up to 2 s for the network kind, and shows the test as the TV card does.
#pragma once

#include "core/netquality/net_kind.h"
#include "features/network/speed_test_session.h"

#include <QColor>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQuickItem;
class QQuickWindow;

namespace kx {

class TvSpeedTestState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString serverLine READ serverLine NOTIFY changed)
    Q_PROPERTY(QString speedText READ speedText NOTIFY changed)
    Q_PROPERTY(QColor figureColor READ figureColor NOTIFY changed)
    Q_PROPERTY(QColor cardBorderColor READ cardBorderColor NOTIFY changed)
    Q_PROPERTY(double speedFraction READ speedFraction NOTIFY changed)
    Q_PROPERTY(double needFraction READ needFraction CONSTANT)
    Q_PROPERTY(QString needLine READ needLine CONSTANT)
    Q_PROPERTY(QString gaugeName READ gaugeName NOTIFY changed)
    Q_PROPERTY(QString latencyValue READ latencyValue NOTIFY changed)
    Q_PROPERTY(QString jitterValue READ jitterValue NOTIFY changed)
    Q_PROPERTY(QString tipText READ tipText NOTIFY changed)
    Q_PROPERTY(bool hasVerdict READ hasVerdict NOTIFY changed)
    Q_PROPERTY(int verdictLevel READ verdictLevel NOTIFY changed)
    Q_PROPERTY(QString verdictHeadline READ verdictHeadline NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool offline READ offline NOTIFY changed)
    Q_PROPERTY(QString mainLabel READ mainLabel NOTIFY changed)

public:
    explicit TvSpeedTestState(QObject* parent = nullptr);
    ~TvSpeedTestState() override;

    // Opens the view in the app's container; the first test starts after the view's
    // first frame.
    Q_INVOKABLE void open(QQuickItem* view, const QVariantList& variantRates);
    void open(const ScreenContext& screen, const QList<VariantRate>& rates);

    // The main button.
    Q_INVOKABLE void act();
    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();
    // Cancels a running test, then pops or goes to the account page.
    Q_INVOKABLE void back();

    SpeedTestSession& session() { return m_session; }
    // How long a start waits for the first network kind.
    void setKindWaitMs(int ms) { m_kindWait.setInterval(ms); }

    QString phase() const;
    QString serverLine() const;
    QString speedText() const { return m_session.speedText(); }
    QColor figureColor() const { return m_session.figureColor(); }
    QColor cardBorderColor() const { return m_session.cardBorderColor(); }
    double speedFraction() const;
    double needFraction() const;
    QString needLine() const;
    QString gaugeName() const;
    QString latencyValue() const;
    QString jitterValue() const;
    QString tipText() const;
    bool hasVerdict() const;
    int verdictLevel() const;
    QString verdictHeadline() const;
    QString errorText() const { return m_session.errorText(); }
    bool offline() const { return m_session.offline(); }
    QString mainLabel() const;

signals:
    void changed();

private:
    void kindKnown(NetKind kind);
    void startAfterFrameOf(QQuickWindow* window);

    struct Held;
    SpeedTestSession m_session;
    ScreenContext m_screen;
    std::unique_ptr<Held> m_held;
    std::optional<NetKind> m_latestKind;
    bool m_waitingForKind = false;
    QTimer m_kindWait;
};

}  // namespace kx
