// The C++ side of the state views (KxStateMessage, KxErrorState, KxEmptyState,
// KxLoadingState): each resolves its parameters for its layout, and the error and empty
// states know whether their callback was given.
#pragma once

#include "ui/callback_item.h"
#include "ui/qml_values.h"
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

// What the error and empty states share: the texts, the icon (a default one when none
// is given), the tone and the layout.
class StateViewItem : public CallbackItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
    // SVG text; empty for the view's own icon.
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY changed)
    Q_PROPERTY(int layout READ layout WRITE setLayout NOTIFY changed)
    Q_PROPERTY(QString resolvedIcon READ resolvedIcon NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor tileColor READ tileColor CONSTANT)

public:
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString message() const { return m_message; }
    void setMessage(const QString& message);
    QString icon() const { return m_icon; }
    void setIcon(const QString& icon);
    int layout() const { return int(m_layout); }
    void setLayout(int layout);

    QString resolvedIcon() const { return m_icon.isEmpty() ? m_defaultIcon : m_icon; }
    QColor accent() const { return m_tone.accent; }
    QColor tileColor() const { return m_tone.tile; }

signals:
    void changed();

protected:
    StateViewItem(StateTone tone, QString defaultIcon, QQuickItem* parent);
    AppLayout appLayout() const { return m_layout; }
    // Stores a value and signals when it changed.
    template <typename T>
    void store(T& slot, const T& value) {
        if (assignChanged(slot, value))
            emit changed();
    }

private:
    const StateTone m_tone;
    const QString m_defaultIcon;
    QString m_title;
    QString m_message;
    QString m_icon;
    AppLayout m_layout = AppLayout::phone;
};

class ErrorStateItem : public StateViewItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxErrorStateItem)
    Q_PROPERTY(QString retryLabel READ retryLabel WRITE setRetryLabel NOTIFY changed)
    // A retry is running: it cannot be started again.
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY changed)
    // A KxStateAction value: the button that offers the retry, if any.
    Q_PROPERTY(int retryButton READ retryButton NOTIFY changed)

public:
    explicit ErrorStateItem(QQuickItem* parent = nullptr);

    QString retryLabel() const { return m_retryLabel; }
    void setRetryLabel(const QString& label) { store(m_retryLabel, label); }
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { store(m_busy, busy); }
    int retryButton() const { return int(stateAction(appLayout(), m_hasRetry)); }

    // Starts a retry, unless none was given or one is running.
    Q_INVOKABLE void requestRetry();

signals:
    void retry();

protected:
    void callbacksChanged() override { store(m_hasRetry, hasHandler("retry()")); }

private:
    QString m_retryLabel = QStringLiteral("Thử lại");
    bool m_busy = false;
    bool m_hasRetry = false;
};

class EmptyStateItem : public StateViewItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxEmptyStateItem)
    Q_PROPERTY(QString actionLabel READ actionLabel WRITE setActionLabel NOTIFY changed)
    // A KxStateAction value: shown only with both a label and an `onAction` handler.
    Q_PROPERTY(int actionButton READ actionButton NOTIFY changed)

public:
    explicit EmptyStateItem(QQuickItem* parent = nullptr);

    QString actionLabel() const { return m_actionLabel; }
    void setActionLabel(const QString& label) { store(m_actionLabel, label); }
    int actionButton() const { return int(stateAction(appLayout(), m_hasAction && !m_actionLabel.isEmpty())); }

    Q_INVOKABLE void requestAction();

signals:
    void action();

protected:
    void callbacksChanged() override { store(m_hasAction, hasHandler("action()")); }

private:
    QString m_actionLabel;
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
