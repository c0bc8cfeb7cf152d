#include "ui/state_view_items.h"

#include "ui/icons/kx_icons.h"
#include "ui/qml_values.h"

namespace kx {

void StateMessageItem::setLayout(int layout) {
    if (assignChanged(m_layout, appLayoutFromInt(layout)))
        emit layoutChanged();
}

ErrorStateItem::ErrorStateItem(QQuickItem* parent) : CallbackItem(parent) {}

void ErrorStateItem::setTitle(const QString& title) {
    if (assignChanged(m_title, title))
        emit changed();
}
void ErrorStateItem::setMessage(const QString& message) {
    if (assignChanged(m_message, message))
        emit changed();
}
void ErrorStateItem::setRetryLabel(const QString& label) {
    if (assignChanged(m_retryLabel, label))
        emit changed();
}
void ErrorStateItem::setIcon(const QString& icon) {
    if (assignChanged(m_icon, icon))
        emit changed();
}
void ErrorStateItem::setBusy(bool busy) {
    if (assignChanged(m_busy, busy))
        emit changed();
}
void ErrorStateItem::setLayout(int layout) {
    if (assignChanged(m_layout, appLayoutFromInt(layout)))
        emit changed();
}

QString ErrorStateItem::resolvedIcon() const {
    return m_icon.isEmpty() ? KxIcons::alert() : m_icon;
}

void ErrorStateItem::requestRetry() {
    if (m_hasRetry && !m_busy)
        emit retry();
}

void ErrorStateItem::callbacksChanged() {
    if (assignChanged(m_hasRetry, hasHandler("retry()")))
        emit changed();
}

EmptyStateItem::EmptyStateItem(QQuickItem* parent) : CallbackItem(parent) {}

void EmptyStateItem::setTitle(const QString& title) {
    if (assignChanged(m_title, title))
        emit changed();
}
void EmptyStateItem::setMessage(const QString& message) {
    if (assignChanged(m_message, message))
        emit changed();
}
void EmptyStateItem::setIcon(const QString& icon) {
    if (assignChanged(m_icon, icon))
        emit changed();
}
void EmptyStateItem::setActionLabel(const QString& label) {
    if (assignChanged(m_actionLabel, label))
        emit changed();
}
void EmptyStateItem::setLayout(int layout) {
    if (assignChanged(m_layout, appLayoutFromInt(layout)))
        emit changed();
}

QString EmptyStateItem::resolvedIcon() const {
    return m_icon.isEmpty() ? KxIcons::inbox() : m_icon;
}

void EmptyStateItem::requestAction() {
    if (actionButton() != int(StateAction::none))
        emit action();
}

void EmptyStateItem::callbacksChanged() {
    if (assignChanged(m_hasAction, hasHandler("action()")))
        emit changed();
}

void LoadingStateItem::setVariant(int variant) {
    const auto next = variant == int(KxLoadingVariant::posterGrid) ? KxLoadingVariant::posterGrid
                      : variant == int(KxLoadingVariant::list)     ? KxLoadingVariant::list
                                                                   : KxLoadingVariant::posterRow;
    if (assignChanged(m_variant, next))
        emit changed();
}

void LoadingStateItem::setCount(int count) {
    if (assignChanged(m_count, std::optional<int>(count)))
        emit changed();
}

void LoadingStateItem::resetCount() {
    if (!m_count)
        return;
    m_count.reset();
    emit changed();
}

void LoadingStateItem::setLayout(int layout) {
    if (assignChanged(m_layout, appLayoutFromInt(layout)))
        emit changed();
}

void LoadingStateItem::setLabel(const QString& label) {
    if (assignChanged(m_label, label))
        emit changed();
}

}  // namespace kx
