/*
 * Fills one theme value from the named colours and text styles, and works out from it how a
 * control looks in a given state. buildAppTheme sets the colour scheme and text roles, then the
 * part for each kind of control; borderColor and button only read those parts back. appPalette
 * carries the theme's colours over to the toolkit's roles for stock controls. applyAppTheme sets
 * the font first, then builds a theme just to derive the palette from it and installs that
 * palette.
 */
#include "theme/app_theme.h"

#include "theme/app_fonts.h"

#include <QGuiApplication>

namespace kx {

using namespace palette;

// Disabled wins over error, and error wins over plain focus. A disabled field with an error shows
// borderDisabled, and a focused field with an error shows borderFocusedError rather than
// borderFocused.
QColor InputTheme::borderColor(InputStates states) const {
    if (!states.enabled)
        return borderDisabled;
    if (states.error)
        return states.focused ? borderFocusedError : borderError;
    return states.focused ? borderFocused : borderEnabled;
}

// A host not named here falls to platformDefault, so a new host that should fade has to be added
// to the test.
PageTransition pageTransitionFor(HostOs host) {
    return host == HostOs::android || host == HostOs::windows ? PageTransition::fadeForwards
                                                              : PageTransition::platformDefault;
}

// The reference points into this theme, so it must not outlive the theme object.
const ButtonTheme& AppTheme::buttonTheme(ButtonKind kind) const {
    // With no default case, a compiler that warns about unhandled enum values can point out a kind
    // added later.
    switch (kind) {
    case ButtonKind::filled: return filledButton;
    case ButtonKind::elevated: return elevatedButton;
    case ButtonKind::outlined: return outlinedButton;
    case ButtonKind::text: return textButton;
    case ButtonKind::icon: return iconButton;
    }
    // Reached only by a value outside the listed kinds; the filled look stands in so that the
    // function still returns a valid reference.
    return filledButton;
}

// Copies the parts that do not depend on state, then chooses the colours by enabled and hovered,
// and last the border by focus.
ButtonLook AppTheme::button(ButtonKind kind, ButtonStates states) const {
    const ButtonTheme& t = buttonTheme(kind);
    ButtonLook look;
    look.radius = buttonRadius;
    look.elevation = buttonElevation;
    look.label = t.label;
    look.horizontalPadding = t.horizontalPadding;
    look.minWidth = t.minWidth;
    look.minHeight = t.minHeight;
    // Disabled is tested before hovered, so a disabled button under the pointer keeps its disabled
    // colours. Focus plays no part here; it changes only the border below.
    if (!states.enabled) {
        look.background = t.backgroundDisabled;
        look.foreground = t.foregroundDisabled;
    } else if (states.hovered) {
        look.background = t.backgroundHovered;
        look.foreground = t.foregroundHovered;
    } else {
        look.background = t.background;
        look.foreground = t.foreground;
    }
    // The label takes the foreground chosen above, replacing whatever colour its text style had,
    // so this must come after the choice. A hovered text button thus gets a goldLight label.
    look.label.color = look.foreground.rgba();
    // The focus outline replaces the kind's own border instead of adding to it: a focused outlined
    // button goes from 1 unit of line to 3 of gold. A disabled button keeps its own border even if
    // it is focused.
    if (states.focused && states.enabled) {
        look.borderColor = buttonFocusOutline;
        look.borderWidth = buttonFocusOutlineWidth;
    } else {
        look.borderColor = t.outline;
        look.borderWidth = t.outlineWidth;
    }
    return look;
}

namespace {

// Several roles share one named colour: surfaceBright, surfaceContainerHighest and outline are all
// line, so changing line moves all three. appPalette reads some of these roles, so a change here
// also reaches stock controls.
ColorScheme darkScheme() {
    ColorScheme c;
    c.primary = color(gold);
    c.onPrimary = color(inkOnGold);
    c.primaryContainer = color(goldContainer);
    c.onPrimaryContainer = color(gold);
    c.secondary = color(green);
    c.onSecondary = color(background);
    c.secondaryContainer = color(greenContainer);
    c.onSecondaryContainer = color(onGreenContainer);
    c.tertiary = color(orange);
    c.onTertiary = color(inkOnGold);
    c.error = color(coral);
    c.onError = color(inkOnGold);
    c.errorContainer = color(errorContainer);
    c.onErrorContainer = color(onErrorContainer);
    c.surface = color(surface);
    c.onSurface = color(cream);
    c.surfaceDim = color(background);
    c.surfaceBright = color(line);
    c.surfaceContainerLowest = color(background);
    c.surfaceContainerLow = color(surfaceLow);
    c.surfaceContainer = color(surface);
    c.surfaceContainerHigh = color(surfaceHigh);
    c.surfaceContainerHighest = color(line);
    c.onSurfaceVariant = color(textMuted);
    c.outline = color(line);
    c.outlineVariant = color(divider);
    c.shadow = color(black);
    c.scrim = color(scrim);
    c.inverseSurface = color(cream);
    c.onInverseSurface = color(background);
    c.inversePrimary = color(inkOnGold);
    return c;
}

// Most roles have a style of their own, but headlineSmall and titleLarge both use pageTitle and
// look the same.
TextTheme textTheme() {
    TextTheme t;
    t.displayLarge = KxTextStyles::heroTitleTv;
    t.displayMedium = KxTextStyles::heroTitleDesktop;
    t.displaySmall = KxTextStyles::dialogTitleTv;
    t.headlineLarge = KxTextStyles::pageHeading;
    t.headlineMedium = KxTextStyles::heroTitle;
    t.headlineSmall = KxTextStyles::pageTitle;
    t.titleLarge = KxTextStyles::pageTitle;
    t.titleMedium = KxTextStyles::sectionTitle;
    t.titleSmall = KxTextStyles::itemTitle;
    t.bodyLarge = KxTextStyles::input;
    // Text that takes the theme's default is cream; the body style itself stays muted.
    t.bodyMedium = KxTextStyles::body.withColor(cream);
    t.bodySmall = KxTextStyles::itemMeta;
    t.labelLarge = KxTextStyles::button;
    t.labelMedium = KxTextStyles::inputLabel;
    t.labelSmall = KxTextStyles::navLabel;
    return t;
}

}  // namespace

AppTheme buildAppTheme() {
    const QColor clear = color(transparent);
    AppTheme t;
    // This is the same constant applyAppFont uses, which maps the name onto the font files' own
    // family when needed. A different name here would bypass that mapping.
    t.fontFamily = QString::fromLatin1(appFontFamily);
    t.dark = true;
    t.colors = darkScheme();

    t.scaffoldBackground = color(background);
    t.canvas = color(background);
    t.card = color(surface);
    t.divider = color(divider);

    // These are translucent layers, so the colour beneath shows through: focus is 18 % gold, hover
    // 6 % cream. The clear highlight adds nothing.
    t.focus = withOpacity(gold, 0.18);
    t.hover = withOpacity(cream, 0.06);
    t.highlight = clear;
    t.splash = withOpacity(cream, 0.08);

    t.textTheme = textTheme();
    // This is a copy, so it must come after textTheme is filled, and later changes to one do not
    // reach the other.
    t.primaryTextTheme = t.textTheme;

    t.icon.size = 22;
    t.icon.color = color(cream);

    t.selection.cursor = color(gold);
    t.selection.handle = color(gold);
    t.selection.selection = withOpacity(gold, 0.35);

    t.appBar.background = color(background);
    t.appBar.foreground = color(cream);
    t.appBar.elevation = 0;
    t.appBar.scrolledUnderElevation = 0;
    t.appBar.surfaceTint = clear;
    t.appBar.centerTitle = false;
    t.appBar.titleStyle = KxTextStyles::pageTitle;

    // A reference into the theme, as are the button names below: writing through it fills t
    // itself.
    InputTheme& in = t.input;
    in.filled = true;
    in.fill = color(surface);
    in.dense = true;
    in.paddingHorizontal = 14;
    in.paddingVertical = 15;
    in.labelFloats = false;
    in.labelStyle = KxTextStyles::inputLabel;
    in.helperStyle = KxTextStyles::inputHelper;
    in.hintStyle = KxTextStyles::inputHint;
    in.errorStyle = KxTextStyles::inputError;
    in.iconColor = color(textMuted);
    in.borderWidth = 1;
    in.radius = 12;
    // The five colours borderColor chooses from. An error border is coralDark at rest and
    // brightens to coral on focus.
    in.borderEnabled = color(line);
    in.borderFocused = color(gold);
    in.borderError = color(coralDark);
    in.borderFocusedError = color(coral);
    in.borderDisabled = color(divider);

    // These four values are shared by all button kinds; button adds them to the look, so they have
    // no place in ButtonTheme.
    t.buttonRadius = 12;
    t.buttonElevation = 0;
    t.buttonFocusOutline = color(gold);
    t.buttonFocusOutlineWidth = 3;

    ButtonTheme& filled = t.filledButton;
    filled.label = KxTextStyles::button;
    filled.background = color(gold);
    filled.backgroundHovered = color(goldLight);
    filled.backgroundDisabled = color(line);
    filled.foreground = filled.foregroundHovered = color(inkOnGold);
    filled.foregroundDisabled = color(textFaint);

    ButtonTheme& elevated = t.elevatedButton;
    elevated.label = KxTextStyles::button.withWeight(600);
    // Rest and hover get the same background, so an elevated button does not react to the pointer.
    // Its foreground does the same below.
    elevated.background = elevated.backgroundHovered = color(line);
    elevated.backgroundDisabled = color(surfaceHigh);
    elevated.foreground = elevated.foregroundHovered = color(cream);
    elevated.foregroundDisabled = color(textFaint);

    ButtonTheme& outlined = t.outlinedButton;
    outlined.label = KxTextStyles::buttonSmall.withSize(14);
    outlined.background = outlined.backgroundHovered = outlined.backgroundDisabled = clear;
    outlined.foreground = outlined.foregroundHovered = color(cream);
    outlined.foregroundDisabled = color(textFaint);
    outlined.outline = color(line);
    outlined.outlineWidth = 1;

    // These three kinds share one size. Text and icon buttons set their own, and the icon button
    // leaves horizontalPadding at 0, which means the control's own padding.
    for (ButtonTheme* b : {&filled, &elevated, &outlined}) {
        b->horizontalPadding = 20;
        b->minWidth = 64;
        b->minHeight = 44;
    }

    ButtonTheme& text = t.textButton;
    text.label = KxTextStyles::link;
    text.background = text.backgroundHovered = text.backgroundDisabled = clear;
    text.foreground = color(gold);
    text.foregroundHovered = color(goldLight);
    text.foregroundDisabled = color(textFaint);
    text.horizontalPadding = 10;
    text.minWidth = 44;
    text.minHeight = 36;

    ButtonTheme& icon = t.iconButton;
    icon.label = KxTextStyles::button;
    icon.background = icon.backgroundHovered = icon.backgroundDisabled = clear;
    icon.foreground = icon.foregroundHovered = color(cream);
    // The theme leaves a disabled icon button's colour to the toolkit: the usual
    // 38 % of the on-surface colour.
    icon.foregroundDisabled = withOpacity(cream, 0.38);
    icon.minWidth = 44;
    icon.minHeight = 44;

    // The outlined button is left out because its border was set above; including it would erase
    // that border.
    for (ButtonTheme* b : {&filled, &elevated, &text, &icon}) {
        b->outline = clear;
        b->outlineWidth = 0;
    }

    t.dialog.background = color(surface);
    t.dialog.elevation = 0;
    t.dialog.surfaceTint = clear;
    t.dialog.radius = 20;
    t.dialog.borderColor = color(line);
    t.dialog.borderWidth = 1;
    t.dialog.titleStyle = KxTextStyles::dialogTitleDesktop;
    t.dialog.contentStyle = KxTextStyles::body.withColor(textLight);
    t.dialog.barrier = color(barrier);

    t.sheet.background = color(surface);
    t.sheet.surfaceTint = clear;
    t.sheet.barrier = color(scrim);
    t.sheet.topRadius = 24;
    t.sheet.borderColor = color(line);
    t.sheet.borderWidth = 1;
    t.sheet.showDragHandle = false;

    t.snackBar.floating = true;
    t.snackBar.background = color(line);
    t.snackBar.actionColor = color(gold);
    t.snackBar.contentStyle = KxTextStyles::itemTitle;
    t.snackBar.radius = 12;

    // The radius is half the thickness, which gives the thumb fully round ends; change the two
    // together.
    t.scrollBar.thickness = 6;
    t.scrollBar.radius = 3;
    t.scrollBar.thumb = color(line);
    t.scrollBar.thumbActive = color(lineStrong);
    t.scrollBar.track = clear;

    t.progress.color = color(gold);
    t.progress.linearTrack = color(line);
    t.progress.circularTrack = clear;

    t.dividerTheme.color = color(divider);
    t.dividerTheme.thickness = 1;
    t.dividerTheme.space = 1;

    // Check box, switch and radio share one type, and each fills only the fields it uses. The
    // radio sets just its two fills, so its track colours stay invalid QColors.
    t.checkbox.fillOn = color(gold);
    t.checkbox.fillOff = clear;
    t.checkbox.mark = color(inkOnGold);
    t.checkbox.radius = 4;
    t.checkbox.side = color(lineStrong);
    t.checkbox.sideWidth = 1.5;

    t.toggleSwitch.fillOn = color(inkOnGold);
    t.toggleSwitch.fillOff = color(textMuted);
    t.toggleSwitch.trackOn = color(gold);
    t.toggleSwitch.trackOff = color(line);
    t.toggleSwitch.trackOutline = clear;

    t.radio.fillOn = color(gold);
    t.radio.fillOff = color(lineStrong);

    t.tooltip.background = color(line);
    t.tooltip.radius = 10;
    t.tooltip.textStyle = KxTextStyles::itemMeta.withColor(cream);

    t.menu.background = color(surface);
    t.menu.surfaceTint = clear;
    t.menu.radius = 12;
    t.menu.borderColor = color(line);
    t.menu.borderWidth = 1;
    t.menu.textStyle = KxTextStyles::itemTitle;

    // The host is looked up once, while the theme is built, and the result is stored with the
    // other values.
    t.pageTransition = pageTransitionFor(hostOsOf());
    return t;
}

// Most roles come from the theme passed in. PlaceholderText, LinkVisited, Mid and the disabled
// text colour are read straight from the named colours, so a theme with a changed scheme does not
// alter them.
QPalette appPalette(const AppTheme& theme) {
    const ColorScheme& c = theme.colors;
    QPalette p;
    p.setColor(QPalette::Window, theme.scaffoldBackground);
    p.setColor(QPalette::WindowText, c.onSurface);
    p.setColor(QPalette::Base, c.surface);
    p.setColor(QPalette::AlternateBase, c.surfaceContainerLow);
    p.setColor(QPalette::Text, c.onSurface);
    p.setColor(QPalette::PlaceholderText, color(textFaint));
    p.setColor(QPalette::Button, c.surfaceContainerHighest);
    p.setColor(QPalette::ButtonText, c.onSurface);
    p.setColor(QPalette::BrightText, c.onSurface);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, c.onPrimary);
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::LinkVisited, color(goldLight));
    p.setColor(QPalette::ToolTipBase, theme.tooltip.background);
    p.setColor(QPalette::ToolTipText, theme.tooltip.textStyle.qcolor());
    p.setColor(QPalette::Light, c.surfaceContainerHigh);
    p.setColor(QPalette::Midlight, c.surfaceContainerHighest);
    p.setColor(QPalette::Mid, color(lineStrong));
    p.setColor(QPalette::Dark, c.surfaceDim);
    p.setColor(QPalette::Shadow, c.shadow);
    // The setColor calls above name no group and so set the disabled group as well. These
    // overrides must come after them, or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, color(textFaint));
    }
    // Steps a disabled button down from line to surfaceHigh, the same pair the elevated button
    // uses.
    p.setColor(QPalette::Disabled, QPalette::Button, c.surfaceContainerHigh);
    return p;
}

// The palette is installed even when a font weight fails to load; the result reports only on the
// font.
bool applyAppTheme() {
    const bool fontLoaded = applyAppFont();
    QGuiApplication::setPalette(appPalette(buildAppTheme()));
    return fontLoaded;
}

}  // namespace kx
