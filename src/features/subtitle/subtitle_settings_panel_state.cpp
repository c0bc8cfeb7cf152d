/*
 * Backs the subtitle settings panel: getters turn the saved style into lists and texts for QML,
 * and the choose, step and pick methods turn input into a changed style. A change starts from
 * current(), builds a new style and hands it to save(), which starts the write and returns without
 * emitting anything. The panel refreshes through the provider listener set up in attach(). QML
 * refers to modes, fonts and steppers by number, so those methods check the number before using
 * it.
 */
#include "features/subtitle/subtitle_settings_panel_state.h"

#include "core/player/subtitle_style_controller.h"
#include "features/subtitle/subtitle_fields.h"
#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"

#include <QDebug>
#include <QVariantMap>

namespace kx {

namespace {

QString subtitleModeLabel(SubtitleMode mode) {
    switch (mode) {
    case SubtitleMode::full:
        return QStringLiteral("Đầy đủ");
    case SubtitleMode::infoOnly:
        return QStringLiteral("Chỉ thông tin");
    case SubtitleMode::off:
        return QStringLiteral("Tắt");
    }
    return {};
}

// Makes the QML entries for one row of colours. The caption is part of the key because white is
// offered for both text and outline, and the two entries would otherwise share a key.
QVariantList panelSwatchList(const QList<SubtitleSwatch>& swatches, const QString& caption, const QString& current,
                             const QString& spokenPrefix, bool lowerCaseName) {
    QVariantList list;
    for (const SubtitleSwatch& swatch : swatches) {
        // Colours are compared in upper case, so a saved "#ffe45c" still marks "#FFE45C". A saved
        // colour that is not offered leaves the whole row unmarked.
        list.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("swatch-") + swatch.value + QLatin1Char('-') + caption},
            {QStringLiteral("color"), swatch.value},
            {QStringLiteral("name"), spokenPrefix + (lowerCaseName ? swatch.name.toLower() : swatch.name)},
            {QStringLiteral("selected"), swatch.value.toUpper() == current.toUpper()},
        });
    }
    return list;
}

// Serves both failure paths of save() and resetStyle(): the callback for a failed task and the
// catch block. They share one log key and so are throttled together.
void logPanelSaveFailure(std::exception_ptr error) {
    logThrottled(QStringLiteral("subtitle.style.save"),
                 QStringLiteral("Lưu kiểu phụ đề lỗi: ") + describeException(error));
}

}  // namespace

SubtitleSettingsPanelState::SubtitleSettingsPanelState(QObject* parent) : QObject(parent) {
    attach(ProviderContainer::global());
}

SubtitleSettingsPanelState::SubtitleSettingsPanelState(ProviderContainer& container, QObject* parent)
    : QObject(parent) {
    attach(&container);
}

SubtitleSettingsPanelState::~SubtitleSettingsPanelState() = default;

// If listening throws, the container is dropped again; the getters then show the defaults, and
// save() and resetStyle() do nothing.
void SubtitleSettingsPanelState::attach(ProviderContainer* container) {
    if (!container) {
        qWarning() << "subtitle settings panel without a provider container";
        return;
    }
    m_container = container;
    try {
        m_style = container->listen(subtitleStyleProvider, [this](const auto&) { emit changed(); });
    } catch (const std::exception& e) {
        qWarning() << "subtitle settings panel cannot read the style:" << e.what();
        m_container = nullptr;
    }
}

void SubtitleSettingsPanelState::setStyleable(bool styleable) {
    if (styleable == m_styleable)
        return;
    m_styleable = styleable;
    emit changed();
}

void SubtitleSettingsPanelState::setSeparateSubtitle(bool separate) {
    if (separate == m_separateSubtitle)
        return;
    m_separateSubtitle = separate;
    emit changed();
}

// False without a container as well as while the provider has no value, though current() returns a
// usable style in both cases.
bool SubtitleSettingsPanelState::loaded() const {
    return m_container && m_container->read(subtitleStyleProvider).hasValue();
}

SubtitleStyle SubtitleSettingsPanelState::current() const {
    return m_container ? currentSubtitleStyle(m_container->read(subtitleStyleProvider)) : SubtitleStyle::defaults();
}

QVariantList SubtitleSettingsPanelState::modeButtons() const {
    // Marks the mode as the panel shows it, not as saved: an info-only style on an episode without
    // a separate subtitle marks the full button, as the info-only one is left out below.
    const SubtitleMode shown = subtitlePanelMode(current(), m_separateSubtitle);
    QVariantList buttons;
    for (SubtitleMode mode : {SubtitleMode::full, SubtitleMode::infoOnly, SubtitleMode::off}) {
        if (mode == SubtitleMode::infoOnly && !m_separateSubtitle)
            continue;
        // The mode goes out as its integer value, which chooseMode() takes back.
        buttons.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("subtitle-mode-") + subtitleModeName(mode)},
            {QStringLiteral("label"), subtitleModeLabel(mode)},
            {QStringLiteral("mode"), int(mode)},
            {QStringLiteral("selected"), mode == shown},
        });
    }
    return buttons;
}

// The missing separate subtitle is tested first, so its explanation wins. noteKey() tests the same
// conditions in the same order; change both together or the key will not fit the text.
QString SubtitleSettingsPanelState::noteText() const {
    if (!m_separateSubtitle)
        return QStringLiteral("Tập này chỉ có phụ đề nhúng nên không có mức \"Chỉ thông tin\".");
    if (subtitlePanelMode(current(), m_separateSubtitle) == SubtitleMode::infoOnly)
        return QStringLiteral("Ẩn lời thoại, chỉ giữ chữ thông tin (tên nhân vật, địa danh, lời bài hát...) "
                              "đúng kiểu gốc của tập.");
    return {};
}

QString SubtitleSettingsPanelState::noteKey() const {
    if (!m_separateSubtitle)
        return QStringLiteral("subtitle-info-only-unavailable");
    if (subtitlePanelMode(current(), m_separateSubtitle) == SubtitleMode::infoOnly)
        return QStringLiteral("subtitle-info-only-note");
    return {};
}

QString SubtitleSettingsPanelState::mkvNoteRest() const {
    return QStringLiteral(" (phông, chú thích, hiệu ứng), nên chỉ bật/tắt được. "
                          "Chọn \"HLS · chỉnh được phụ đề\" ở ô Chất lượng để chỉnh.");
}

QString SubtitleSettingsPanelState::mkvNoteMarkup() const {
    // Each part is escaped before the tags are added, so the bold tags are the only markup and the
    // quotes in the rest of the note show as plain text.
    return QStringLiteral("<b>") + mkvNoteBold().toHtmlEscaped() + QStringLiteral("</b>") +
           mkvNoteRest().toHtmlEscaped();
}

QString SubtitleSettingsPanelState::footer() const {
    return QStringLiteral("Lưu trên máy này cho mọi tập có phụ đề rời · "
                          "phím tắt: [ ] lệch thời gian ±0,1 giây, + − cỡ chữ");
}

bool SubtitleSettingsPanelState::showEditor() const {
    // The editor needs both a styleable subtitle and the full mode; info-only and off hide it even
    // when styling is possible.
    return m_styleable && subtitlePanelMode(current(), m_separateSubtitle) == SubtitleMode::full;
}

QStringList SubtitleSettingsPanelState::fontChoices() const {
    return subtitleFontChoices(current().fontFamily);
}

int SubtitleSettingsPanelState::fontIndex() const {
    // The current font is found even when it is not an offered one, because fontChoices() appends
    // it: with seven offered fonts it then has index 7.
    return fontChoices().indexOf(current().fontFamily);
}

// Rows keep the order of subtitleStepperRows(), so a row's position here is the index that step()
// and pick() expect.
QVariantList SubtitleSettingsPanelState::steppers() const {
    const SubtitleStyle style = current();
    QVariantList rows;
    for (const SubtitleStepperRow& row : subtitleStepperRows()) {
        QVariantList picks;
        for (const SubtitleQuickPick& pick : row.quickPicks)
            picks.append(QVariantMap{{QStringLiteral("label"), pick.label}, {QStringLiteral("value"), pick.value}});
        // Formatted once and used twice, alone and behind the row's label, as in "Cỡ chữ: 72 px".
        const QString valueText = formatSubtitleField(row.field, subtitleFieldValue(style, row.field));
        rows.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("stepper-") + subtitleFieldName(row.field)},
            {QStringLiteral("label"), row.label},
            {QStringLiteral("hint"), row.hint},
            {QStringLiteral("valueText"), valueText},
            {QStringLiteral("valueLabel"), row.label + QStringLiteral(": ") + valueText},
            {QStringLiteral("decreaseLabel"), QStringLiteral("Giảm ") + row.label},
            {QStringLiteral("increaseLabel"), QStringLiteral("Tăng ") + row.label},
            {QStringLiteral("picks"), picks},
        });
    }
    return rows;
}

QVariantList SubtitleSettingsPanelState::textSwatches() const {
    return panelSwatchList(subtitleTextSwatches(), textColorCaption(), current().color, QString(), false);
}

QVariantList SubtitleSettingsPanelState::outlineSwatches() const {
    // The prefix and lower case make one phrase of the name: "Đen" becomes "Viền đen".
    return panelSwatchList(subtitleOutlineSwatches(), outlineColorCaption(), current().outlineColor,
                           QStringLiteral("Viền "), true);
}

void SubtitleSettingsPanelState::save(const SubtitleStyle& style) {
    if (!m_container)
        return;
    // Two ways to fail are covered: getting the notifier or calling set() may throw right here,
    // while a failure of the started task arrives through the callback. Either is logged and does
    // not reach the caller.
    try {
        spawn(m_container->notifier(subtitleStyleProvider).set(style), [] {}, logPanelSaveFailure);
    } catch (...) {
        logPanelSaveFailure(std::current_exception());
    }
}

void SubtitleSettingsPanelState::chooseMode(int mode) {
    // The range is checked before the cast, so a number outside it never becomes a SubtitleMode.
    // This relies on full being the lowest and off the highest value of the enum.
    if (mode < int(SubtitleMode::full) || mode > int(SubtitleMode::off))
        return;
    save(current().withSubtitleMode(SubtitleMode(mode)));
}

void SubtitleSettingsPanelState::chooseFont(int index) {
    // The list is rebuilt from the current style, so the index must come from the list as it
    // stands now; an appended current font is valid as the last entry.
    const QStringList fonts = fontChoices();
    if (index < 0 || index >= fonts.size())
        return;
    save(current().copyWith({.fontFamily = fonts.at(index)}));
}

void SubtitleSettingsPanelState::step(int stepper, int direction) {
    const QList<SubtitleStepperRow>& steppers = subtitleStepperRows();
    // Only one step up or down is accepted; other directions, 0 included, are ignored. Stepper 4
    // with direction -1 moves a time offset of 0 to -0.05.
    if (stepper < 0 || stepper >= steppers.size() || (direction != 1 && direction != -1))
        return;
    save(stepSubtitleField(current(), steppers.at(stepper), direction));
}

void SubtitleSettingsPanelState::pick(int stepper, double value) {
    const QList<SubtitleStepperRow>& steppers = subtitleStepperRows();
    if (stepper < 0 || stepper >= steppers.size())
        return;
    // The value need not be one of the row's quick picks; it is rounded to two decimals like a
    // step.
    save(setSubtitleField(current(), steppers.at(stepper).field, value));
}

void SubtitleSettingsPanelState::chooseTextColor(const QString& value) {
    save(current().copyWith({.color = value}));
}

void SubtitleSettingsPanelState::chooseOutlineColor(const QString& value) {
    save(current().copyWith({.outlineColor = value}));
}

// One entry point for both colour rows; the flag tells which row the swatch belongs to.
void SubtitleSettingsPanelState::chooseSwatch(bool outline, const QString& value) {
    if (outline)
        chooseOutlineColor(value);
    else
        chooseTextColor(value);
}

// Uses the notifier's own reset() instead of saving a default style through save(), with the same
// handling of failures.
void SubtitleSettingsPanelState::resetStyle() {
    if (!m_container)
        return;
    try {
        spawn(m_container->notifier(subtitleStyleProvider).reset(), [] {}, logPanelSaveFailure);
    } catch (...) {
        logPanelSaveFailure(std::current_exception());
    }
}

void SubtitleSettingsPanelState::finish() {
    // Nothing is left to save at this point, as each change was handed to the provider when it was
    // made.
    emit done();
}

}  // namespace kx
