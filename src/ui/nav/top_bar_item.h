// The C++ side of the page headers. KxTopBar's back button runs the page's own `onBack`
// when it has one, else pops the app's router when it can (nothing to pop: nothing
// happens). KxHomeTopBar's bell speaks the unread count.
#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class TopBarItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxTopBarItem)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString backLabel READ backLabel CONSTANT)

public:
    explicit TopBarItem(QQuickItem* parent = nullptr);

    QString backLabel() const { return QStringLiteral("Quay lại"); }

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // The back button's action.
    Q_INVOKABLE void goBack();

signals:
    void titleChanged();
    // The page's own back action; without a handler the router pops.
    void back();

private:
    QString m_title;
};

// "Thông báo", or "Thông báo, <n> chưa đọc" from one unread notice on.
QString bellLabel(int unreadCount);

class HomeTopBarItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxHomeTopBarItem)
    Q_PROPERTY(int unreadCount READ unreadCount WRITE setUnreadCount NOTIFY unreadCountChanged)
    Q_PROPERTY(QString bellLabel READ bellLabel NOTIFY unreadCountChanged)
    Q_PROPERTY(bool bellDot READ bellDot NOTIFY unreadCountChanged)
    Q_PROPERTY(QString searchLabel READ searchLabel CONSTANT)

public:
    explicit HomeTopBarItem(QQuickItem* parent = nullptr);

    int unreadCount() const { return m_unreadCount; }
    void setUnreadCount(int count);
    QString bellLabel() const { return kx::bellLabel(m_unreadCount); }
    bool bellDot() const { return m_unreadCount >= 1; }
    QString searchLabel() const { return QStringLiteral("Tìm kiếm"); }

signals:
    void unreadCountChanged();
    void search();
    void notifications();

private:
    int m_unreadCount = 0;
};

}  // namespace kx
