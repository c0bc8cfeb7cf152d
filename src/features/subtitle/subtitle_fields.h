// The subtitle panel's pure logic: the numeric fields and their steppers, the fonts and
// colours offered, the mode the panel shows, and the value texts.
#pragma once

#include "core/player/subtitle_style.h"

#include <QList>
#include <QString>

namespace kx {

// The numeric fields the panel edits, in row order.
enum class SubtitleField { fontSize, outlineWidth, positionX, positionY, timeOffset };

// "fontSize", "outlineWidth", "positionX", "positionY", "timeOffset".
QString subtitleFieldName(SubtitleField field);
double subtitleFieldValue(const SubtitleStyle& style, SubtitleField field);

struct SubtitleQuickPick {
    QString label;
    double value = 0;
};

struct SubtitleStepperRow {
    SubtitleField field = SubtitleField::fontSize;
    QString label;
    QString hint;
    double step = 1;
    QList<SubtitleQuickPick> quickPicks;
};

// The five steppers, in row order.
const QList<SubtitleStepperRow>& subtitleStepperRows();

struct SubtitleSwatch {
    QString name;
    QString value;  // "#RRGGBB"
};

const QStringList& subtitleFontsOffered();
const QList<SubtitleSwatch>& subtitleTextSwatches();
const QList<SubtitleSwatch>& subtitleOutlineSwatches();
// The fonts offered, then the current one when it is not among them.
QStringList subtitleFontChoices(const QString& currentFont);

// The style with the field set to `value` rounded to two decimals (halves away from
// zero), then normalised.
SubtitleStyle setSubtitleField(const SubtitleStyle& style, SubtitleField field, double value);
// One step up (+1) or down (−1) from the field's current value.
SubtitleStyle stepSubtitleField(const SubtitleStyle& style, const SubtitleStepperRow& row, int direction);

// The stepper's value text: "72 px", "2,5", "+12%", "4,5%", "+0,05 s".
QString formatSubtitleField(SubtitleField field, double value);
// The number part of the time-offset text: "0,1", "0,05", "0,0".
QString formatSubtitleOffset(double seconds);

// The mode the panel marks: info-only needs a separate subtitle file, else it shows as full.
SubtitleMode subtitlePanelMode(const SubtitleStyle& style, bool separateSubtitle);

}  // namespace kx
