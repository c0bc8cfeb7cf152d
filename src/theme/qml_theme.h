// The theme for QML: `Theme.gold`, `Theme.dialogTheme.radius`,
// `Theme.buttonLook(Theme.Filled, enabled, hovered, activeFocus)`. Views take their
// colours and control looks from here.
#pragma once

#include "theme/app_theme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

class QmlTheme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

#define KX_PALETTE_PROPERTY(name) \
    Q_PROPERTY(QColor name READ name CONSTANT) \
public: \
    QColor name() const { return palette::color(palette::name); } \
private:

    KX_PALETTE_PROPERTY(background)
    KX_PALETTE_PROPERTY(surfaceLow)
    KX_PALETTE_PROPERTY(navBar)
    KX_PALETTE_PROPERTY(surface)
    KX_PALETTE_PROPERTY(surfaceHigh)
    KX_PALETTE_PROPERTY(line)
    KX_PALETTE_PROPERTY(divider)
    KX_PALETTE_PROPERTY(lineStrong)
    KX_PALETTE_PROPERTY(gold)
    KX_PALETTE_PROPERTY(goldLight)
    KX_PALETTE_PROPERTY(inkOnGold)
    KX_PALETTE_PROPERTY(goldContainer)
    KX_PALETTE_PROPERTY(ownRowTint)
    KX_PALETTE_PROPERTY(green)
    KX_PALETTE_PROPERTY(greenContainer)
    KX_PALETTE_PROPERTY(onGreenContainer)
    KX_PALETTE_PROPERTY(orange)
    KX_PALETTE_PROPERTY(coral)
    KX_PALETTE_PROPERTY(errorContainer)
    KX_PALETTE_PROPERTY(onErrorContainer)
    KX_PALETTE_PROPERTY(coralDark)
    KX_PALETTE_PROPERTY(cream)
    KX_PALETTE_PROPERTY(textLight)
    KX_PALETTE_PROPERTY(textSynopsis)
    KX_PALETTE_PROPERTY(textMuted)
    KX_PALETTE_PROPERTY(textFaint)
    KX_PALETTE_PROPERTY(scrim)
    KX_PALETTE_PROPERTY(barrier)
#undef KX_PALETTE_PROPERTY

    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QColor focusColor READ focusColor CONSTANT)
    Q_PROPERTY(QColor hoverColor READ hoverColor CONSTANT)
    Q_PROPERTY(QColor highlightColor READ highlightColor CONSTANT)
    Q_PROPERTY(QColor splashColor READ splashColor CONSTANT)
    Q_PROPERTY(kx::TextTheme textTheme READ textTheme CONSTANT)
    Q_PROPERTY(kx::IconTheme iconTheme READ iconTheme CONSTANT)
    Q_PROPERTY(kx::SelectionTheme selectionTheme READ selectionTheme CONSTANT)
    Q_PROPERTY(kx::AppBarTheme appBarTheme READ appBarTheme CONSTANT)
    Q_PROPERTY(kx::InputTheme inputTheme READ inputTheme CONSTANT)
    Q_PROPERTY(kx::DialogTheme dialogTheme READ dialogTheme CONSTANT)
    Q_PROPERTY(kx::SheetTheme sheetTheme READ sheetTheme CONSTANT)
    Q_PROPERTY(kx::SnackBarTheme snackBarTheme READ snackBarTheme CONSTANT)
    Q_PROPERTY(kx::ScrollBarTheme scrollBarTheme READ scrollBarTheme CONSTANT)
    Q_PROPERTY(kx::ProgressTheme progressTheme READ progressTheme CONSTANT)
    Q_PROPERTY(kx::DividerTheme dividerTheme READ dividerTheme CONSTANT)
    Q_PROPERTY(kx::ToggleTheme checkboxTheme READ checkboxTheme CONSTANT)
    Q_PROPERTY(kx::ToggleTheme switchTheme READ switchTheme CONSTANT)
    Q_PROPERTY(kx::ToggleTheme radioTheme READ radioTheme CONSTANT)
    Q_PROPERTY(kx::TooltipTheme tooltipTheme READ tooltipTheme CONSTANT)
    Q_PROPERTY(kx::MenuTheme menuTheme READ menuTheme CONSTANT)
    Q_PROPERTY(bool fadePageTransitions READ fadePageTransitions CONSTANT)

public:
    enum ButtonKind {
        Filled = int(kx::ButtonKind::filled),
        Elevated = int(kx::ButtonKind::elevated),
        Outlined = int(kx::ButtonKind::outlined),
        Text = int(kx::ButtonKind::text),
        Icon = int(kx::ButtonKind::icon),
    };
    Q_ENUM(ButtonKind)

    explicit QmlTheme(QObject* parent = nullptr);

    QString fontFamily() const { return m_theme.fontFamily; }
    QColor focusColor() const { return m_theme.focus; }
    QColor hoverColor() const { return m_theme.hover; }
    QColor highlightColor() const { return m_theme.highlight; }
    QColor splashColor() const { return m_theme.splash; }
    TextTheme textTheme() const { return m_theme.textTheme; }
    IconTheme iconTheme() const { return m_theme.icon; }
    SelectionTheme selectionTheme() const { return m_theme.selection; }
    AppBarTheme appBarTheme() const { return m_theme.appBar; }
    InputTheme inputTheme() const { return m_theme.input; }
    DialogTheme dialogTheme() const { return m_theme.dialog; }
    SheetTheme sheetTheme() const { return m_theme.sheet; }
    SnackBarTheme snackBarTheme() const { return m_theme.snackBar; }
    ScrollBarTheme scrollBarTheme() const { return m_theme.scrollBar; }
    ProgressTheme progressTheme() const { return m_theme.progress; }
    DividerTheme dividerTheme() const { return m_theme.dividerTheme; }
    ToggleTheme checkboxTheme() const { return m_theme.checkbox; }
    ToggleTheme switchTheme() const { return m_theme.toggleSwitch; }
    ToggleTheme radioTheme() const { return m_theme.radio; }
    TooltipTheme tooltipTheme() const { return m_theme.tooltip; }
    MenuTheme menuTheme() const { return m_theme.menu; }
    bool fadePageTransitions() const { return m_theme.pageTransition == PageTransition::fadeForwards; }

    Q_INVOKABLE kx::ButtonLook buttonLook(int kind, bool enabled, bool hovered, bool focused) const;
    Q_INVOKABLE QColor inputBorderColor(bool enabled, bool focused, bool error) const;
    Q_INVOKABLE QColor scrollThumbColor(bool hoveredOrDragged) const;
    Q_INVOKABLE QColor checkboxFill(bool checked) const { return m_theme.checkbox.fill(checked); }
    Q_INVOKABLE QColor switchThumb(bool checked) const { return m_theme.toggleSwitch.fill(checked); }
    Q_INVOKABLE QColor switchTrack(bool checked) const { return m_theme.toggleSwitch.track(checked); }
    Q_INVOKABLE QColor radioFill(bool checked) const { return m_theme.radio.fill(checked); }

private:
    const AppTheme m_theme;
};

}  // namespace kx
