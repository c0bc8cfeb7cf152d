// The open-source licences page, shown over the current page: the app's name and
// version, the packages that carry licences (each with its count), and the texts of the
// chosen package. Back and Escape close it.
#pragma once

#include "ui/licenses/license_registry.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

class Router;

class LicensesPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showLicensePage")
    Q_PROPERTY(QString applicationName READ applicationName CONSTANT)
    Q_PROPERTY(QString applicationVersion READ applicationVersion CONSTANT)
    Q_PROPERTY(QStringList packages READ packages CONSTANT)
    Q_PROPERTY(QStringList packageCounts READ packageCounts CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE select NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedPackage READ selectedPackage NOTIFY selectionChanged)
    Q_PROPERTY(QStringList selectedTexts READ selectedTexts NOTIFY selectionChanged)

public:
    LicensesPageState(QList<LicenseEntry> entries, std::optional<QString> version, Router* router = nullptr,
                      QObject* parent = nullptr);

    QString applicationName() const { return QStringLiteral("KORVANTA"); }
    QString applicationVersion() const { return m_version.value_or(QString()); }
    // Packages in the order they first appear.
    QStringList packages() const { return m_packages; }
    // "1 giấy phép", "3 giấy phép", by package.
    QStringList packageCounts() const;
    int selectedIndex() const { return m_selected; }
    QString selectedPackage() const;
    QStringList selectedTexts() const;

    // Out-of-range indexes are ignored.
    void select(int index);
    Q_INVOKABLE void selectNext() { select(m_selected + 1); }
    Q_INVOKABLE void selectPrevious() { select(m_selected - 1); }
    // Leaves the page: the router pops it.
    Q_INVOKABLE void close();

signals:
    void selectionChanged();

private:
    QList<LicenseEntry> m_entries;
    QStringList m_packages;
    std::optional<QString> m_version;
    QPointer<Router> m_router;
    int m_selected = 0;
};

// Lists every registered licence over the router's current page; nothing without a router.
void showLicensePage(Router* router, std::optional<QString> applicationVersion);

}  // namespace kx
