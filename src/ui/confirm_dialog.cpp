#include "ui/confirm_dialog.h"

#include "core/layout/current_layout.h"
#include "core/layout/tv_design_scale.h"
#include "theme/palette.h"

#include <QCoro/QCoroSignal>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace kx {

namespace {
Q_LOGGING_CATEGORY(lcConfirm, "korvanta.ui.confirm")
}  // namespace

ConfirmDialogForm confirmDialogForm(AppLayout layout) {
    ConfirmDialogForm form;
    switch (layout) {
    case AppLayout::phone:
        form.kind = ConfirmDialogForm::Sheet;
        form.radius = 24;
        form.topCornersOnly = true;
        form.paddingLeft = 20;
        form.paddingTop = 10;
        form.paddingRight = 20;
        form.paddingBottom = 28;
        form.dragHandle = true;
        form.titleSize = 19;
        form.messageGap = 6;
        form.messageColor = palette::color(palette::textMuted);
        form.messageSize = 14;
        form.buttonsGap = 14;
        break;
    case AppLayout::tv:
        form.kind = ConfirmDialogForm::Tv;
        form.radius = 24;
        form.paddingLeft = form.paddingRight = 40;
        form.paddingTop = form.paddingBottom = 36;
        form.titleSize = 28;
        form.messageGap = 20;
        form.messageColor = palette::color(palette::textLight);
        form.messageSize = 17;
        form.buttonsGap = 20;
        form.stretch = false;
        break;
    case AppLayout::desktop:
        form.kind = ConfirmDialogForm::Desktop;
        form.messageColor = palette::color(palette::textLight);
        break;
    }
    return form;
}

qreal confirmDialogWidth(AppLayout layout, qreal windowWidth) {
    switch (layout) {
    case AppLayout::phone: return std::max(0.0, windowWidth);
    case AppLayout::tv: return 720;
    case AppLayout::desktop: return std::clamp(windowWidth - 32, 0.0, 620.0);
    }
    return 0;
}

QColor confirmBarrierColor(AppLayout layout) {
    switch (layout) {
    case AppLayout::phone: return QColor::fromRgba(0xB8050806);
    case AppLayout::tv: return QColor::fromRgba(0xC7050806);
    case AppLayout::desktop: return QColor::fromRgba(0xBF050806);
    }
    return {};
}

KxButtonColors confirmButtonColors(bool destructive) {
    if (!destructive)
        return KxButtonColors::primary();
    KxButtonColors colors;
    colors.background = palette::color(palette::coral);
    colors.foreground = palette::color(palette::inkOnGold);
    colors.activeBackground = palette::color(palette::onErrorContainer);
    colors.disabledBackground = palette::color(palette::line);
    colors.disabledForeground = palette::color(palette::textFaint);
    return colors;
}

KxButtonSize confirmButtonSize(AppLayout layout) {
    return layout == AppLayout::phone ? KxButtonSize::large : KxButtonSize::medium;
}

qreal confirmButtonFontSize(KxButtonSize size, bool destructive) {
    if (!destructive && size == KxButtonSize::medium)
        return 14;
    return metricsOf(size).fontSize;
}

bool confirmTakesFirstFocus(AppLayout layout, bool destructive) {
    // On TV a remote press lands on whatever has focus: keep it off a destructive action.
    return !(layout == AppLayout::tv && destructive);
}

void ConfirmRoute::answer(bool confirmed) {
    if (m_answered)
        return;
    m_answered = true;
    m_result = confirmed;
    emit answeredChanged();
}

QCoro::Task<bool> showKxConfirmDialog(QQuickItem* context, QString title, QString message, QString confirmLabel,
                                      ConfirmOptions options) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    QQuickWindow* window = context ? context->window() : nullptr;
    if (!engine || !window) {
        qCWarning(lcConfirm) << "asked without a window to show the question in";
        co_return false;
    }
    const AppLayout layout = options.layout.value_or(kxLayoutOf(context));
    ConfirmRoute route;

    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Korvanta/ui/KxConfirmPopup.qml")));
    // Creating from a component that failed to load crashes this Qt: look first.
    if (!component.isReady()) {
        qCWarning(lcConfirm).noquote() << "the question could not be shown:" << component.errorString();
        co_return false;
    }
    QPointer<QObject> popup = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(window->contentItem())},
         {QStringLiteral("route"), QVariant::fromValue(&route)},
         {QStringLiteral("title"), title},
         {QStringLiteral("message"), message},
         {QStringLiteral("confirmLabel"), confirmLabel},
         {QStringLiteral("cancelLabel"), options.cancelLabel},
         {QStringLiteral("destructive"), options.destructive},
         {QStringLiteral("layout"), int(layout)},
         {QStringLiteral("designScale"), designScaleAround(context)},
         {QStringLiteral("returnFocusTo"), QVariant::fromValue(window->activeFocusItem())}},
        qmlContext(context));
    if (!popup) {
        qCWarning(lcConfirm).noquote() << "the question could not be shown:" << component.errorString();
        co_return false;
    }
    // The popup goes with the window; gone before an answer, it counts as dismissed.
    popup->setParent(window->contentItem());
    QObject::connect(popup.data(), &QObject::destroyed, &route, &ConfirmRoute::dismiss, Qt::QueuedConnection);
    // Closing plays the exit transition; the popup is deleted once it has closed.
    QObject::connect(popup.data(), SIGNAL(closed()), popup.data(), SLOT(deleteLater()));
    QMetaObject::invokeMethod(popup, "open");

    if (!route.answered())
        co_await qCoro(&route, &ConfirmRoute::answeredChanged);
    if (popup)
        QMetaObject::invokeMethod(popup, "close");
    co_return route.result();
}

}  // namespace kx
