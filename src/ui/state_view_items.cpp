/*
 * Holds what QML sets on the state views and signals only real changes, on which bindings read
 * derived values such as the metrics, the button or the loading shape again. The error and empty
 * views turn a request from the view into a signal only while their conditions hold. Layouts
 * arrive as plain integers and are converted before they are compared.
 */
#include "ui/state_view_items.h"

#include "ui/icons/kx_icons.h"
#include "ui/qml_values.h"

namespace kx {

void StateMessageItem::setLayout(int layout) {
    if (assignChanged(m_layout, appLayoutFromInt(layout)))
        emit layoutChanged();
}

StateViewItem::StateViewItem(StateTone tone, QString defaultIcon, QQuickItem* parent)
    : CallbackItem(parent), m_tone(std::move(tone)), m_defaultIcon(std::move(defaultIcon)) {}

void StateViewItem::setTitle(const QString& title) { store(m_title, title); }
void StateViewItem::setMessage(const QString& message) { store(m_message, message); }
void StateViewItem::setIcon(const QString& icon) { store(m_icon, icon); }
void StateViewItem::setLayout(int layout) { store(m_layout, appLayoutFromInt(layout)); }

ErrorStateItem::ErrorStateItem(QQuickItem* parent) : StateViewItem(errorStateTone(), KxIcons::alert(), parent) {}

void ErrorStateItem::requestRetry() {
    // A request made while busy is dropped, not queued.
    if (m_hasRetry && !m_busy)
        emit retry();
}

EmptyStateItem::EmptyStateItem(QQuickItem* parent) : StateViewItem(emptyStateTone(), KxIcons::inbox(), parent) {}

void EmptyStateItem::requestAction() {
    // Asks the same rule that shows the button, so without a label or a handler no action is
    // emitted.
    if (actionButton() != int(StateAction::none))
        emit action();
}

void LoadingStateItem::setVariant(int variant) {
    // An integer that matches no variant becomes posterRow.
    const auto next = variant == int(KxLoadingVariant::posterGrid) ? KxLoadingVariant::posterGrid
                      : variant == int(KxLoadingVariant::list)     ? KxLoadingVariant::list
                                                                   : KxLoadingVariant::posterRow;
    if (assignChanged(m_variant, next))
        emit changed();
}

void LoadingStateItem::setCount(int count) {
    // A set count differs from an unset one even where the default is equal: 4 set on a poster row
    // stays 4 when the variant turns to a grid, instead of becoming 12.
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
