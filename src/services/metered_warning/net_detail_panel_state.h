// What the network panel shows for one reading: the headline, the network's name, the
// four figures, the server line, the tip and the hint buttons. The player fills it and
// passes the hint action that a pressed button calls with its kind.
#pragma once

#include "core/netquality/net_advice.h"
#include "core/netquality/net_kind.h"
#include "core/netquality/network_quality_tracker.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace kx {

class NetDetailPanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int level READ level NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString kindName READ kindName NOTIFY changed)
    Q_PROPERTY(QString throughputText READ throughputText NOTIFY changed)
    Q_PROPERTY(QString needText READ needText NOTIFY changed)
    Q_PROPERTY(QString bufferText READ bufferText NOTIFY changed)
    Q_PROPERTY(QString stallsText READ stallsText NOTIFY changed)
    Q_PROPERTY(QString serverLine READ serverLine NOTIFY changed)
    Q_PROPERTY(QString tip READ tip NOTIFY changed)
    Q_PROPERTY(QStringList hintTexts READ hintTexts NOTIFY changed)

public:
    using HintAction = std::function<void(NetHintKind)>;
    using QObject::QObject;

    void show(const NetQualityReading& reading, const NetAdvice& advice, NetKind kind, HintAction hintAction,
              const QString& serverLine);

    int level() const { return int(m_reading.level); }
    QString headline() const { return m_advice.headline; }
    QString kindName() const;
    QString throughputText() const;
    QString needText() const;
    QString bufferText() const;
    QString stallsText() const;
    QString serverLine() const { return m_serverLine; }
    QString tip() const { return m_advice.tip; }
    QStringList hintTexts() const;

    // Runs the hint action with the kind of the hint at `index`.
    Q_INVOKABLE void pressHint(int index);

signals:
    void changed();

private:
    NetQualityReading m_reading;
    NetAdvice m_advice;
    NetKind m_kind = NetKind::none;
    HintAction m_hintAction;
    QString m_serverLine;
};

// "Wi-Fi", "Dây mạng", "Dữ liệu di động", "Mạng khác", "Không có mạng".
QString netKindDisplayName(NetKind kind);

}  // namespace kx
