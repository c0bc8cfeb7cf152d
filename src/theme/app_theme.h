// The app's one dark theme: the colour scheme, the text theme and the look of each
// kind of control, installed for light and dark alike (dark mode is always on).
// Controls resolve their colours for a state (enabled, hovered, focused, selected)
// through the functions here, so the rules are in one place and tested.
#pragma once

#include "core/layout/form_factor.h"
#include "theme/text_styles.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>

namespace kx {

struct ColorScheme {
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceDim, surfaceBright;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor onSurfaceVariant, outline, outlineVariant, shadow, scrim;
    QColor inverseSurface, onInverseSurface, inversePrimary;
};

// The theme's text roles, each one of the named styles.
struct TextTheme {
    Q_GADGET
    Q_PROPERTY(kx::TextStyle displayLarge MEMBER displayLarge)
    Q_PROPERTY(kx::TextStyle displayMedium MEMBER displayMedium)
    Q_PROPERTY(kx::TextStyle displaySmall MEMBER displaySmall)
    Q_PROPERTY(kx::TextStyle headlineLarge MEMBER headlineLarge)
    Q_PROPERTY(kx::TextStyle headlineMedium MEMBER headlineMedium)
    Q_PROPERTY(kx::TextStyle headlineSmall MEMBER headlineSmall)
    Q_PROPERTY(kx::TextStyle titleLarge MEMBER titleLarge)
    Q_PROPERTY(kx::TextStyle titleMedium MEMBER titleMedium)
    Q_PROPERTY(kx::TextStyle titleSmall MEMBER titleSmall)
    Q_PROPERTY(kx::TextStyle bodyLarge MEMBER bodyLarge)
    Q_PROPERTY(kx::TextStyle bodyMedium MEMBER bodyMedium)
    Q_PROPERTY(kx::TextStyle bodySmall MEMBER bodySmall)
    Q_PROPERTY(kx::TextStyle labelLarge MEMBER labelLarge)
    Q_PROPERTY(kx::TextStyle labelMedium MEMBER labelMedium)
    Q_PROPERTY(kx::TextStyle labelSmall MEMBER labelSmall)
public:
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;
};

struct IconTheme {
    Q_GADGET
    Q_PROPERTY(qreal size MEMBER size)
    Q_PROPERTY(QColor color MEMBER color)
public:
    qreal size = 0;
    QColor color;
};

struct SelectionTheme {
    Q_GADGET
    Q_PROPERTY(QColor cursor MEMBER cursor)
    Q_PROPERTY(QColor handle MEMBER handle)
    Q_PROPERTY(QColor selection MEMBER selection)
public:
    QColor cursor, handle, selection;
};

struct AppBarTheme {
    Q_GADGET
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor foreground MEMBER foreground)
    Q_PROPERTY(qreal elevation MEMBER elevation)
    Q_PROPERTY(qreal scrolledUnderElevation MEMBER scrolledUnderElevation)
    Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint)
    Q_PROPERTY(bool centerTitle MEMBER centerTitle)
    Q_PROPERTY(kx::TextStyle titleStyle MEMBER titleStyle)
public:
    QColor background, foreground;
    qreal elevation = 0;
    qreal scrolledUnderElevation = 0;
    QColor surfaceTint;
    bool centerTitle = false;
    TextStyle titleStyle;
};

// What an input field's border depends on.
struct InputStates {
    bool enabled = true;
    bool focused = false;
    bool error = false;
};

struct InputTheme {
    Q_GADGET
    Q_PROPERTY(bool filled MEMBER filled)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(bool dense MEMBER dense)
    Q_PROPERTY(qreal paddingHorizontal MEMBER paddingHorizontal)
    Q_PROPERTY(qreal paddingVertical MEMBER paddingVertical)
    Q_PROPERTY(bool labelFloats MEMBER labelFloats)
    Q_PROPERTY(kx::TextStyle labelStyle MEMBER labelStyle)
    Q_PROPERTY(kx::TextStyle helperStyle MEMBER helperStyle)
    Q_PROPERTY(kx::TextStyle hintStyle MEMBER hintStyle)
    Q_PROPERTY(kx::TextStyle errorStyle MEMBER errorStyle)
    Q_PROPERTY(QColor iconColor MEMBER iconColor)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth)
    Q_PROPERTY(qreal radius MEMBER radius)
public:
    bool filled = true;
    QColor fill;
    bool dense = true;
    qreal paddingHorizontal = 0;
    qreal paddingVertical = 0;
    bool labelFloats = false;
    TextStyle labelStyle, helperStyle, hintStyle, errorStyle;
    QColor iconColor;  // prefix and suffix icons
    qreal borderWidth = 0;
    qreal radius = 0;
    QColor borderEnabled, borderFocused, borderError, borderFocusedError, borderDisabled;

    QColor borderColor(InputStates states) const;
};

enum class ButtonKind { filled, elevated, outlined, text, icon };

struct ButtonStates {
    bool enabled = true;
    bool hovered = false;
    bool focused = false;
};

// A button's look in one state.
struct ButtonLook {
    Q_GADGET
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor foreground MEMBER foreground)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(qreal elevation MEMBER elevation)
    Q_PROPERTY(kx::TextStyle label MEMBER label)
    Q_PROPERTY(qreal horizontalPadding MEMBER horizontalPadding)
    Q_PROPERTY(qreal minWidth MEMBER minWidth)
    Q_PROPERTY(qreal minHeight MEMBER minHeight)
public:
    QColor background;
    QColor foreground;
    QColor borderColor;  // transparent with width 0 when there is no border
    qreal borderWidth = 0;
    qreal radius = 0;
    qreal elevation = 0;
    TextStyle label;
    qreal horizontalPadding = 0;  // 0: the control's own
    qreal minWidth = 0;
    qreal minHeight = 0;
};

struct DialogTheme {
    Q_GADGET
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(qreal elevation MEMBER elevation)
    Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth)
    Q_PROPERTY(kx::TextStyle titleStyle MEMBER titleStyle)
    Q_PROPERTY(kx::TextStyle contentStyle MEMBER contentStyle)
    Q_PROPERTY(QColor barrier MEMBER barrier)
public:
    QColor background;
    qreal elevation = 0;
    QColor surfaceTint;
    qreal radius = 0;
    QColor borderColor;
    qreal borderWidth = 0;
    TextStyle titleStyle, contentStyle;
    QColor barrier;
};

struct SheetTheme {
    Q_GADGET
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint)
    Q_PROPERTY(QColor barrier MEMBER barrier)
    Q_PROPERTY(qreal topRadius MEMBER topRadius)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth)
    Q_PROPERTY(bool showDragHandle MEMBER showDragHandle)
public:
    QColor background, surfaceTint, barrier;
    qreal topRadius = 0;
    QColor borderColor;
    qreal borderWidth = 0;
    bool showDragHandle = false;
};

struct SnackBarTheme {
    Q_GADGET
    Q_PROPERTY(bool floating MEMBER floating)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor actionColor MEMBER actionColor)
    Q_PROPERTY(kx::TextStyle contentStyle MEMBER contentStyle)
    Q_PROPERTY(qreal radius MEMBER radius)
public:
    bool floating = true;
    QColor background, actionColor;
    TextStyle contentStyle;
    qreal radius = 0;
};

struct ScrollBarTheme {
    Q_GADGET
    Q_PROPERTY(qreal thickness MEMBER thickness)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(QColor track MEMBER track)
public:
    qreal thickness = 0;
    qreal radius = 0;
    QColor thumb, thumbActive, track;

    // The thumb while hovered or dragged, else at rest.
    QColor thumbColor(bool hoveredOrDragged) const { return hoveredOrDragged ? thumbActive : thumb; }
};

struct ProgressTheme {
    Q_GADGET
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor linearTrack MEMBER linearTrack)
    Q_PROPERTY(QColor circularTrack MEMBER circularTrack)
public:
    QColor color, linearTrack, circularTrack;
};

struct DividerTheme {
    Q_GADGET
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(qreal thickness MEMBER thickness)
    Q_PROPERTY(qreal space MEMBER space)
public:
    QColor color;
    qreal thickness = 0;
    qreal space = 0;
};

// Check boxes, switches and radio buttons: colours by whether they are selected.
struct ToggleTheme {
    Q_GADGET
    Q_PROPERTY(QColor mark MEMBER mark)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(QColor side MEMBER side)
    Q_PROPERTY(qreal sideWidth MEMBER sideWidth)
    Q_PROPERTY(QColor trackOutline MEMBER trackOutline)
public:
    QColor fillOn, fillOff;          // check box and radio fill; switch thumb
    QColor trackOn, trackOff;        // switch track
    QColor mark;                     // check mark
    qreal radius = 0;                // check box corners
    QColor side;                     // check box side
    qreal sideWidth = 0;
    QColor trackOutline;             // switch track outline (transparent: none)

    QColor fill(bool selected) const { return selected ? fillOn : fillOff; }
    QColor track(bool selected) const { return selected ? trackOn : trackOff; }
};

struct TooltipTheme {
    Q_GADGET
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(kx::TextStyle textStyle MEMBER textStyle)
public:
    QColor background;
    qreal radius = 0;
    TextStyle textStyle;
};

struct MenuTheme {
    Q_GADGET
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth)
    Q_PROPERTY(kx::TextStyle textStyle MEMBER textStyle)
public:
    QColor background, surfaceTint;
    qreal radius = 0;
    QColor borderColor;
    qreal borderWidth = 0;
    TextStyle textStyle;
};

enum class PageTransition { platformDefault, fadeForwards };

// Android and Windows fade pages forwards; the other hosts keep the toolkit's own.
PageTransition pageTransitionFor(HostOs host);

// The look of one kind of button: fixed parts and the colours by state.
struct ButtonTheme {
    TextStyle label;
    QColor background, backgroundHovered, backgroundDisabled;
    QColor foreground, foregroundHovered, foregroundDisabled;
    QColor outline;           // normal border (transparent: none)
    qreal outlineWidth = 0;
    qreal horizontalPadding = 0;  // 0: the control's own
    qreal minWidth = 0;
    qreal minHeight = 0;
};

struct AppTheme {
    QString fontFamily;
    bool dark = true;
    ColorScheme colors;

    QColor scaffoldBackground, canvas, card, divider;
    QColor focus, hover, highlight, splash;

    TextTheme textTheme;
    TextTheme primaryTextTheme;
    IconTheme icon;
    SelectionTheme selection;
    AppBarTheme appBar;
    InputTheme input;

    qreal buttonRadius = 0;
    qreal buttonElevation = 0;
    QColor buttonFocusOutline;
    qreal buttonFocusOutlineWidth = 0;
    ButtonTheme filledButton, elevatedButton, outlinedButton, textButton, iconButton;

    DialogTheme dialog;
    SheetTheme sheet;
    SnackBarTheme snackBar;
    ScrollBarTheme scrollBar;
    ProgressTheme progress;
    DividerTheme dividerTheme;
    ToggleTheme checkbox, toggleSwitch, radio;
    TooltipTheme tooltip;
    MenuTheme menu;
    PageTransition pageTransition = PageTransition::platformDefault;

    const ButtonTheme& buttonTheme(ButtonKind kind) const;
    // A button of `kind` in `states`: a focused button, of any kind, wears the focus
    // outline so keyboard and remote focus is always visible.
    ButtonLook button(ButtonKind kind, ButtonStates states) const;
};

// A new theme on every call (the root view installs one for the light and one for the
// dark slot); both are the same dark theme.
AppTheme buildAppTheme();

// The toolkit palette for the theme, so that stock controls draw dark too.
QPalette appPalette(const AppTheme& theme);

// Makes "BeVietnamPro" and the theme's palette the application's defaults. Returns
// false if a weight of the font could not be loaded.
bool applyAppTheme();

}  // namespace kx
