// The report question of a comment: a bottom sheet in the phone layout, a centred dialog
// (at most 520 wide) elsewhere, with four ready reasons as chips and a free text of at
// most 300 characters. It closes with the reason trimmed (possibly empty), or with none
// when cancelled or dismissed.
#pragma once

#include "core/layout/form_factor.h"
#include "ui/modal_route.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace kx {

class ReportReasonDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kx::ModalRoute* route READ route WRITE setRoute NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // "<length>/300".
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    Q_PROPERTY(QStringList reasons READ reasons CONSTANT)

public:
    static constexpr qsizetype maxReasonLength = 300;

    using QObject::QObject;

    ModalRoute* route() const { return m_route; }
    void setRoute(ModalRoute* route);
    QString text() const { return m_text; }
    QString counter() const;
    static QStringList reasons();

    // The field's text as typed: kept cut at 300; the text the field should show.
    Q_INVOKABLE QString edit(const QString& text);
    // A chip is selected while the text equals its label exactly.
    Q_INVOKABLE bool chipSelected(const QString& label) const { return m_text == label; }
    Q_INVOKABLE void send();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE qreal dialogWidth(int layout, qreal windowWidth) const;

signals:
    void changed();

private:
    QPointer<ModalRoute> m_route;
    QString m_text;
};

QCoro::Task<std::optional<QString>> showReportReasonDialog(QQuickItem* context, AppLayout layout);

}  // namespace kx
