/*
 * Holds the state behind the licences page and runs that page's lifetime. showLicensePage starts a
 * detached coroutine that collects the entries, pushes the page with a new state object and
 * deletes the state when the push's task ends. Counts and texts are computed from the entries on
 * each read.
 */
#include "ui/licenses/licenses_page.h"

#include "platform/async/spawn.h"
#include "platform/router/router.h"

#include <QQmlEngine>

namespace kx {

LicensesPageState::LicensesPageState(QList<LicenseEntry> entries, std::optional<QString> version, Router* router,
                                     QObject* parent)
    : QObject(parent), m_entries(std::move(entries)), m_version(std::move(version)), m_router(router) {
    // Entries naming A and B, then B alone, give the packages A, B with counts 1 and 2.
    for (const LicenseEntry& entry : std::as_const(m_entries)) {
        for (const QString& package : entry.packages) {
            if (!m_packages.contains(package))
                m_packages.append(package);
        }
    }
}

QStringList LicensesPageState::packageCounts() const {
    QStringList counts;
    for (const QString& package : m_packages) {
        qsizetype count = 0;
        for (const LicenseEntry& entry : m_entries)
            count += entry.packages.contains(package) ? 1 : 0;
        counts.append(QString::number(count) + QStringLiteral(" giấy phép"));
    }
    return counts;
}

QString LicensesPageState::selectedPackage() const {
    // With no packages, value() returns an empty string instead of failing on index 0.
    return m_packages.value(m_selected);
}

QStringList LicensesPageState::selectedTexts() const {
    QStringList texts;
    const QString package = selectedPackage();
    for (const LicenseEntry& entry : m_entries) {
        if (entry.packages.contains(package))
            texts.append(entry.text);
    }
    return texts;
}

void LicensesPageState::select(int index) {
    // Also stops selectNext and selectPrevious at the ends, without wrapping round.
    if (index < 0 || index >= m_packages.size() || index == m_selected)
        return;
    m_selected = index;
    emit selectionChanged();
}

void LicensesPageState::close() {
    if (m_router)
        m_router->pop();
}

namespace {

const QUrl licensesPageView(QStringLiteral("qrc:/Korvanta/ui/licenses/LicensesPage.qml"));

// Parameters are taken by value because the coroutine outlives the call that starts it.
QCoro::Task<> runLicensePage(QPointer<Router> router, std::optional<QString> version) {
    auto* state = new LicensesPageState(LicenseRegistry::collect(), std::move(version), router);
    QPointer<LicensesPageState> guard(state);
    // The state has no parent, so its lifetime is settled here: the QML engine must not collect
    // it, and the deleteLater below ends it.
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    try {
        QCoro::Task<std::optional<QVariant>> showing =
            router->pushPage(RoutePage{licensesPageView, {{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)}}});
        co_await std::move(showing);
    } catch (...) {
    }
    if (guard)
        guard->deleteLater();
}

}  // namespace

void showLicensePage(Router* router, std::optional<QString> applicationVersion) {
    if (!router)
        return;
    spawnDetached(runLicensePage(router, std::move(applicationVersion)));
}

}  // namespace kx
