// Every page of the route table, as a screen reader meets it: each control a person can
// reach (press, tick, type into, or tab to) carries a name. Text fields are filled, so
// that the buttons they show once typed into are checked too. Phone and desktop layouts;
// the sign-in pages signed out, the gate pages with the session that needs them.
#include "app/route_table.h"
#include "core/device/device_identity.h"
#include "qml_view_fixture.h"
#include "shell_view_fixture.h"

#include "../router/session_fixture.h"

#include <QAccessible>
#include <QSet>

namespace {

using shelltest::RoutedShell;

// Every page route's full pattern, in table order.
void collectPatterns(const std::vector<kx::Route>& routes, const QString& parent, QStringList& patterns) {
    for (const kx::Route& route : routes) {
        if (route.isShell()) {
            collectPatterns(route.routes(), QString(), patterns);
            continue;
        }
        const QString pattern =
            parent.isEmpty() ? route.path() : (parent.endsWith(u'/') ? parent : parent + u'/') + route.path();
        patterns << pattern;
        collectPatterns(route.routes(), pattern, patterns);
    }
}

QString locationOf(QString pattern) {
    pattern.replace(QStringLiteral(":alias"), QStringLiteral("abc"));
    pattern.replace(QStringLiteral(":slug"), QStringLiteral("abc"));
    pattern.replace(QStringLiteral(":n"), QStringLiteral("1"));
    return pattern;
}

bool isControlRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
        return true;
    default:
        return false;
    }
}

// "ParentName/ItemName (Type)" for a message.
QString describe(QQuickItem* item) {
    QStringList names;
    for (QQuickItem* up = item; up; up = up->parentItem()) {
        if (!up->objectName().isEmpty())
            names.prepend(up->objectName());
        if (names.size() == 3)
            break;
    }
    QString type = QString::fromLatin1(item->metaObject()->className());
    type = type.section(u'_', 0, 0);
    const QString text = item->property("text").toString();
    return names.join(u'/') + QStringLiteral(" (") + type + (text.isEmpty() ? QString() : QStringLiteral(" \"") + text + u'"') +
           u')';
}

// The controls under `root` that a person can reach but a screen reader cannot name.
QStringList namelessControls(QQuickItem* root) {
    QStringList found;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!item->isVisible() || item->opacity() == 0)
            continue;
        pending += item->childItems();
        if (!item->isEnabled() || item->width() <= 0 || item->height() <= 0)
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
        if (!iface)
            continue;
        const bool control = isControlRole(iface->role()) || item->activeFocusOnTab();
        if (control && iface->text(QAccessible::Name).trimmed().isEmpty())
            found << describe(item);
    }
    return found;
}

// Fills every visible text field, so that the buttons typed text brings are on screen.
int fillTextFields(QQuickItem* root) {
    int filled = 0;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        pending += item->childItems();
        if (item->inherits("QQuickTextInput") && item->isEnabled() && item->property("text").toString().isEmpty() &&
            !item->property("readOnly").toBool()) {
            item->setProperty("text", QStringLiteral("abc"));
            ++filled;
        }
    }
    return filled;
}

class AccessibleNames : public ::testing::Test {
protected:
    void SetUp() override { QAccessible::setActive(true); }
    void TearDown() override { QAccessible::setActive(false); }

    // Visits each location on a device of that session and size; a location the
    // session's redirect sends elsewhere is left for another session.
    void visit(std::optional<kx::SessionState> session, QSize size, const QStringList& locations) {
        std::vector<kx::Override> more;
        more.push_back(kx::deviceIdentityProvider.overrideWithValue(kx::DeviceIdentity(
            "device-1", kx::DeviceKind::desktop, "macos", "Máy thử", "1.4.2", 57, "14.5")));
        if (session)
            more.push_back(routertest::sessionStartingAs(*session));
        RoutedShell shell(kx::DeviceKind::desktop, size, shelltest::features(true, true), std::move(more));
        ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
        for (const QString& location : locations) {
            if (visited.contains(location))
                continue;
            shell.go(location);
            if (QUrl(shell.location()).path() != QUrl(location).path())
                continue;
            SCOPED_TRACE(location.toStdString());
            visited.insert(location);
            QQuickItem* content = shell.window()->contentItem();
            EXPECT_EQ(namelessControls(content), QStringList()) << "at " << size.width() << " wide";
            if (fillTextFields(content) > 0) {
                shell.settle();
                EXPECT_EQ(namelessControls(content), QStringList()) << "typed into, at " << size.width() << " wide";
            }
            // Leave for a page without fields, so that the next page starts afresh.
            shell.go(QStringLiteral("/lich-chieu"));
        }
    }

    void everyPage(QSize size) {
        QStringList patterns;
        collectPatterns(kx::appRoutes(), QString(), patterns);
        QStringList locations;
        for (const QString& pattern : patterns)
            locations << locationOf(pattern);
        visit(std::nullopt, size, locations);
        visit(kx::SignedOut{}, size, locations);
        visit(routertest::signedInUser(true, false), size, locations);
        visit(routertest::signedInUser(false, true), size, locations);
        QStringList missed;
        for (const QString& location : locations) {
            if (!visited.contains(location))
                missed << location;
        }
        EXPECT_EQ(missed, QStringList()) << "pages no session reached";
    }

    QSet<QString> visited;
};

TEST_F(AccessibleNames, EveryControlOfEveryPageIsNamedOnPhone) {
    everyPage(QSize(390, 844));
}

TEST_F(AccessibleNames, EveryControlOfEveryPageIsNamedOnDesktop) {
    everyPage(QSize(1280, 800));
}

}  // namespace
