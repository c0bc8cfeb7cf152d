// A text told for a moment (an alert for a screen reader): it holds what was last told
// and clears itself `holdMs` later, so that the live region is empty again and the next
// telling of the same text is heard as new.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace kx {

class PassingText : public QObject {
    Q_OBJECT

public:
    explicit PassingText(int holdMs, QObject* parent = nullptr);

    QString text() const { return m_text; }
    // Tells `text` now; it clears `holdMs` later, unless told again meanwhile.
    void tell(const QString& text);
    // Stops the pending clear (the owner is going away).
    void stop() { m_clear.stop(); }

signals:
    void changed();

private:
    QString m_text;
    QTimer m_clear;
};

}  // namespace kx
