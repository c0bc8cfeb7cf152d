// The state behind the speed test page ("/do-toc-do") on phone and desktop: the test's
// phase and figures as the page shows them, the network label that follows the current
// network, the action button and the last results.
#pragma once

#include "core/netquality/net_kind.h"
#include "features/network/speed_test_session.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQuickItem;

namespace kx {

class SpeedTestScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "idle", "running", "done" or "error".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString serverLine READ serverLine NOTIFY changed)
    Q_PROPERTY(QString speedText READ speedText NOTIFY changed)
    Q_PROPERTY(QColor figureColor READ figureColor NOTIFY changed)
    Q_PROPERTY(QColor cardBorderColor READ cardBorderColor NOTIFY changed)
    Q_PROPERTY(double speedFraction READ speedFraction NOTIFY changed)
    Q_PROPERTY(double needFraction READ needFraction CONSTANT)
    Q_PROPERTY(double needMbps READ needMbps CONSTANT)
    Q_PROPERTY(QString needCaption READ needCaption CONSTANT)
    Q_PROPERTY(QString gaugeName READ gaugeName CONSTANT)
    Q_PROPERTY(QVariantList chartValues READ chartValues NOTIFY changed)
    Q_PROPERTY(bool progressKnown READ progressKnown NOTIFY changed)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY changed)
    Q_PROPERTY(QString latencyText READ latencyText NOTIFY changed)
    Q_PROPERTY(QString jitterText READ jitterText NOTIFY changed)
    Q_PROPERTY(QString tipText READ tipText NOTIFY changed)
    Q_PROPERTY(bool hasVerdict READ hasVerdict NOTIFY changed)
    Q_PROPERTY(int verdictLevel READ verdictLevel NOTIFY changed)
    Q_PROPERTY(QString verdictHeadline READ verdictHeadline NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool offline READ offline NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    Q_PROPERTY(bool actionPrimary READ actionPrimary NOTIFY changed)
    // One map per saved result: "when", "speed", "color".
    Q_PROPERTY(QVariantList historyRows READ historyRows NOTIFY historyChanged)

public:
    explicit SpeedTestScreenState(QObject* parent = nullptr);
    ~SpeedTestScreenState() override;

    // Opens the page in the app's container with the route's variant rates (maps of
    // "label" and "kbps"), and reads the history.
    Q_INVOKABLE void open(QQuickItem* view, const QVariantList& variantRates);
    void open(const ScreenContext& screen, const QList<VariantRate>& rates);

    // The action button: start, or cancel while running.
    Q_INVOKABLE void act();
    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();
    // Pops, or goes to the settings.
    Q_INVOKABLE void back();

    SpeedTestSession& session() { return m_session; }
    NetKind currentKind() const { return m_currentKind; }

    QString phase() const;
    QString serverLine() const;
    QString speedText() const { return m_session.speedText(); }
    QColor figureColor() const { return m_session.figureColor(); }
    QColor cardBorderColor() const { return m_session.cardBorderColor(); }
    double speedFraction() const;
    double needFraction() const;
    double needMbps() const;
    QString needCaption() const;
    QString gaugeName() const;
    QVariantList chartValues() const;
    bool progressKnown() const { return m_session.progress().has_value(); }
    double progressFraction() const;
    QString latencyText() const;
    QString jitterText() const;
    QString tipText() const;
    bool hasVerdict() const;
    int verdictLevel() const;
    QString verdictHeadline() const;
    QString errorText() const { return m_session.errorText(); }
    bool offline() const { return m_session.offline(); }
    QString actionLabel() const;
    bool actionPrimary() const { return m_session.phase() != SpeedTestPhase::running; }
    QVariantList historyRows() const;

signals:
    void changed();
    void historyChanged();

private:
    struct Held;
    SpeedTestSession m_session;
    ScreenContext m_screen;
    std::unique_ptr<Held> m_held;
    NetKind m_currentKind = NetKind::other;
};

// The rates a route hands over, as maps of "label" and "kbps".
QList<VariantRate> speedVariantRatesFrom(const QVariantList& list);
QString speedTestPhaseName(SpeedTestPhase phase);

}  // namespace kx
