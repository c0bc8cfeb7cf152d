// The state behind KxButtonBase, the kit's text button. Its action is the `onPressed`
// handler: without one the button is disabled and looks it. A loading button keeps its
// colours but refuses taps and keys and cannot take focus, unless `holdsFocusWhileLoading`
// (a form's submit, which keeps the focus while the form sends). Sizes come from `size`
// unless `padding`, `radius` or `fontSize` are given (the height is the item's own:
// the size's unless set).
#pragma once

#include "ui/button_style.h"
#include "ui/focusable_item.h"

#include <optional>

namespace kx {

class ButtonItem : public FocusableItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxButtonItem)
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)
    // While loading the button may still hold the focus (and be tabbed to), and shows
    // busy; it still refuses taps and keys.
    Q_PROPERTY(bool holdsFocusWhileLoading READ holdsFocusWhileLoading WRITE setHoldsFocusWhileLoading NOTIFY
                   holdsFocusWhileLoadingChanged)
    Q_PROPERTY(kx::KxButtonColors colors READ colors WRITE setColors NOTIFY colorsChanged)
    // A KxButtonSize value.
    Q_PROPERTY(int size READ buttonSize WRITE setButtonSize NOTIFY sizeChanged)
    Q_PROPERTY(qreal padding READ padding WRITE setPadding RESET resetPadding NOTIFY metricsChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius RESET resetRadius NOTIFY metricsChanged)
    Q_PROPERTY(qreal fontSize READ fontSize WRITE setFontSize RESET resetFontSize NOTIFY metricsChanged)
    Q_PROPERTY(qreal sizeHeight READ sizeHeight NOTIFY metricsChanged)
    Q_PROPERTY(qreal iconSize READ iconSize NOTIFY metricsChanged)
    Q_PROPERTY(bool looksDisabled READ looksDisabled NOTIFY interactionChanged)
    Q_PROPERTY(QColor fill READ fill NOTIFY paintChanged)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY paintChanged)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY paintChanged)
    Q_PROPERTY(qreal borderWidth READ borderWidth NOTIFY paintChanged)
    // The ring shows while the button has keyboard or remote focus and is enabled.
    Q_PROPERTY(bool ringShown READ ringShown NOTIFY ringShownChanged)
    // What the spinner of a loading button says.
    Q_PROPERTY(QString loadingLabel READ loadingLabel CONSTANT)

public:
    explicit ButtonItem(QQuickItem* parent = nullptr);

    bool loading() const { return m_loading; }
    void setLoading(bool loading);
    bool holdsFocusWhileLoading() const { return m_holdsFocusWhileLoading; }
    void setHoldsFocusWhileLoading(bool holds);
    KxButtonColors colors() const { return m_colors; }
    void setColors(const KxButtonColors& colors);
    int buttonSize() const { return int(m_size); }
    void setButtonSize(int size);

    qreal padding() const { return m_padding.value_or(metricsOf(m_size).horizontalPadding); }
    void setPadding(qreal padding);
    void resetPadding();
    qreal radius() const { return m_radius.value_or(metricsOf(m_size).radius); }
    void setRadius(qreal radius);
    void resetRadius();
    qreal fontSize() const { return m_fontSize.value_or(metricsOf(m_size).fontSize); }
    void setFontSize(qreal fontSize);
    void resetFontSize();
    qreal sizeHeight() const { return metricsOf(m_size).height; }
    qreal iconSize() const { return metricsOf(m_size).iconSize; }

    // Focusable: enabled, an action and not loading (or holding the focus while loading).
    // Activatable: the same, never while loading. Looks disabled: no action.
    bool canFocus() const override;
    bool canActivate() const override;
    bool looksDisabled() const { return !hasAction() || !isEnabled(); }
    ButtonPaint paint() const;
    QColor fill() const;
    QColor foreground() const { return paint().foreground; }
    QColor borderColor() const;
    qreal borderWidth() const { return paint().border.isValid() ? 1 : 0; }
    bool ringShown() const { return focusHighlighted() && canFocus(); }
    QString loadingLabel() const { return QStringLiteral("Đang tải"); }

signals:
    void pressed();
    void loadingChanged();
    void holdsFocusWhileLoadingChanged();
    void colorsChanged();
    void sizeChanged();
    void metricsChanged();
    void paintChanged();
    void ringShownChanged();

protected:
    void fireAction() override { emit pressed(); }
    std::optional<Qt::CursorShape> cursorShape() const override;

private:
    void setOptional(std::optional<qreal>& slot, std::optional<qreal> value);

    bool m_loading = false;
    bool m_holdsFocusWhileLoading = false;
    KxButtonColors m_colors = KxButtonColors::primary();
    KxButtonSize m_size = KxButtonSize::medium;
    std::optional<qreal> m_padding;
    std::optional<qreal> m_radius;
    std::optional<qreal> m_fontSize;
};

}  // namespace kx
