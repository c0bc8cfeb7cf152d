// The C++ side of the state views (KxStateMessage, KxErrorState, KxEmptyState,
// KxLoadingState): each resolves its parameters for its layout, and the error and empty
// states know whether their callback was given.
#pragma once

#include "ui/callback_item.h"
#include "ui/state_views.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

class StateMessageItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxStateMessageItem)
    Q_PROPERTY(int layout READ layout WRITE setLayout NOTIFY layoutChanged)
    Q_PROPERTY(kx::StateMessageMetrics metrics READ metrics NOTIFY layoutChanged)

public:
    using QQuickItem::QQuickItem;
    int layout() const { return int(m_layout); }
    void setLayout(int layout);
    StateMessageMetrics metrics() const { return stateMessageMetrics(m_layout); }

signals:
    void layoutChanged();

private:
    AppLayout m_layout = AppLayout::phone;
};

class ErrorStateItem : public CallbackItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxErrorStateItem)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
    Q_PROPERTY(QString retryLabel READ retryLabel WRITE setRetryLabel NOTIFY changed)
    // SVG text; empty for the alert icon.
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY changed)
    // A retry is running: it cannot be started again.
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY changed)
    Q_PROPERTY(int layout READ layout WRITE setLayout NOTIFY changed)
    // A KxStateAction value: the button that offers the retry, if any.
    Q_PROPERTY(int retryButton READ retryButton NOTIFY changed)
    Q_PROPERTY(QString resolvedIcon READ resolvedIcon NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor tileColor READ tileColor CONSTANT)

public:
    explicit ErrorStateItem(QQuickItem* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString message() const { return m_message; }
    void setMessage(const QString& message);
    QString retryLabel() const { return m_retryLabel; }
    void setRetryLabel(const QString& label);
    QString icon() const { return m_icon; }
    void setIcon(const QString& icon);
    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    int layout() const { return int(m_layout); }
    void setLayout(int layout);

    int retryButton() const { return int(stateAction(m_layout, m_hasRetry)); }
    QString resolvedIcon() const;
    QColor accent() const { return errorStateTone().accent; }
    QColor tileColor() const { return errorStateTone().tile; }

    // Starts a retry, unless none was given or one is running.
    Q_INVOKABLE void requestRetry();

signals:
    void retry();
    void changed();

protected:
    void callbacksChanged() override;

private:
    QString m_title;
    QString m_message;
    QString m_retryLabel = QStringLiteral("Thử lại");
    QString m_icon;
    bool m_busy = false;
    AppLayout m_layout = AppLayout::phone;
    bool m_hasRetry = false;
};

class EmptyStateItem : public CallbackItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxEmptyStateItem)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
    // SVG text; empty for the inbox icon.
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel WRITE setActionLabel NOTIFY changed)
    Q_PROPERTY(int layout READ layout WRITE setLayout NOTIFY changed)
    // A KxStateAction value: shown only with both a label and an `onAction` handler.
    Q_PROPERTY(int actionButton READ actionButton NOTIFY changed)
    Q_PROPERTY(QString resolvedIcon READ resolvedIcon NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor tileColor READ tileColor CONSTANT)

public:
    explicit EmptyStateItem(QQuickItem* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString message() const { return m_message; }
    void setMessage(const QString& message);
    QString icon() const { return m_icon; }
    void setIcon(const QString& icon);
    QString actionLabel() const { return m_actionLabel; }
    void setActionLabel(const QString& label);
    int layout() const { return int(m_layout); }
    void setLayout(int layout);

    int actionButton() const { return int(stateAction(m_layout, m_hasAction && !m_actionLabel.isEmpty())); }
    QString resolvedIcon() const;
    QColor accent() const { return emptyStateTone().accent; }
    QColor tileColor() const { return emptyStateTone().tile; }

    Q_INVOKABLE void requestAction();

signals:
    void action();
    void changed();

protected:
    void callbacksChanged() override;

private:
    QString m_title;
    QString m_message;
    QString m_icon;
    QString m_actionLabel;
    AppLayout m_layout = AppLayout::phone;
    bool m_hasAction = false;
};

class LoadingStateItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxLoadingStateItem)
    // A KxLoadingVariant value.
    Q_PROPERTY(int variant READ variant WRITE setVariant NOTIFY changed)
    // Reset (undefined) for the variant's default count.
    Q_PROPERTY(int count READ count WRITE setCount RESET resetCount NOTIFY changed)
    Q_PROPERTY(int layout READ layout WRITE setLayout NOTIFY changed)
    // The spoken label of the placeholder.
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY changed)
    Q_PROPERTY(kx::LoadingShape shape READ shape NOTIFY changed)

public:
    using QQuickItem::QQuickItem;

    int variant() const { return int(m_variant); }
    void setVariant(int variant);
    int count() const { return shape().count; }
    void setCount(int count);
    void resetCount();
    int layout() const { return int(m_layout); }
    void setLayout(int layout);
    QString label() const { return m_label; }
    void setLabel(const QString& label);
    LoadingShape shape() const { return loadingShape(m_variant, m_count, m_layout); }

signals:
    void changed();

private:
    KxLoadingVariant m_variant = KxLoadingVariant::posterRow;
    std::optional<int> m_count;
    AppLayout m_layout = AppLayout::phone;
    QString m_label = QStringLiteral("Đang tải");
};

}  // namespace kx
