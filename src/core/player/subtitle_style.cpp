#include "core/player/subtitle_style.h"

#include "data/models/ordered_json.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kx {

namespace {

// NaN becomes the lower bound.
double clampedStyleNumber(double value, double low, double high) {
    if (std::isnan(value))
        return low;
    return std::clamp(value, low, high);
}

// value × 100 rounded half away from zero (std::round), over 100.
double styleOffsetTwoDecimals(double value) {
    return std::round(value * 100) / 100;
}

bool isStyleHexDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); });
}

double styleNumberOr(const QJsonValue& value, double fallback) {
    return value.isDouble() ? value.toDouble() : fallback;
}

}  // namespace

QString subtitleModeName(SubtitleMode mode) {
    switch (mode) {
    case SubtitleMode::full:
        return QStringLiteral("full");
    case SubtitleMode::infoOnly:
        return QStringLiteral("infoOnly");
    case SubtitleMode::off:
        return QStringLiteral("off");
    }
    return QStringLiteral("full");
}

const SubtitleStyle& SubtitleStyle::defaults() {
    static const SubtitleStyle style;
    return style;
}

SubtitleStyle SubtitleStyle::normalized() const {
    SubtitleStyle s = *this;
    s.fontFamily = fontFamily.trimmed();
    if (s.fontFamily.isEmpty())
        s.fontFamily = defaultFontFamily;
    s.fontSize = clampedStyleNumber(fontSize, 16, 100);
    s.outlineWidth = clampedStyleNumber(outlineWidth, 0, 40);
    s.backgroundOpacity = clampedStyleNumber(backgroundOpacity, 0, 1);
    s.positionX = clampedStyleNumber(positionX, -40, 40);
    s.positionY = clampedStyleNumber(positionY, 0, 100);
    s.timeOffsetSec = styleOffsetTwoDecimals(clampedStyleNumber(timeOffsetSec, -1, 1));
    s.color = subtitleHexColor(color, defaultColor);
    s.outlineColor = subtitleHexColor(outlineColor, defaultOutlineColor);
    return s;
}

SubtitleStyle SubtitleStyle::copyWith(const SubtitleStyleChanges& changes) const {
    SubtitleStyle s = *this;
    s.show = changes.show.value_or(show);
    s.fontFamily = changes.fontFamily.value_or(fontFamily);
    s.fontSize = changes.fontSize.value_or(fontSize);
    s.color = changes.color.value_or(color);
    s.outlineColor = changes.outlineColor.value_or(outlineColor);
    s.outlineWidth = changes.outlineWidth.value_or(outlineWidth);
    s.positionX = changes.positionX.value_or(positionX);
    s.positionY = changes.positionY.value_or(positionY);
    s.timeOffsetSec = changes.timeOffsetSec.value_or(timeOffsetSec);
    s.infoOnly = changes.infoOnly.value_or(infoOnly);
    return s.normalized();
}

SubtitleStyle SubtitleStyle::withSubtitleMode(SubtitleMode mode) const {
    switch (mode) {
    case SubtitleMode::full:
        return copyWith({.show = true, .infoOnly = false});
    case SubtitleMode::infoOnly:
        return copyWith({.show = true, .infoOnly = true});
    case SubtitleMode::off:
        return copyWith({.show = false});
    }
    return *this;
}

bool SubtitleStyle::hasDefaultLook() const {
    return normalized().copyWith({.show = true, .infoOnly = false}) == defaults();
}

OrderedJsonObject SubtitleStyle::toJson() const {
    OrderedJsonObject json;
    json.insert(QLatin1String("show"), show);
    json.insert(QLatin1String("fontFamily"), fontFamily);
    json.insert(QLatin1String("fontSize"), fontSize);
    json.insert(QLatin1String("color"), color);
    json.insert(QLatin1String("outlineColor"), outlineColor);
    json.insert(QLatin1String("outlineWidth"), outlineWidth);
    json.insert(QLatin1String("backgroundOpacity"), backgroundOpacity);
    json.insert(QLatin1String("positionX"), positionX);
    json.insert(QLatin1String("positionY"), positionY);
    json.insert(QLatin1String("timeOffsetSec"), timeOffsetSec);
    json.insert(QLatin1String("infoOnly"), infoOnly);
    return json;
}

QString SubtitleStyle::toJsonText() const {
    return QString::fromUtf8(toJson().toText());
}

SubtitleStyle SubtitleStyle::fromJson(const QJsonObject& json) {
    const SubtitleStyle& d = defaults();
    SubtitleStyle s;
    const QJsonValue showValue = json.value(QLatin1String("show"));
    s.show = showValue.isBool() ? showValue.toBool() : d.show;
    const QJsonValue family = json.value(QLatin1String("fontFamily"));
    s.fontFamily = family.isString() ? family.toString() : d.fontFamily;
    s.fontSize = styleNumberOr(json.value(QLatin1String("fontSize")), d.fontSize);
    s.color = subtitleHexColor(json.value(QLatin1String("color")), defaultColor);
    s.outlineColor = subtitleHexColor(json.value(QLatin1String("outlineColor")), defaultOutlineColor);
    s.outlineWidth = styleNumberOr(json.value(QLatin1String("outlineWidth")), d.outlineWidth);
    s.backgroundOpacity = styleNumberOr(json.value(QLatin1String("backgroundOpacity")), d.backgroundOpacity);
    s.positionX = styleNumberOr(json.value(QLatin1String("positionX")), d.positionX);
    s.positionY = styleNumberOr(json.value(QLatin1String("positionY")), d.positionY);
    s.timeOffsetSec = styleNumberOr(json.value(QLatin1String("timeOffsetSec")), d.timeOffsetSec);
    const QJsonValue infoOnlyValue = json.value(QLatin1String("infoOnly"));
    s.infoOnly = infoOnlyValue.isBool() ? infoOnlyValue.toBool() : d.infoOnly;
    return s.normalized();
}

size_t qHash(const SubtitleStyle& style, size_t seed) {
    return qHashMulti(seed, style.show, style.fontFamily, style.fontSize, style.color, style.outlineColor,
                      style.outlineWidth, style.backgroundOpacity, style.positionX, style.positionY,
                      style.timeOffsetSec, style.infoOnly);
}

QString subtitleHexColor(const QString& text, const QString& fallback) {
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (digits.size() == 3) {
        QString doubled;
        for (QChar c : digits)
            doubled.append(c).append(c);
        digits = doubled;
    }
    if (digits.size() != 6 || !isStyleHexDigits(digits))
        return fallback;
    return QLatin1Char('#') + digits.toUpper();
}

QString subtitleHexColor(const QJsonValue& value, const QString& fallback) {
    return value.isString() ? subtitleHexColor(value.toString(), fallback) : fallback;
}

}  // namespace kx
