/*
 * Builds the settings rows from the reader and its audio controller, and turns a press on a row
 * into a call on one of them. The rows are not stored: reading them builds the list afresh, and
 * changed() tells QML to read again. String keys tie the two halves together, so a key pushed in
 * rows() needs the same spelling in step(). The controller can appear after the reader is set, so
 * its signal has a connection of its own, looked at again on each reader change.
 */
#include "features/story/tv_reader_panel_state.h"

#include "data/repositories/story_providers.h"
#include "features/story/audio/story_audio_controller.h"
#include "features/story/audio/story_rate_label.h"
#include "features/story/tv_reader_controls.h"

#include <QVariantMap>

namespace kx {

namespace {

QVariantMap panelRow(const QString& key, const QString& label, const QString& value) {
    return {{QStringLiteral("key"), key},
            {QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("spoken"), label + QStringLiteral(": ") + value},
            {QStringLiteral("dot"), false}};
}

QVariantMap dotRow(const QString& key, const QString& label, const QString& value, QRgb color) {
    QVariantMap row = panelRow(key, label, value);
    row.insert(QStringLiteral("dot"), true);
    row.insert(QStringLiteral("color"), QColor::fromRgba(color));
    return row;
}

// Strips an info table down to its values so that cycleValue can search it. The call to first()
// sits inside decltype and never runs, so it only supplies the element type.
template <typename Info>
auto valuesOf(const QList<Info>& infos) {
    QList<decltype(infos.first().value)> values;
    for (const Info& info : infos)
        values.push_back(info.value);
    return values;
}

QString recordingLabel(const ChapterAudio& audio) {
    return audio.name.isEmpty() ? audio.voice : audio.name;
}

// Off is part of the cycle: right from off gives 15, right from 60 wraps to off, and left from off
// gives 60.
const QList<std::optional<int>> sleepCycle{std::nullopt, 15, 30, 60};

}  // namespace

TvReaderPanelState::TvReaderPanelState(QObject* parent) : QObject(parent) {}

void TvReaderPanelState::setReader(StoryReaderState* reader) {
    if (reader == m_reader)
        return;
    if (m_reader)
        disconnect(m_reader, nullptr, this, nullptr);
    // The sender here is the controller, so disconnecting the reader does not cover it. It has to
    // go before watchAudio() runs, which would otherwise find a live connection and skip the new
    // reader's controller.
    QObject::disconnect(m_audioConnection);
    m_reader = reader;
    if (reader) {
        connect(reader, &StoryReaderState::changed, this, [this] {
            watchAudio();
            emit changed();
        });
        connect(reader, &StoryReaderState::styleChanged, this, &TvReaderPanelState::changed);
        watchAudio();
    }
    emit changed();
}

// Runs on every reader change, so it connects only while no connection is live; repeated connects
// would emit changed() several times for one audio change.
void TvReaderPanelState::watchAudio() {
    // The reader makes its controller when it opens.
    if (!m_audioConnection && audio())
        m_audioConnection = connect(audio(), &StoryAudioController::changed, this, &TvReaderPanelState::changed);
}

StoryAudioController* TvReaderPanelState::audio() const {
    return m_reader ? m_reader->audioController() : nullptr;
}

// Asks for the controller as well as the reader's own flag, because rows() and step() dereference
// audio() once this is true.
bool TvReaderPanelState::hasAudio() const {
    return m_reader && m_reader->hasAudio() && audio();
}

QStringList TvReaderPanelState::voices() const {
    QStringList keys;
    if (StoryAudioController* controller = audio()) {
        for (const ChapterAudio& recording : controller->audios()) {
            if (!recording.parts.isEmpty())
                keys.push_back(recording.voice);
        }
    }
    return keys;
}

QVariantList TvReaderPanelState::rows() const {
    QVariantList list;
    if (!m_reader)
        return list;
    const StoryReaderStyle& style = m_reader->style();
    const StoryReaderThemeInfo& theme = infoOf(style.theme);
    const StoryTextColorInfo& textColor = infoOf(style.textColor);
    list.push_back(panelRow(QStringLiteral("tv-reader-font"), QStringLiteral("Cỡ chữ"),
                            QString::number(qRound(m_reader->fontSize()))));
    list.push_back(panelRow(QStringLiteral("tv-reader-face"), QStringLiteral("Phông chữ"), infoOf(style.face).label));
    list.push_back(panelRow(QStringLiteral("tv-reader-weight"), QStringLiteral("Độ đậm"), infoOf(style.weight).label));
    // A text colour without a colour of its own shows the theme's body colour in its dot, so the
    // dot can change when the theme does.
    list.push_back(dotRow(QStringLiteral("tv-reader-textcolor"), QStringLiteral("Màu chữ"), textColor.label,
                          textColor.color.value_or(theme.body)));
    list.push_back(dotRow(QStringLiteral("tv-reader-theme"), QStringLiteral("Màu nền"), theme.label, theme.background));
    if (!hasAudio())
        return list;
    StoryAudioController& controller = *audio();
    list.push_back(panelRow(QStringLiteral("tv-reader-rate"), QStringLiteral("Tốc độ đọc"), rateLabel(controller.rate())));
    // One usable voice leaves nothing to cycle through, so the row is left out; step() applies the
    // same bound.
    if (voices().size() >= 2)
        list.push_back(panelRow(QStringLiteral("tv-reader-voice"), QStringLiteral("Giọng đọc"),
                                controller.current() ? recordingLabel(*controller.current()) : QStringLiteral("Giọng")));
    // The end time decides whether the timer is on; the minutes only fill in the label.
    const bool sleeping = controller.sleepEndsAt().has_value();
    list.push_back(panelRow(QStringLiteral("tv-reader-sleep"), QStringLiteral("Hẹn giờ tắt"),
                            sleeping ? QStringLiteral("%1 phút").arg(controller.sleepMinutes().value_or(0))
                                     : QStringLiteral("Tắt")));
    list.push_back(panelRow(QStringLiteral("tv-reader-autonext"), QStringLiteral("Tự chuyển chương"),
                            m_reader->autoNext() ? QStringLiteral("Bật") : QStringLiteral("Tắt")));
    return list;
}

QStringList TvReaderPanelState::rowKeys() const {
    QStringList keys;
    for (const QVariant& row : rows())
        keys.push_back(row.toMap().value(QStringLiteral("key")).toString());
    return keys;
}

void TvReaderPanelState::step(const QString& key, int direction) {
    if (!m_reader)
        return;
    StoryReaderState& reader = *m_reader;
    const StoryReaderStyle& style = reader.style();
    if (key == QLatin1String("tv-reader-font")) {
        // Moves by 2 and then clamps, so 20 asks for 22 on right and 18 on left. Unlike the rows
        // that use cycleValue, it does not wrap from one end to the other.
        reader.setFont(clampStoryFontSize(reader.fontSize() + 2 * direction));
    } else if (key == QLatin1String("tv-reader-face")) {
        reader.setStyle(style.copyWith(cycleValue(valuesOf(storyFontFaces()), style.face, direction)));
    } else if (key == QLatin1String("tv-reader-weight")) {
        reader.setStyle(style.copyWith(std::nullopt, cycleValue(valuesOf(storyFontWeights()), style.weight, direction)));
    } else if (key == QLatin1String("tv-reader-textcolor")) {
        // The arguments of copyWith go by position: face, weight, theme, text colour. Here the
        // first three are left empty so that only the text colour is replaced.
        reader.setStyle(style.copyWith(std::nullopt, std::nullopt, std::nullopt,
                                       cycleValue(valuesOf(storyTextColors()), style.textColor, direction)));
    } else if (key == QLatin1String("tv-reader-theme")) {
        reader.setStyle(
            style.copyWith(std::nullopt, std::nullopt, cycleValue(valuesOf(storyReaderThemes()), style.theme, direction)));
    } else if (!hasAudio()) {
        // The style rows are handled above and work without audio. Past this point audio() is not
        // null, which the rate, voice and sleep branches rely on.
        return;
    } else if (key == QLatin1String("tv-reader-rate")) {
        const QList<double> rates(std::begin(StoryPrefs::rates), std::end(StoryPrefs::rates));
        // The lookup compares doubles exactly, so a rate that equals no entry goes to the first
        // one in either direction.
        reader.setRate(cycleValue(rates, audio()->rate(), direction));
    } else if (key == QLatin1String("tv-reader-voice")) {
        const QStringList keys = voices();
        if (keys.size() < 2)
            return;
        const QString current = audio()->current() ? audio()->current()->voice : QString();
        // When the current recording has no parts its voice is not among the keys, and cycleValue
        // then picks the first key.
        reader.pickVoice(cycleValue(QList<QString>(keys), current, direction));
    } else if (key == QLatin1String("tv-reader-sleep")) {
        // Without an end time the timer counts as off, whatever sleepMinutes() returns, so right
        // then starts 15 minutes. With 30 running, right gives 60 and left gives 15.
        const std::optional<int> running =
            audio()->sleepEndsAt() ? audio()->sleepMinutes() : std::optional<int>();
        audio()->setSleepTimer(cycleValue(sleepCycle, running, direction));
    } else if (key == QLatin1String("tv-reader-autonext")) {
        // The direction plays no part with two values: either arrow flips the setting.
        reader.setAutoNext(!reader.autoNext());
    }
}

}  // namespace kx
