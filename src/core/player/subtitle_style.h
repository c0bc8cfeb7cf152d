// The viewer's one subtitle look for the whole app: font, size, colours, outline,
// background box, position, a small timing correction and the display mode. Sizes and
// widths are pixels of a 1080-line picture; positions are percentages of the picture.
#pragma once

#include <QString>

#include <cstddef>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace kx {

class OrderedJsonObject;

// The display modes, in menu order.
enum class SubtitleMode { full, infoOnly, off };

// "full", "infoOnly", "off".
QString subtitleModeName(SubtitleMode mode);

// The fields a copy may replace; those left out are kept. The background opacity is not
// among them: no control changes it, it comes only from storage.
struct SubtitleStyleChanges {
    std::optional<bool> show;
    std::optional<QString> fontFamily;
    std::optional<double> fontSize;
    std::optional<QString> color;
    std::optional<QString> outlineColor;
    std::optional<double> outlineWidth;
    std::optional<double> positionX;
    std::optional<double> positionY;
    std::optional<double> timeOffsetSec;
    std::optional<bool> infoOnly;
};

struct SubtitleStyle {
    static inline const QString defaultFontFamily = QStringLiteral("UVN La Xanh");
    static inline const QString defaultColor = QStringLiteral("#FFFFFF");
    static inline const QString defaultOutlineColor = QStringLiteral("#000000");

    bool show = true;
    QString fontFamily = defaultFontFamily;
    double fontSize = 72;
    QString color = defaultColor;
    QString outlineColor = defaultOutlineColor;
    double outlineWidth = 3;
    double backgroundOpacity = 0;
    double positionX = 0;    // percent of the width, positive to the right
    double positionY = 11;   // percent of the height above the bottom edge
    double timeOffsetSec = 0;  // positive shows subtitles earlier
    bool infoOnly = false;

    // The value that reset restores and that a missing or unreadable stored value gives.
    static const SubtitleStyle& defaults();

    // Every field brought into its range.
    SubtitleStyle normalized() const;
    // The given fields replaced, then normalised.
    SubtitleStyle copyWith(const SubtitleStyleChanges& changes) const;
    SubtitleStyle withSubtitleMode(SubtitleMode mode) const;
    // Nothing but the mode differs from the default.
    bool hasDefaultLook() const;

    // The eleven keys in field order.
    OrderedJsonObject toJson() const;
    QString toJsonText() const;
    // Lenient: a member of the wrong kind takes its default; the result is normalised.
    static SubtitleStyle fromJson(const QJsonObject& json);

    bool operator==(const SubtitleStyle& other) const = default;
};

size_t qHash(const SubtitleStyle& style, size_t seed = 0);

// A colour text as "#RRGGBB" in upper case: trimmed, one leading "#" dropped, a
// three-digit form doubled; anything that is not six hex digits gives `fallback`.
QString subtitleHexColor(const QString& text, const QString& fallback);
// The same for a JSON value; a value that is not a text gives `fallback`.
QString subtitleHexColor(const QJsonValue& value, const QString& fallback);

}  // namespace kx
