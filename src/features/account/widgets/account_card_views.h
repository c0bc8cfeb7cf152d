// What the account hub's cards and rows show, as values the views bind to, and the one
// object their taps go through (`AccountCards`): opening routes, running link rows and
// signing another device out.
#pragma once

#include "features/account/account_data.h"
#include "services/session/auth_models.h"

#include <QObject>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kx {

struct AccountUserView {
    Q_GADGET
    QML_VALUE_TYPE(accountUserView)
    Q_PROPERTY(QString name MEMBER name)  // "Tài khoản" for a blank name
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString initials MEMBER initials)
    Q_PROPERTY(QString avatar MEMBER avatar)
    Q_PROPERTY(QString semanticsLabel MEMBER semanticsLabel)

public:
    QString name;
    QString email;
    QString initials;
    QString avatar;
    QString semanticsLabel;

    static AccountUserView of(const AppUser& user);
};

struct AccountVipView {
    Q_GADGET
    QML_VALUE_TYPE(accountVipView)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString headline MEMBER headline)
    Q_PROPERTY(QString desktopHeadline MEMBER desktopHeadline)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString buttonLabel MEMBER buttonLabel)  // empty: no button
    Q_PROPERTY(QString desktopButtonLabel MEMBER desktopButtonLabel)
    Q_PROPERTY(QString note MEMBER note)  // empty: none

public:
    QString label;
    QString headline;
    QString desktopHeadline;
    QString detail;
    QString buttonLabel;
    QString desktopButtonLabel;
    QString note;

    static AccountVipView of(const VipCardModel& model);
};

struct AccountRealmView {
    Q_GADGET
    QML_VALUE_TYPE(accountRealmView)
    Q_PROPERTY(bool hasRealm MEMBER hasRealm)
    Q_PROPERTY(QString name MEMBER name)  // "Tu luyện" without a realm
    Q_PROPERTY(QString tuviLine MEMBER tuviLine)
    Q_PROPERTY(double fraction MEMBER fraction)
    Q_PROPERTY(QString balance MEMBER balance)                // "Linh thạch 1.850"
    Q_PROPERTY(QString desktopBalance MEMBER desktopBalance)  // "1.850 linh thạch"

public:
    bool hasRealm = false;
    QString name;
    QString tuviLine;
    double fraction = 0;
    QString balance;
    QString desktopBalance;

    static AccountRealmView of(const RealmView& view);
};

struct AccountDeviceView {
    Q_GADGET
    QML_VALUE_TYPE(accountDeviceView)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString meta MEMBER meta)
    Q_PROPERTY(bool current MEMBER current)
    Q_PROPERTY(QString removeLabel MEMBER removeLabel)  // the sign-out button's spoken label

public:
    QString title;
    QString meta;
    bool current = false;
    QString removeLabel;
    AuthDevice device;

    static AccountDeviceView of(const AuthDevice& device);
};

struct AccountLinkView {
    Q_GADGET
    QML_VALUE_TYPE(accountLinkView)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(bool tappable MEMBER tappable)

public:
    QString label;
    QString icon;
    QString value;
    bool tappable = false;
};

// A titled list of link rows and what their taps do.
class AccountLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made in C++")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)

public:
    AccountLinks(QString title, QList<AccountLink> links, QObject* parent = nullptr);

    QString title() const { return m_title; }
    QVariantList rows() const;
    // The link's action, else its route through `accountOpen`, else nothing.
    Q_INVOKABLE void activate(int index, QQuickItem* view) const;

private:
    QString m_title;
    QList<AccountLink> m_links;
};

// The taps of the account cards, for the views.
class AccountCards : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // `accountOpen` in the view's context.
    Q_INVOKABLE void open(QQuickItem* view, const QString& route) const;
    // Back from an account page: pops, else shows "/tai-khoan".
    Q_INVOKABLE void back(QQuickItem* view) const;
    // Asks, then signs the device out (`confirmRemoveDevice`).
    Q_INVOKABLE void removeDevice(QQuickItem* view, const kx::AccountDeviceView& device) const;
};

}  // namespace kx
