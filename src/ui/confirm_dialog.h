// The confirm/cancel question asked before a destructive or consequential action: a
// bottom sheet in the phone layout, a centred dialog on TV and desktop. The opener
// answers true when the user confirmed, false when they cancelled or dismissed it.
//
//   if (co_await showKxConfirmDialog(item, "Xóa bình luận?",
//                                    "Bình luận của bạn sẽ bị ẩn khỏi phim này.", "Xóa",
//                                    {.destructive = true}))
//       ...
#pragma once

#include "core/layout/form_factor.h"
#include "ui/button_style.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace kx {

// The look of one form of the dialog.
struct ConfirmDialogForm {
    Q_GADGET
    QML_VALUE_TYPE(confirmDialogForm)
    Q_PROPERTY(int kind MEMBER kind CONSTANT)
    Q_PROPERTY(qreal radius MEMBER radius CONSTANT)
    Q_PROPERTY(bool topCornersOnly MEMBER topCornersOnly CONSTANT)
    Q_PROPERTY(qreal paddingLeft MEMBER paddingLeft CONSTANT)
    Q_PROPERTY(qreal paddingTop MEMBER paddingTop CONSTANT)
    Q_PROPERTY(qreal paddingRight MEMBER paddingRight CONSTANT)
    Q_PROPERTY(qreal paddingBottom MEMBER paddingBottom CONSTANT)
    Q_PROPERTY(bool dragHandle MEMBER dragHandle CONSTANT)
    Q_PROPERTY(qreal titleSize MEMBER titleSize CONSTANT)
    Q_PROPERTY(qreal messageGap MEMBER messageGap CONSTANT)
    Q_PROPERTY(QColor messageColor MEMBER messageColor CONSTANT)
    Q_PROPERTY(qreal messageSize MEMBER messageSize CONSTANT)
    Q_PROPERTY(qreal buttonsGap MEMBER buttonsGap CONSTANT)
    Q_PROPERTY(bool stretch MEMBER stretch CONSTANT)

public:
    enum Kind { Sheet, Tv, Desktop };

    int kind = Desktop;
    qreal radius = 20;
    bool topCornersOnly = false;  // the sheet's bottom corners are square
    qreal paddingLeft = 32;
    qreal paddingTop = 28;
    qreal paddingRight = 32;
    qreal paddingBottom = 28;     // the sheet adds the bottom safe-area inset
    bool dragHandle = false;
    qreal titleSize = 22;
    qreal messageGap = 18;
    QColor messageColor;
    qreal messageSize = 15;
    qreal buttonsGap = 18;
    bool stretch = true;          // texts and buttons take the full width (TV: start-aligned)

    friend bool operator==(const ConfirmDialogForm&, const ConfirmDialogForm&) = default;
};

// QML names of the forms: `KxConfirmForm.Sheet`, `.Tv`, `.Desktop`.
class ConfirmFormNames : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxConfirmForm)
    QML_UNCREATABLE("KxConfirmForm holds the form names")

public:
    enum Value {
        Sheet = ConfirmDialogForm::Sheet,
        Tv = ConfirmDialogForm::Tv,
        Desktop = ConfirmDialogForm::Desktop,
    };
    Q_ENUM(Value)
};

ConfirmDialogForm confirmDialogForm(AppLayout layout);
// The dialog's width in a window `windowWidth` wide: the full width for the sheet, 720
// on TV, at most 620 and at most the width less 32 on desktop.
qreal confirmDialogWidth(AppLayout layout, qreal windowWidth);
// The shade over the page behind the sheet or dialog.
QColor confirmBarrierColor(AppLayout layout);
// The confirm button's colours: coral when destructive, else the primary gold.
KxButtonColors confirmButtonColors(bool destructive);
// The size of the phone and desktop forms' buttons: large in the sheet, else medium.
KxButtonSize confirmButtonSize(AppLayout layout);
// The confirm button's label size for a button size: the size's own, except 14 on a
// medium gold (not destructive) button.
qreal confirmButtonFontSize(KxButtonSize size, bool destructive);
// Which button has focus first: the confirm button, except in a destructive dialog
// (the safe one, cancel, then).
bool confirmTakesFirstFocus(AppLayout layout, bool destructive);

struct ConfirmOptions {
    QString cancelLabel = QStringLiteral("Hủy");
    bool destructive = false;
    std::optional<AppLayout> layout;  // none: the layout of the context
    QString key;  // the dialog's object name; empty: "kx-confirm-dialog"
};

// Opens the question over the window of `context` and waits for the answer. Without a
// window or QML engine to show it in, nothing is asked and the answer is false.
QCoro::Task<bool> showKxConfirmDialog(QQuickItem* context, QString title, QString message, QString confirmLabel,
                                      ConfirmOptions options = {});

}  // namespace kx
