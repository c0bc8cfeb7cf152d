// A screen of the route table that is not built yet: its page says so under the
// screen's own title, with a back button, inside the shell like the finished pages.
#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace kx {

class Router;

// The Vietnamese title of a screen still to come, by its type name ("BuyVipScreen" is
// "Mua VIP"); a reader's title names its chapter. The app's name for a type not known.
QString comingSoonTitle(const QString& screen, const QVariantMap& arguments = {});

// Where back leads when nothing is beneath the page: the navigation entry the path
// belongs to ("/mua-vip" to "/tai-khoan"), home for an entry's own page.
QString comingSoonBackLocation(const QString& path);

class ComingSoonPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString backLocation READ backLocation WRITE setBackLocation NOTIFY backLocationChanged)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    using QObject::QObject;

    QString backLocation() const { return m_backLocation; }
    void setBackLocation(const QString& location);
    QString heading() const { return QStringLiteral("Sắp ra mắt"); }
    QString message() const { return QStringLiteral("Trang này đang được hoàn thiện."); }

    // Pops the page, or shows `backLocation` when nothing is beneath it.
    Q_INVOKABLE void goBack(QQuickItem* view);
    void goBack(Router& router);

signals:
    void backLocationChanged();

private:
    QString m_backLocation = QStringLiteral("/");
};

}  // namespace kx
