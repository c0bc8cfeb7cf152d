/*
 * Holds the tables behind the subtitle panel and the functions that read, change and print one
 * numeric field of a style. A step reads the field's value, adds the row's step and goes through
 * the same setter as a direct pick, so both are rounded alike. Styles are passed in and a changed
 * copy is returned; nothing is saved here. The tables are function-local statics, built on first
 * use and handed out by reference.
 */
#include "features/subtitle/subtitle_fields.h"

#include <cmath>

namespace kx {

namespace {

double subtitleFieldTwoDecimals(double value) {
    return std::round(value * 100) / 100;
}

// At most two decimals, no trailing zeros or point, "-0" as "0", a decimal comma.
QString subtitlePlainNumber(double value) {
    // Two fixed decimals first, then trimming: 2.5 gives "2.50", then "2.5", and at the end "2,5".
    QString text = QString::number(value, 'f', 2);
    // The check for a point stops the trimming at whole numbers: "100.00" shrinks to "100" and
    // keeps its own zeros.
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    // A tiny negative value such as -0.001 prints as "-0.00" and is trimmed to "-0", which would
    // show a sign on zero.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

// The panel state appends this name to "stepper-" to form a row's key, so renaming one changes
// that key.
QString subtitleFieldName(SubtitleField field) {
    switch (field) {
    case SubtitleField::fontSize:
        return QStringLiteral("fontSize");
    case SubtitleField::outlineWidth:
        return QStringLiteral("outlineWidth");
    case SubtitleField::positionX:
        return QStringLiteral("positionX");
    case SubtitleField::positionY:
        return QStringLiteral("positionY");
    case SubtitleField::timeOffset:
        return QStringLiteral("timeOffset");
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a new field is not handled.
    return {};
}

double subtitleFieldValue(const SubtitleStyle& style, SubtitleField field) {
    switch (field) {
    case SubtitleField::fontSize:
        return style.fontSize;
    case SubtitleField::outlineWidth:
        return style.outlineWidth;
    case SubtitleField::positionX:
        return style.positionX;
    case SubtitleField::positionY:
        return style.positionY;
    case SubtitleField::timeOffset:
        return style.timeOffsetSec;
    }
    return 0;
}

// The order matters: the panel state's step() and pick() address a row by its index in this list.
// The hint is display text and limits nothing by itself, so a changed range must be changed there
// by hand.
const QList<SubtitleStepperRow>& subtitleStepperRows() {
    static const QList<SubtitleStepperRow> steppers{
        {SubtitleField::fontSize, QStringLiteral("Cỡ chữ"), QStringLiteral("16–100 px"), 2,
         {{QStringLiteral("Nhỏ"), 16}, {QStringLiteral("Vừa"), 36}, {QStringLiteral("Lớn"), 72}}},
        {SubtitleField::outlineWidth, QStringLiteral("Độ dày viền"), QStringLiteral("0–40"), 0.5,
         {{QStringLiteral("Không"), 0}, {QStringLiteral("Vừa"), 3}, {QStringLiteral("Dày"), 25}}},
        {SubtitleField::positionX, QStringLiteral("Vị trí ngang"), QStringLiteral("−40% đến +40%"), 1,
         {{QStringLiteral("Trái"), -40}, {QStringLiteral("Giữa"), 0}, {QStringLiteral("Phải"), 40}}},
        {SubtitleField::positionY, QStringLiteral("Vị trí dọc"), QStringLiteral("0–100%"), 0.5,
         {{QStringLiteral("Thấp"), 4.5}, {QStringLiteral("Chuẩn"), 11}, {QStringLiteral("Giữa"), 50}}},
        {SubtitleField::timeOffset, QStringLiteral("Lệch thời gian"), QStringLiteral("±1 giây"), 0.05,
         {{QStringLiteral("0"), 0}}},
    };
    return steppers;
}

// assEmScale() has a measured factor for each of these families; one added only here would be
// drawn in the preview with the general factor 0.87.
const QStringList& subtitleFontsOffered() {
    static const QStringList fonts{QStringLiteral("UVN La Xanh"), QStringLiteral("Arial"),
                                   QStringLiteral("Roboto"),      QStringLiteral("Times New Roman"),
                                   QStringLiteral("Verdana"),     QStringLiteral("Georgia"),
                                   QStringLiteral("Trebuchet MS")};
    return fonts;
}

const QList<SubtitleSwatch>& subtitleTextSwatches() {
    static const QList<SubtitleSwatch> swatches{
        {QStringLiteral("Trắng"), QStringLiteral("#FFFFFF")},   {QStringLiteral("Vàng"), QStringLiteral("#FFE45C")},
        {QStringLiteral("Vàng kim"), QStringLiteral("#E9C04F")}, {QStringLiteral("Xanh ngọc"), QStringLiteral("#6BD34E")},
        {QStringLiteral("Xanh trời"), QStringLiteral("#7FD3FF")},
    };
    return swatches;
}

const QList<SubtitleSwatch>& subtitleOutlineSwatches() {
    static const QList<SubtitleSwatch> swatches{
        {QStringLiteral("Đen"), QStringLiteral("#000000")},      {QStringLiteral("Xám đậm"), QStringLiteral("#3A3A3A")},
        {QStringLiteral("Xanh đậm"), QStringLiteral("#0A2A4A")}, {QStringLiteral("Đỏ sẫm"), QStringLiteral("#4A0A0A")},
        {QStringLiteral("Trắng"), QStringLiteral("#FFFFFF")},
    };
    return swatches;
}

QStringList subtitleFontChoices(const QString& currentFont) {
    QStringList fonts = subtitleFontsOffered();
    // The comparison is case-sensitive, so a saved "arial" is listed as an eighth entry beside
    // "Arial". The append works on a copy and leaves the shared list as it was.
    if (!fonts.contains(currentFont))
        fonts.append(currentFont);
    return fonts;
}

SubtitleStyle setSubtitleField(const SubtitleStyle& style, SubtitleField field, double value) {
    // Rounding keeps repeated steps from gathering binary error: 0.1 + 0.05 is slightly above 0.15
    // as a double and is stored as 0.15 again.
    const double rounded = subtitleFieldTwoDecimals(value);
    switch (field) {
    case SubtitleField::fontSize:
        return style.copyWith({.fontSize = rounded});
    case SubtitleField::outlineWidth:
        return style.copyWith({.outlineWidth = rounded});
    case SubtitleField::positionX:
        return style.copyWith({.positionX = rounded});
    case SubtitleField::positionY:
        return style.copyWith({.positionY = rounded});
    case SubtitleField::timeOffset:
        return style.copyWith({.timeOffsetSec = rounded});
    }
    return style;
}

SubtitleStyle stepSubtitleField(const SubtitleStyle& style, const SubtitleStepperRow& row, int direction) {
    return setSubtitleField(style, row.field, subtitleFieldValue(style, row.field) + direction * row.step);
}

QString formatSubtitleField(SubtitleField field, double value) {
    switch (field) {
    case SubtitleField::fontSize:
        return QString::number(value, 'f', 0) + QStringLiteral(" px");
    case SubtitleField::outlineWidth:
        return subtitlePlainNumber(value);
    case SubtitleField::positionX:
        // Only the plus sign is added by hand, since a negative number prints its own minus: 12
        // gives "+12%", -40 gives "-40%" and 0 gives "0%".
        return (value > 0 ? QStringLiteral("+") : QString()) + subtitlePlainNumber(value) + QStringLiteral("%");
    case SubtitleField::positionY:
        return subtitlePlainNumber(value) + QStringLiteral("%");
    case SubtitleField::timeOffset:
        return (value > 0 ? QStringLiteral("+") : QString()) + formatSubtitleOffset(value) + QStringLiteral(" s");
    }
    return {};
}

QString formatSubtitleOffset(double seconds) {
    // One decimal is enough when the value lies on a tenth; the tolerance absorbs binary error.
    // 0.1 prints as "0.1", while 0.05 is 0.05 away from the nearest tenth and prints as "0.05".
    const bool wholeTenths = std::abs(seconds - std::round(seconds * 10) / 10) < 1e-9;
    QString text = QString::number(seconds, 'f', wholeTenths ? 1 : 2);
    // This must come before the comma replaces the point, because the comparison looks for "-0.0".
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

SubtitleMode subtitlePanelMode(const SubtitleStyle& style, bool separateSubtitle) {
    // Hidden wins over info-only, so a style with both show off and infoOnly set counts as off.
    if (!style.show)
        return SubtitleMode::off;
    if (style.infoOnly && separateSubtitle)
        return SubtitleMode::infoOnly;
    return SubtitleMode::full;
}

}  // namespace kx
