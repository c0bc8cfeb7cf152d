// The state behind TvStatusLine: which leading mark a status line shows. A given icon
// wins, even while busy; otherwise busy shows the spinner and idle the check mark.
#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

enum class TvStatusMark { icon, spinner, check };

TvStatusMark tvStatusMark(bool hasIcon, bool busy);

class TvStatusLineItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(TvStatusLineItem)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // An icon of the kit's set (its SVG text); empty for none.
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY markChanged)
    Q_PROPERTY(QColor iconColor READ iconColor WRITE setIconColor NOTIFY iconColorChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY markChanged)
    Q_PROPERTY(Mark mark READ mark NOTIFY markChanged)

public:
    enum Mark {
        Icon = int(TvStatusMark::icon),
        Spinner = int(TvStatusMark::spinner),
        Check = int(TvStatusMark::check),
    };
    Q_ENUM(Mark)

    explicit TvStatusLineItem(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QString icon() const { return m_icon; }
    void setIcon(const QString& icon);
    QColor iconColor() const { return m_iconColor; }
    void setIconColor(const QColor& color);
    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    Mark mark() const { return Mark(tvStatusMark(!m_icon.isEmpty(), m_busy)); }

signals:
    void textChanged();
    void markChanged();
    void iconColorChanged();

private:
    QString m_text;
    QString m_icon;
    QColor m_iconColor;
    bool m_busy = false;
};

}  // namespace kx
