// The cancel token of one speed test run: cancelled once, with a reason.
#pragma once

#include <QObject>
#include <QString>

namespace kx {

class SpeedCancelToken : public QObject {
    Q_OBJECT
public:
    bool isCancelled() const { return m_cancelled; }
    QString reason() const { return m_reason; }
    void cancel(const QString& reason) {
        if (m_cancelled)
            return;
        m_cancelled = true;
        m_reason = reason;
        emit cancelled();
    }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
    QString m_reason;
};

}  // namespace kx
