/*
 * Chooses the measures and colours of a yes/no question for each layout and runs it as a modal
 * popup. The small functions are pure lookups on the layout, the destructive flag or a width.
 * showKxConfirmDialog is a coroutine that passes the texts, layout and scale to the QML popup,
 * suspends until it closes and reduces its result to a bool.
 */
#include "ui/confirm_dialog.h"

#include "core/layout/current_layout.h"
#include "core/layout/tv_design_scale.h"
#include "theme/palette.h"
#include "ui/modal_route.h"

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace kx {

namespace {
Q_LOGGING_CATEGORY(lcConfirm, "korvanta.ui.confirm")
}  // namespace

ConfirmDialogForm confirmDialogForm(AppLayout layout) {
    // The struct's defaults are the desktop values, so the desktop case sets little more than the
    // message colour. Changing a default also alters whichever other layout does not override it,
    // such as stretch on the phone.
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
    // A 1000 wide window gives 620, a 400 wide one 368, and one narrower than 32 gives 0 instead
    // of a negative width.
    case AppLayout::desktop: return std::clamp(windowWidth - 32, 0.0, 620.0);
    }
    return 0;
}

QColor confirmBarrierColor(AppLayout layout) {
    switch (layout) {
    // fromRgba keeps the alpha in the top byte, which the QColor constructor taking a QRgb would
    // ignore. The shade is the same in all three layouts; its opacity is about 72% on the phone,
    // 78% on TV and 75% on desktop.
    case AppLayout::phone: return QColor::fromRgba(0xB8050806);
    case AppLayout::tv: return QColor::fromRgba(0xC7050806);
    case AppLayout::desktop: return QColor::fromRgba(0xBF050806);
    }
    return {};
}

KxButtonColors confirmButtonColors(bool destructive) {
    if (!destructive)
        return KxButtonColors::primary();
    // Neither border nor activeForeground is set, so hover changes the fill while the label keeps
    // its dark ink.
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
    // A medium gold button gets 14 instead of the 15 in metricsOf; a medium destructive one keeps
    // 15 and a large one 16.
    if (!destructive && size == KxButtonSize::medium)
        return 14;
    return metricsOf(size).fontSize;
}

bool confirmTakesFirstFocus(AppLayout, bool destructive) {
    // Return or a remote's press lands on whatever has focus: keep it off a destructive
    // action, whatever the layout.
    return !destructive;
}

// The strings and options are taken by value so that they live in the coroutine frame; references
// to a caller's temporaries could dangle after the suspension. This function does not use
// `context` again once it has resumed.
QCoro::Task<bool> showKxConfirmDialog(QQuickItem* context, QString title, QString message, QString confirmLabel,
                                      ConfirmOptions options) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    QQuickWindow* window = context ? context->window() : nullptr;
    if (!engine || !window) {
        qCWarning(lcConfirm) << "asked without a window to show the question in";
        co_return false;
    }
    // An explicit layout wins over the one found from the context. It goes to the popup as an int,
    // so the order of AppLayout's values matters to the QML side.
    const AppLayout layout = options.layout.value_or(kxLayoutOf(context));
    QCoro::Task<std::optional<QVariant>> asking = showKxModal(
        context, QUrl(QStringLiteral("qrc:/Korvanta/ui/KxConfirmPopup.qml")),
        {{QStringLiteral("title"), title},
         {QStringLiteral("message"), message},
         {QStringLiteral("confirmLabel"), confirmLabel},
         {QStringLiteral("cancelLabel"), options.cancelLabel},
         {QStringLiteral("destructive"), options.destructive},
         {QStringLiteral("layout"), int(layout)},
         {QStringLiteral("key"), options.key},
         {QStringLiteral("designScale"), designScaleAround(context)}});
    // Cancelled or dismissed: false.
    const std::optional<QVariant> answer = co_await std::move(asking);
    // Both an empty optional and a result that converts to false count as no, so just an explicit
    // true confirms.
    co_return answer && answer->toBool();
}

}  // namespace kx
