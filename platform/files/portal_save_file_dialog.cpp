/*
 * Asks for a save path through the desktop portal and turns to another dialog when the portal
 * cannot ask. A request gets its own bus link and a random token, from which the path of the
 * answering object is worked out and listened to before the call is sent. The choice does not come
 * in the call's reply but in a later Response signal. That signal, a failed call or the portal
 * leaving the bus completes one shared answer, and the first of them decides.
 */
#include "platform/files/portal_save_file_dialog.h"

#include "platform/async/completion.h"
#include "platform/dbus/session_bus_link.h"
#include "platform/files/dialog_window.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QUrl>
#include <QVariantMap>

namespace kx {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// One rule of a portal filter: kind 0 is a glob pattern.
struct PortalFilterRule {
    // Sent as the "u" and the "s" of "(us)"; the types and their order are what the portal reads.
    uint kind = 0;
    QString pattern;
};

// A named group of rules, the portal's "(sa(us))".
struct PortalFilter {
    QString name;
    QList<PortalFilterRule> rules;
};

// Writing and reading must go through the fields in the same order, because that order is the
// D-Bus signature. The same holds for the filter's pair of operators below.
QDBusArgument& operator<<(QDBusArgument& out, const PortalFilterRule& rule) {
    out.beginStructure();
    out << rule.kind << rule.pattern;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, PortalFilterRule& rule) {
    in.beginStructure();
    in >> rule.kind >> rule.pattern;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const PortalFilter& filter) {
    out.beginStructure();
    out << filter.name << filter.rules;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, PortalFilter& filter) {
    in.beginStructure();
    in >> filter.name >> filter.rules;
    in.endStructure();
    return in;
}

}  // namespace

}  // namespace kx

// The macro has to stand outside any namespace, and before the first use of these types in a
// QVariant or a registration, so the kx namespace is closed around it.
Q_DECLARE_METATYPE(kx::PortalFilterRule)
Q_DECLARE_METATYPE(kx::PortalFilter)

namespace kx {

namespace {

void registerPortalTypes() {
    // A static is initialized once, so later calls do nothing. A filter holds a list of rules, so
    // the rule and its list are made known to QtDBus along with it; without them it could not be
    // written into a message.
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalFilterRule>();
        qDBusRegisterMetaType<QList<PortalFilterRule>>();
        qDBusRegisterMetaType<PortalFilter>();
        qDBusRegisterMetaType<QList<PortalFilter>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// The window the portal's dialog belongs to, as the portal names it; empty when unknown.
QString portalParentWindow() {
    QQuickWindow* window = dialogWindow();
    // Only an X11 window can be named by its number. Elsewhere the name stays empty, and the
    // portal opens its dialog without a parent.
    if (!window || QGuiApplication::platformName() != QStringLiteral("xcb"))
        return {};
    // The number is written in hexadecimal without a 0x: window 255 becomes "x11:ff".
    return QStringLiteral("x11:") + QString::number(window->winId(), 16);
}

// How the portal's request ended.
struct PortalAnswer {
    // Three outcomes are told apart once this completes: a path, no path because the user
    // dismissed the dialog, and unavailable.
    std::shared_ptr<Completion> done = Completion::make();
    bool unavailable = false;  // the portal could not ask: the fallback asks
    std::optional<QString> path;
};

// Takes the request object's Response signal.
class PortalResponse : public QObject {
    Q_OBJECT
public:
    explicit PortalResponse(std::shared_ptr<PortalAnswer> answer) : m_answer(std::move(answer)) {}

public slots:
    void take(uint response, const QVariantMap& results) {
        // A later signal must not overwrite an answer that is already settled, for instance by the
        // portal leaving the bus.
        if (m_answer->done->isCompleted())
            return;
        if (response == 0) {
            const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
            // A URI that is not a local file gives an empty path here, and the request then ends
            // like a dismissed one.
            const QString path = uris.isEmpty() ? QString() : QUrl(uris.first()).toLocalFile();
            if (!path.isEmpty())
                m_answer->path = path;
        } else if (response != 1) {
            // Ended some other way than by the user: no chooser behind the portal.
            m_answer->unavailable = true;
        }
        m_answer->done->complete();
    }

private:
    std::shared_ptr<PortalAnswer> m_answer;
};

// Works out the request's path before the portal replies: the connection's unique name loses its
// colon and its dots become underscores. For the name ":1.42" and the token "kxab" the path ends
// in "/request/1_42/kxab".
QString requestPathFor(const QDBusConnection& connection, const QString& token) {
    QString sender = connection.baseService();
    sender.remove(0, sender.startsWith(u':') ? 1 : 0);
    sender.replace(u'.', u'_');
    return portalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

QVariantMap saveOptions(const SaveFileRequest& request, const QString& token) {
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("modal"), true},
                        {QStringLiteral("accept_label"), QStringLiteral("Lưu")}};
    if (!request.suggestedName.isEmpty())
        options.insert(QStringLiteral("current_name"), request.suggestedName);
    // The portal takes a folder as bytes closed by a zero, not as text, since a file name need not
    // be valid UTF-8. The zero is added by hand because QByteArray does not count its own.
    if (!request.startFolder.isEmpty())
        options.insert(QStringLiteral("current_folder"), QByteArray(request.startFolder.toUtf8() + '\0'));
    if (!request.extensions.isEmpty()) {
        // The extensions share one named filter: "zip" and "7z" become the rules "*.zip" and
        // "*.7z". Extensions are expected without a dot, as the dot is added here.
        PortalFilter filter{request.filterLabel, {}};
        for (const QString& extension : request.extensions)
            filter.rules.append(PortalFilterRule{0, QStringLiteral("*.") + extension});
        options.insert(QStringLiteral("filters"), QVariant::fromValue(QList<PortalFilter>{filter}));
        // The preselected filter has to be one of those offered, so the same object is sent in
        // both options.
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filter));
    }
    return options;
}

// Asks the portal; none in `path` with `unavailable` set when it cannot.
QCoro::Task<std::shared_ptr<PortalAnswer>> askPortal(QString busAddress, SaveFileRequest request) {
    auto answer = std::make_shared<PortalAnswer>();
    // Declared before the response object and the watcher, so it is destroyed after them and the
    // connection is still open while they go.
    SessionBusLink link(busAddress, QStringLiteral("kx-save-portal-"));
    if (!link.connection.isConnected()) {
        answer->unavailable = true;
        co_return answer;
    }
    registerPortalTypes();
    // A fresh token for each request keeps two open dialogs from listening at the same path.
    const QString token = QStringLiteral("kx") + QString::number(QRandomGenerator::system()->generate64(), 16);
    PortalResponse response(answer);
    // Listened to before asking, so that an answer coming at once is not missed.
    const auto listen = [&](const QString& path) {
        return link.connection.connect(portalService, path, QStringLiteral("org.freedesktop.portal.Request"),
                                       QStringLiteral("Response"), &response, SLOT(take(uint, QVariantMap)));
    };
    const QString expected = requestPathFor(link.connection, token);
    listen(expected);
    // If the portal goes away while its dialog is open, no Response will come; this ends the wait
    // and lets the fallback ask.
    QDBusServiceWatcher watcher(portalService, link.connection, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &response, [answer] {
        if (!answer->done->isCompleted()) {
            answer->unavailable = true;
            answer->done->complete();
        }
    });

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath,
                                                       QStringLiteral("org.freedesktop.portal.FileChooser"),
                                                       QStringLiteral("SaveFile"));
    call << portalParentWindow() << request.title << saveOptions(request, token);
    // Allows the reply up to an hour, 3600000 ms, where QtDBus would by default give up much
    // sooner. The reply brings only the request's path.
    const QDBusMessage reply = co_await link.connection.asyncCall(call, 60 * 60 * 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        // A Response may have come in during the wait. It then stands, and a failed reply does not
        // turn a given answer into unavailable.
        if (!answer->done->isCompleted()) {
            answer->unavailable = true;
            answer->done->complete();
        }
        co_return answer;
    }
    // An older portal names its own request object.
    const QString handle = qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
    if (!handle.isEmpty() && handle != expected)
        listen(handle);
    // There is no time limit here: the user may leave the dialog open as long as they like.
    co_await *answer->done;
    co_return answer;
}

}  // namespace

PortalSaveFileDialog::PortalSaveFileDialog(std::shared_ptr<SaveFileDialog> fallback, QString busAddress)
    : m_fallback(std::move(fallback)), m_busAddress(std::move(busAddress)) {}

QCoro::Task<std::optional<QString>> PortalSaveFileDialog::askSavePath(SaveFileRequest request) {
    // The request is copied here because the fallback may still need it; the fallback is its last
    // user and may take it over.
    QCoro::Task<std::shared_ptr<PortalAnswer>> asking = askPortal(m_busAddress, request);
    const std::shared_ptr<PortalAnswer> answer = co_await std::move(asking);
    // A dismissed dialog returns here with no path. Only an unavailable portal goes further, so
    // the user is not asked a second time after cancelling.
    if (!answer->unavailable)
        co_return answer->path;
    if (!m_fallback)
        throw std::runtime_error("no save dialog");
    QCoro::Task<std::optional<QString>> fallback = m_fallback->askSavePath(std::move(request));
    co_return co_await std::move(fallback);
}

}  // namespace kx

#include "portal_save_file_dialog.moc"
