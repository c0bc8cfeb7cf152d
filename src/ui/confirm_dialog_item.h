// The C++ side of KxConfirmDialog: the form for its layout, its width in a window, the
// confirm button's colours and which button takes focus first.
#pragma once

#include "ui/confirm_dialog.h"

#include <QQuickItem>

namespace kx {

class ConfirmDialogItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxConfirmDialogItem)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel WRITE setConfirmLabel NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel WRITE setCancelLabel NOTIFY changed)
    Q_PROPERTY(bool destructive READ destructive WRITE setDestructive NOTIFY changed)
    Q_PROPERTY(int layout READ layout WRITE setLayout NOTIFY changed)
    Q_PROPERTY(kx::ConfirmDialogForm form READ form NOTIFY changed)
    Q_PROPERTY(kx::KxButtonColors confirmColors READ confirmColors NOTIFY changed)
    Q_PROPERTY(bool confirmFirst READ confirmFirst NOTIFY changed)
    // The size (a KxButtonSize value) of the sheet's and the desktop card's buttons, and
    // the confirm button's label size there.
    Q_PROPERTY(int buttonSize READ buttonSize NOTIFY changed)
    Q_PROPERTY(qreal confirmFontSize READ confirmFontSize NOTIFY changed)
    // The width of the window (or space) the dialog is shown in, and the dialog's width there.
    Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed)
    Q_PROPERTY(qreal preferredWidth READ preferredWidth NOTIFY changed)
    // The shade a popup puts over the page behind this form.
    Q_PROPERTY(QColor barrierColor READ barrierColor NOTIFY changed)

public:
    using QQuickItem::QQuickItem;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString message() const { return m_message; }
    void setMessage(const QString& message);
    QString confirmLabel() const { return m_confirmLabel; }
    void setConfirmLabel(const QString& label);
    QString cancelLabel() const { return m_cancelLabel; }
    void setCancelLabel(const QString& label);
    bool destructive() const { return m_destructive; }
    void setDestructive(bool destructive);
    int layout() const { return int(m_layout); }
    void setLayout(int layout);

    ConfirmDialogForm form() const { return confirmDialogForm(m_layout); }
    KxButtonColors confirmColors() const { return confirmButtonColors(m_destructive); }
    bool confirmFirst() const { return confirmTakesFirstFocus(m_layout, m_destructive); }
    QColor barrierColor() const { return confirmBarrierColor(m_layout); }
    qreal availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(qreal width);
    qreal preferredWidth() const { return confirmDialogWidth(m_layout, m_availableWidth); }
    int buttonSize() const { return int(confirmButtonSize(m_layout)); }
    qreal confirmFontSize() const { return confirmButtonFontSize(confirmButtonSize(m_layout), m_destructive); }

signals:
    void changed();

private:
    QString m_title;
    QString m_message;
    QString m_confirmLabel;
    QString m_cancelLabel = QStringLiteral("Hủy");
    bool m_destructive = false;
    AppLayout m_layout = AppLayout::desktop;
    qreal m_availableWidth = 0;
};

}  // namespace kx
