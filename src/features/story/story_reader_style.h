// The look of a chapter's text in the reader: font face, weight, reading theme and text
// colour, each with its stored name, label and attributes; the style made of the four,
// the paragraph and heading text styles it gives, and how it is read and stored.
#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kx {

class StoryPrefs;

// In each enumeration the first value is the default and the fall-back of a stored name
// that matches none.
enum class StoryFontFace { macDinh, serif, laXanh, donCach };
enum class StoryFontWeight { thuong, vua, dam };
enum class StoryReaderTheme { toi, den, sepia, sang, xanh };
enum class StoryTextColor { theoNen, trang, xam, den, nau, vang, xanh };

struct StoryFontFaceInfo {
    StoryFontFace value;
    QString name;
    QString label;
    QString family;
    QStringList fallbacks;
};

struct StoryFontWeightInfo {
    StoryFontWeight value;
    QString name;
    QString label;
    int weight;
};

struct StoryReaderThemeInfo {
    StoryReaderTheme value;
    QString name;
    QString label;
    QRgb background;
    QRgb body;
    QRgb title;
};

struct StoryTextColorInfo {
    StoryTextColor value;
    QString name;
    QString label;
    std::optional<QRgb> color;  // none: the theme's colours
};

// Every value in its fixed order: the order of the font sheet's choices.
const QList<StoryFontFaceInfo>& storyFontFaces();
const QList<StoryFontWeightInfo>& storyFontWeights();
const QList<StoryReaderThemeInfo>& storyReaderThemes();
const QList<StoryTextColorInfo>& storyTextColors();

const StoryFontFaceInfo& infoOf(StoryFontFace value);
const StoryFontWeightInfo& infoOf(StoryFontWeight value);
const StoryReaderThemeInfo& infoOf(StoryReaderTheme value);
const StoryTextColorInfo& infoOf(StoryTextColor value);

// The value whose stored name is exactly `name`; the first value otherwise.
StoryFontFace parseStoryFontFace(const std::optional<QString>& name);
StoryFontWeight parseStoryFontWeight(const std::optional<QString>& name);
StoryReaderTheme parseStoryReaderTheme(const std::optional<QString>& name);
StoryTextColor parseStoryTextColor(const std::optional<QString>& name);

// "StoryReaderTheme.sepia".
QString toString(StoryFontFace value);
QString toString(StoryFontWeight value);
QString toString(StoryReaderTheme value);
QString toString(StoryTextColor value);

// The font of a face: its family followed by its fallbacks, so fontconfig finds the
// first one installed ("serif" and "monospace" name the system's own).
QFont storyFaceFont(StoryFontFace face, qreal pixelSize, int weight);

// A text style for QML: `font`, `color` and `lineHeight` (a multiple of the size).
struct StoryReaderTextStyle {
    Q_GADGET
    QML_VALUE_TYPE(storyReaderTextStyle)
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(qreal lineHeight MEMBER lineHeight)

public:
    QFont font;
    QColor color;
    qreal lineHeight = 1;
    friend bool operator==(const StoryReaderTextStyle&, const StoryReaderTextStyle&) = default;
};

struct StoryReaderStyle {
    StoryFontFace face = StoryFontFace::macDinh;
    StoryFontWeight weight = StoryFontWeight::thuong;
    StoryReaderTheme theme = StoryReaderTheme::toi;
    StoryTextColor textColor = StoryTextColor::theoNen;

    StoryReaderStyle copyWith(std::optional<StoryFontFace> face = std::nullopt,
                              std::optional<StoryFontWeight> weight = std::nullopt,
                              std::optional<StoryReaderTheme> theme = std::nullopt,
                              std::optional<StoryTextColor> textColor = std::nullopt) const;

    QColor background() const;
    QColor bodyColor() const;
    QColor titleColor() const;
    // A paragraph: the chosen weight, line height `height`.
    StoryReaderTextStyle body(qreal size, qreal height = 1.7) const;
    // The chapter heading: weight 800 whatever the chosen one, line height 1.3.
    StoryReaderTextStyle title(qreal size) const;

    friend bool operator==(const StoryReaderStyle&, const StoryReaderStyle&) = default;
};

// Reads the four keys in turn (face, weight, theme, text colour); a missing or unknown
// value gives that field's default.
QCoro::Task<StoryReaderStyle> readerStyle(std::shared_ptr<StoryPrefs> prefs);
// Writes the four keys in the same order; completes once all are written.
QCoro::Task<> setReaderStyle(std::shared_ptr<StoryPrefs> prefs, StoryReaderStyle style);

}  // namespace kx
