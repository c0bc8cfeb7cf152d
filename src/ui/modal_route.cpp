#include "ui/modal_route.h"

#include "ui/focus_search.h"
#include "ui/modal_watch.h"

#include <QCoro/QCoroSignal>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace kx {

namespace {
Q_LOGGING_CATEGORY(lcModalRoute, "korvanta.ui.modal")
}  // namespace

void ModalRoute::answer(const QVariant& value) {
    if (m_answered)
        return;
    m_answered = true;
    m_result = value;
    emit answeredChanged();
}

void ModalRoute::dismiss() {
    if (m_answered)
        return;
    m_answered = true;
    m_result.reset();
    emit answeredChanged();
}

QCoro::Task<std::optional<QVariant>> showKxModal(QQuickItem* context, QUrl popupUrl, QVariantMap properties) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    QQuickWindow* window = context ? context->window() : nullptr;
    if (!engine || !window) {
        qCWarning(lcModalRoute) << "asked without a window to show the form in";
        co_return std::nullopt;
    }
    ModalRoute route;
    QQmlComponent component(engine, popupUrl);
    // Creating from a component that failed to load crashes this Qt: look first.
    if (!component.isReady()) {
        qCWarning(lcModalRoute).noquote() << "the form could not be shown:" << component.errorString();
        co_return std::nullopt;
    }
    properties.insert(QStringLiteral("parent"), QVariant::fromValue(window->contentItem()));
    properties.insert(QStringLiteral("route"), QVariant::fromValue(&route));
    properties.insert(QStringLiteral("returnFocusTo"), QVariant::fromValue(window->activeFocusItem()));
    QPointer<QObject> popup = component.createWithInitialProperties(properties, qmlContext(context));
    if (!popup) {
        qCWarning(lcModalRoute).noquote() << "the form could not be shown:" << component.errorString();
        co_return std::nullopt;
    }
    // The popup goes with the window; gone before an answer, it counts as dismissed.
    popup->setParent(window->contentItem());
    QObject::connect(popup.data(), &QObject::destroyed, &route, &ModalRoute::dismiss, Qt::QueuedConnection);
    // A page no longer shown gets no answer; one only hidden behind the modal still asks.
    QObject::connect(context, &QObject::destroyed, &route, &ModalRoute::dismiss);
    QObject::connect(context, &QQuickItem::visibleChanged, &route, [&route, context] {
        if (!context->isVisible() && !ModalWatch::hiddenByCover(context))
            route.dismiss();
    });
    // Closing gives the focus back to what had it, when the popup left it nowhere (a
    // remote has no pointer to find it again) and that is still shown.
    QPointer<QQuickItem> opener(window->activeFocusItem());
    QPointer<QQuickWindow> shownIn(window);
    QObject::connect(
        popup.data(), &QObject::destroyed, window,
        [opener, shownIn] {
            if (opener && shownIn && opener->window() == shownIn && canTakeFocus(opener) && !focusIsOnElement(shownIn))
                opener->forceActiveFocus(Qt::PopupFocusReason);
        },
        Qt::QueuedConnection);
    // Closing plays the exit transition; the popup is deleted once it has closed.
    QObject::connect(popup.data(), SIGNAL(closed()), popup.data(), SLOT(deleteLater()));
    QMetaObject::invokeMethod(popup, "open");

    if (!route.answered())
        co_await qCoro(&route, &ModalRoute::answeredChanged);
    if (popup)
        QMetaObject::invokeMethod(popup, "close");
    co_return route.result();
}

}  // namespace kx
