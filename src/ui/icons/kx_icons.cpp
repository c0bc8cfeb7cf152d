/*
 * Composes the SVG texts of the app's icons from small shape helpers. The helpers return bare
 * elements, and strokeSvg() wraps them in a 24 by 24 document with the chosen line style. Each
 * icon is a function that builds its text on the first call and returns the same string from then
 * on. The KxIcons set can also be reached by name through a table of these functions, while the
 * icons of the other namespaces are reached only by calling them.
 */
#include "ui/icons/kx_icons.h"

#include <array>
#include <utility>

namespace kx {

namespace {

QString path(const char* d) {
    // The path data goes in unescaped, so it must not contain a double quote.
    return QStringLiteral("<path d=\"%1\"/>").arg(QLatin1String(d));
}

QString paths(std::initializer_list<const char*> ds) {
    QString out;
    for (const char* d : ds)
        out += path(d);
    return out;
}

QString circle(const char* cx, const char* cy, const char* r) {
    // The three-argument arg() fills all places in one pass, so inserted text is not searched for
    // further place markers.
    return QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\"/>")
        .arg(QLatin1String(cx), QLatin1String(cy), QLatin1String(r));
}

// A rectangle, with rounded corners when `rx` is given.
QString rect(const char* x, const char* y, const char* w, const char* h, const char* rx = nullptr) {
    QString out = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"")
                      .arg(QLatin1String(x), QLatin1String(y), QLatin1String(w), QLatin1String(h));
    // Without rx the attribute is left out and the corners are square, as in the qr icon.
    if (rx)
        out += QStringLiteral(" rx=\"%1\"").arg(QLatin1String(rx));
    return out + QStringLiteral("/>");
}

// A decimal number that always shows a fractional part: 2 -> "2.0", 2.5 -> "2.5".
QString decimal(double value) {
    // Fifteen significant digits keep 2.2 as "2.2"; seventeen would show its binary rounding
    // error.
    QString text = QString::number(value, 'g', 15);
    // A number in exponent form is left alone, since "1e+20.0" would not be a valid number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Round caps only (the builder's defaults), round caps and joins, round joins only.
QString c(const QString& body, double width = 2) {
    return strokeSvg(body, true, false, width);
}
QString cj(const QString& body) {
    return strokeSvg(body, true, true);
}
QString j(const QString& body) {
    return strokeSvg(body, false, true);
}

}  // namespace

// The body is copied in verbatim and must already be well-formed SVG elements. With fill "none"
// shapes are drawn as outlines, unless an element sets its own fill. Both style flags are optional
// attributes: c() with its default width gives stroke-width="2.0" and round caps but no linejoin,
// so corners keep SVG's default mitred form.
QString strokeSvg(QStringView body, bool roundCaps, bool roundJoins, double width) {
    QString svg = QStringLiteral("<svg viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"");
    svg += decimal(width);
    svg += QLatin1Char('"');
    if (roundCaps)
        svg += QStringLiteral(" stroke-linecap=\"round\"");
    if (roundJoins)
        svg += QStringLiteral(" stroke-linejoin=\"round\"");
    svg += QStringLiteral(" xmlns=\"http://www.w3.org/2000/svg\">");
    svg += body;
    svg += QStringLiteral("</svg>");
    return svg;
}

namespace KxIcons {

// The static local is built once, on the first call, and initialised safely even if threads race;
// the returned reference stays valid until the program's statics are destroyed. Commas in expr
// must lie inside parentheses, because the preprocessor does not treat the braces of a
// paths({...}) list as grouping.
#define KX_ICON(name, expr)            \
    const QString& name() {            \
        static const QString text = (expr); \
        return text;                   \
    }

// The last piece, "h.01", is a line of almost no length: its round caps turn it into a dot about 2
// units across. Without round caps the dot would practically vanish, which is why icons with such
// dots use c() or cj() and not j().
KX_ICON(alert, c(circle("12", "12", "9") + path("M12 7.5v5.5M12 16.5h.01")))
KX_ICON(back, c(path("M15 6l-6 6 6 6")))
KX_ICON(bell, c(paths({"M6 8a6 6 0 0112 0c0 7 3 8 3 8H3s3-1 3-8", "M10 20a2 2 0 004 0"})))
KX_ICON(book, cj(paths({"M12 6C10.5 4.7 8 4 4 4v14c4 0 6.5.7 8 2", "M12 6c1.5-1.3 4-2 8-2v14c-4 0-6.5.7-8 2",
                        "M12 6v14"})))
KX_ICON(calendar, cj(path("M4 6h16v14H4zM4 10h16M8 3v5M16 3v5")))
KX_ICON(card, cj(path("M3 6h18v12H3zM3 10h18M7 15h4")))
KX_ICON(chart, cj(path("M6 20V10M12 20V4M18 20v-7")))
KX_ICON(check, c(path("M5 12l5 5 9-10")))
KX_ICON(chevronRight, c(path("M9 6l6 6-6 6")))
KX_ICON(close, c(path("M6 6l12 12M18 6L6 18")))
KX_ICON(comment, j(path("M4 5h16v11H9l-5 4z")))
KX_ICON(crown, j(path("M3 8l4 4 5-7 5 7 4-4-2 11H5z")))
KX_ICON(download, c(paths({"M12 4v11", "M7 10l5 5 5-5", "M4 20h16"})))
KX_ICON(eye, cj(path("M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12z") + circle("12", "12", "3")))
KX_ICON(eyeOff, cj(paths({"M9.9 5.2A9.8 9.8 0 0112 5c6.5 0 10 7 10 7a17.6 17.6 0 01-2.2 3.2",
                          "M6.6 6.6C3.8 8.4 2 12 2 12s3.5 7 10 7a9.6 9.6 0 005.4-1.6",
                          "M9.9 9.9a3 3 0 004.2 4.2", "M3 3l18 18"})))
KX_ICON(film, c(rect("3", "4", "18", "16", "2") + path("M7 4v16M17 4v16M3 9h4M3 15h4M17 9h4M17 15h4")))
KX_ICON(fullscreen, c(path("M4 9V4h5M20 9V4h-5M4 15v5h5M20 15v5h-5")))
KX_ICON(gem, cj(path("M12 3l8 5v8l-8 5-8-5V8zM12 3v18M4 8l8 5 8-5")))
KX_ICON(grid, cj(path("M4 4h7v7H4zM13 4h7v7h-7zM4 13h7v7H4zM13 13h7v7h-7z")))
KX_ICON(heart, j(path("M12 20s-7-4.5-7-10a4 4 0 017-2.6A4 4 0 0119 10c0 5.5-7 10-7 10z")))
// A hand held open under a heart: giving.
KX_ICON(handHeart, cj(paths({"M12 11s-4-2.6-4-5.4A2.2 2.2 0 0112 4.4a2.2 2.2 0 014 1.2C16 8.4 12 11 12 11z", "M3 14h3l3 0h4a2 2 0 010 4H9", "M6 20l2 0 6.5-1.5 5.5-4a1.6 1.6 0 00-2.2-2.3L15 14"})))
KX_ICON(history, cj(path("M12 7v5l3 2M3 12a9 9 0 103-6.7L3 8M3 3v5h5")))
KX_ICON(home, j(path("M3 11l9-7 9 7M5 9.4V19a2 2 0 002 2h10a2 2 0 002-2V9.4M9 21v-6h6v6")))
KX_ICON(inbox, cj(paths({"M4 13l2.5-8h11L20 13v6H4z", "M4 13h5l1 2h4l1-2h5"})))
KX_ICON(lock, c(rect("5", "11", "14", "10", "2") + path("M8 11V8a4 4 0 018 0v3")))
KX_ICON(openExternal, cj(paths({"M14 4h6v6", "M20 4l-9 9", "M18 14v4a2 2 0 01-2 2H6a2 2 0 01-2-2V8a2 2 0 012-2h4"})))
KX_ICON(phone, c(rect("5", "2", "14", "20", "2") + path("M11 18h2")))
KX_ICON(play, QStringLiteral("<svg viewBox=\"0 0 24 24\" fill=\"currentColor\" xmlns=\"http://www.w3.org/2000/svg\">"
                             "<path d=\"M7 4l13 8-13 8z\"/></svg>"))
KX_ICON(qr, c(rect("3", "3", "7", "7") + rect("14", "3", "7", "7") + rect("3", "14", "7", "7") +
              path("M14 14h3v3h-3zM20 14v.01M14 20h.01M17 20h4v-3")))
KX_ICON(refresh, cj(paths({"M21 12a9 9 0 1 1-2.64-6.36L21 8", "M21 3v5h-5"})))
KX_ICON(search, c(circle("11", "11", "7") + path("M20 20l-4-4")))
KX_ICON(settings, cj(path("M10 5.3L10.5 2.5L13.5 2.5L14 5.3L15.3 5.8L17.6 4.2L19.8 6.4L18.2 8.7L18.7 10L21.5 10.5"
                          "L21.5 13.5L18.7 14L18.2 15.3L19.8 17.6L17.6 19.8L15.3 18.2L14 18.7L13.5 21.5L10.5 21.5"
                          "L10 18.7L8.7 18.2L6.4 19.8L4.2 17.6L5.8 15.3L5.3 14L2.5 13.5L2.5 10.5L5.3 10L5.8 8.7"
                          "L4.2 6.4L6.4 4.2L8.7 5.8z") +
                     circle("12", "12", "3")))
KX_ICON(shield, cj(path("M12 3l8 3v6c0 5-4 8-8 9-4-1-8-4-8-9V6z")))
KX_ICON(signal, c(path("M4 20v-3M9 20v-7M14 20v-11M19 20V4"), 2.2))
KX_ICON(spinner, c(path("M12 3a9 9 0 109 9"), 2.5))
KX_ICON(thumbUp, j(path("M7 11v9H4v-9zM7 11l4-8a2 2 0 012 2v4h6a2 2 0 012 2l-2 7a2 2 0 01-2 2H7")))
KX_ICON(user, c(circle("12", "8", "4") + path("M4 21c1-4 4-6 8-6s7 2 8 6")))
KX_ICON(wifiOff, c(path("M2 8a16 16 0 0120 0M5 12a11 11 0 0114 0M8.5 15.5a6 6 0 017 0M12 19h.01M3 3l18 18")))
// A cup on a stem with two handles: a ranking.
KX_ICON(trophy, cj(paths({"M8 4h8v6a4 4 0 01-8 0z", "M8 6H5a3 3 0 003 4", "M16 6h3a3 3 0 01-3 4", "M12 14v4", "M8 20h8"})))
KX_ICON(kxScreen, cj(path("M5 4h14a1 1 0 011 1v14a1 1 0 01-1 1H5a1 1 0 01-1-1V5a1 1 0 011-1zM10 9l5 3-5 3z")))

#undef KX_ICON

namespace {
using IconFn = const QString& (*)();
// Holds functions rather than texts, so listing the names builds no icon. The size is written by
// hand and must match the entries: one entry too many does not compile, while one too few leaves a
// last pair with a null name and a null function, which byName() would match for an empty name and
// then call. A new KX_ICON needs its own entry here to be found by name.
const std::array<std::pair<const char*, IconFn>, 40>& table() {
    static const std::array<std::pair<const char*, IconFn>, 40> icons{{
        {"alert", alert},       {"back", back},           {"bell", bell},
        {"book", book},         {"calendar", calendar},   {"card", card},
        {"chart", chart},       {"check", check},         {"chevronRight", chevronRight},
        {"close", close},       {"comment", comment},     {"crown", crown},
        {"download", download}, {"eye", eye},             {"eyeOff", eyeOff},
        {"film", film},         {"fullscreen", fullscreen}, {"gem", gem},
        {"grid", grid},         {"heart", heart},         {"history", history},
        {"home", home},         {"inbox", inbox},         {"lock", lock},
        {"openExternal", openExternal}, {"phone", phone}, {"play", play},
        {"qr", qr},             {"refresh", refresh},     {"search", search},
        {"settings", settings}, {"shield", shield},       {"signal", signal},
        {"spinner", spinner},   {"thumbUp", thumbUp},     {"user", user},
        {"wifiOff", wifiOff},   {"kxScreen", kxScreen},
        {"handHeart", handHeart},
        {"trophy", trophy},
    }};
    return icons;
}
}  // namespace

const QStringList& names() {
    // Built once from the table and in its order, which is not fully alphabetical: handHeart and
    // trophy come last.
    static const QStringList list = [] {
        QStringList out;
        for (const auto& [name, fn] : table())
            out << QLatin1String(name);
        return out;
    }();
    return list;
}

QString byName(QStringView name) {
    // A linear search with an exact, case-sensitive match: "eyeOff" is found, "eyeoff" is not.
    // Only the matching icon's text gets built.
    for (const auto& [n, fn] : table()) {
        if (name == QLatin1String(n))
            return fn();
    }
    // An unknown name gives a null string, which renderTintedIcon() draws as a transparent image.
    return {};
}

}  // namespace KxIcons

namespace AuthIcons {

const QString& lockKey() {
    // These icons are not in the KxIcons table, so byName() does not find them.
    static const QString text = c(rect("4", "10", "16", "11", "2") + paths({"M8 10V7a4 4 0 018 0v3", "M12 14v3"}));
    return text;
}

const QString& chevronDown() {
    static const QString text = c(path("M6 9l6 6 6-6"));
    return text;
}

const QString& devices() {
    static const QString text = c(rect("2", "4", "13", "10", "1") + rect("16", "7", "6", "12", "1") + path("M5 18h7"));
    return text;
}

}  // namespace AuthIcons

namespace PageIcons {

const QString& first() {
    // Two chevrons pointing left: the first runs from x 11 to 6 and back, the second from 18 to 13
    // and back.
    static const QString text = strokeSvg(u"<path d=\"M11 17l-5-5 5-5\"/><path d=\"M18 17l-5-5 5-5\"/>", true, true);
    return text;
}

const QString& last() {
    // The mirror image of first(), each x becoming 24 - x: 11 to 6 turns into 13 to 18. A change
    // to one shape needs the same change in the other to keep the pair symmetrical.
    static const QString text = strokeSvg(u"<path d=\"M13 17l5-5-5-5\"/><path d=\"M6 17l5-5-5-5\"/>", true, true);
    return text;
}

}  // namespace PageIcons

}  // namespace kx
