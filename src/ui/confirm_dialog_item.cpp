/*
 * Stores what a view sets and emits the one shared changed signal when assignChanged returns true.
 * Computed properties such as form and preferredWidth are worked out from these fields at each
 * read, so that signal covers them too.
 */
#include "ui/confirm_dialog_item.h"

#include "ui/qml_values.h"

namespace kx {

void ConfirmDialogItem::setTitle(const QString& title) {
    if (assignChanged(m_title, title))
        emit changed();
}
void ConfirmDialogItem::setMessage(const QString& message) {
    if (assignChanged(m_message, message))
        emit changed();
}
void ConfirmDialogItem::setConfirmLabel(const QString& label) {
    if (assignChanged(m_confirmLabel, label))
        emit changed();
}
void ConfirmDialogItem::setCancelLabel(const QString& label) {
    if (assignChanged(m_cancelLabel, label))
        emit changed();
}
void ConfirmDialogItem::setDestructive(bool destructive) {
    if (assignChanged(m_destructive, destructive))
        emit changed();
}
void ConfirmDialogItem::setLayout(int layout) {
    // Converted first, so the comparison is between AppLayout values, not raw ints.
    if (assignChanged(m_layout, appLayoutFromInt(layout)))
        emit changed();
}

void ConfirmDialogItem::setAvailableWidth(qreal width) {
    if (assignChanged(m_availableWidth, width))
        emit changed();
}

}  // namespace kx
