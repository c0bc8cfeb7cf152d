/*
 * Builds the rows of the TV settings page and turns a step on a row into one settings write.
 * `open` subscribes to the published settings; each delivery replaces `m_values` and emits
 * `changed`, which makes QML read `rows` again. `step` works out the new value from `m_values` and
 * hands it to the settings notifier without touching `m_values`, so the page moves only once the
 * change is published back. The row ids tie `tvSettingsRows` to `tvSettingStep` and have to match
 * in both.
 */
#include "features/account/tv/tv_settings_view_state.h"

#include "services/settings/setting_enums.h"
#include "services/settings/setting_key.h"
#include "features/account/tv/tv_cycle.h"
#include "platform/async/spawn.h"
#include "ui/screen_context.h"

namespace kx {

namespace {

// On TV the frame rate follows the film unless switched off.
constexpr bool tvFrameRateDefault = true;

QString tvOnOff(bool on) {
    return on ? QStringLiteral("Bật") : QStringLiteral("Tắt");
}

}  // namespace

std::vector<TvValueRowView> tvSettingsRows(const AppSettings& settings) {
    return {
        {QStringLiteral("audio"), QStringLiteral("Âm thanh ưu tiên"), QStringLiteral("Chọn sẵn khi mở tập"),
         label(settings.preferredAudio())},
        {QStringLiteral("quality"), QStringLiteral("Chất lượng mặc định"), QStringLiteral("Máy không phát được thì tự hạ"),
         label(settings.defaultQuality())},
        {QStringLiteral("autoplay"), QStringLiteral("Tự phát tập tiếp theo"), QString(), tvOnOff(settings.autoplayNext())},
        {QStringLiteral("skip-intro"), QStringLiteral("Bỏ qua đoạn mở đầu"), QString(), tvOnOff(settings.skipIntro())},
        {QStringLiteral("framerate"), QStringLiteral("Đổi tần số quét theo phim"),
         QStringLiteral("Khớp tốc độ làm tươi của TV với phim"),
         tvOnOff(settings.matchFrameRateFor(tvFrameRateDefault))},
        {QStringLiteral("metered"), QStringLiteral("Cảnh báo mạng tính phí"), QStringLiteral("Nhắc khi xem bằng mạng di động"),
         tvOnOff(settings.meteredWarning())},
    };
}

std::optional<TvSettingChange> tvSettingStep(const AppSettings& settings, const QString& id, int step) {
    // The direction of `step` matters only for the two enum rows, audio and quality, where it is
    // passed on to `tvCycle`.
    if (id == QLatin1String("audio"))
        return TvSettingChange{&SettingKeys::preferredAudio,
                               tvCycle(enumValues<PreferredAudio>(), settings.preferredAudio(), step)};
    if (id == QLatin1String("quality"))
        return TvSettingChange{&SettingKeys::defaultQuality,
                               tvCycle(enumValues<DefaultQuality>(), settings.defaultQuality(), step)};
    // With two values Left and Right do the same: `step` is ignored and the shown value is
    // flipped.
    if (id == QLatin1String("autoplay"))
        return TvSettingChange{&SettingKeys::autoplayNext, !settings.autoplayNext()};
    if (id == QLatin1String("skip-intro"))
        return TvSettingChange{&SettingKeys::skipIntro, !settings.skipIntro()};
    // Reads the value with the same default as the row does, so a press writes the opposite of
    // what is shown: a row reading "Bật" writes `off`. A different default here could write the
    // value already on screen.
    if (id == QLatin1String("framerate"))
        return TvSettingChange{&SettingKeys::matchFrameRate, settings.matchFrameRateFor(tvFrameRateDefault)
                                                                 ? FrameRateMatch::off
                                                                 : FrameRateMatch::on};
    if (id == QLatin1String("metered"))
        return TvSettingChange{&SettingKeys::meteredWarning, !settings.meteredWarning()};
    // An id without a branch above gives no change, and the caller then writes nothing.
    return std::nullopt;
}

TvSettingsViewState::TvSettingsViewState(QObject* parent) : QObject(parent) {}

void TvSettingsViewState::open(QQuickItem* view) {
    open(ScreenContext::of(view).container());
}

void TvSettingsViewState::open(ProviderContainer* container) {
    m_container = container;
    // Drops the earlier subscription before the null check, so opening with null also stops
    // following. `m_values` stays, so the rows keep their last values while `step` does nothing.
    m_settings = {};
    if (!m_container)
        return;
    // The callback captures `this`, so the subscription is held as a member rather than handed
    // out.
    m_settings = m_container->listen(
        appSettingsValueProvider,
        [this](const AppSettings& settings) {
            m_values = settings;
            emit changed();
        },
        true);
}

void TvSettingsViewState::step(const QString& id, int step) {
    // Before a container is opened the rows come from a default `AppSettings`, and there is
    // nowhere to write to.
    if (!m_container)
        return;
    const std::optional<TvSettingChange> change = tvSettingStep(m_values, id, step);
    if (!change)
        return;
    // A failed write leaves the published value as set; nothing more to show here.
    spawnDetached(m_container->notifier(appSettingsProvider).setSettingValue(*change->key, change->value));
}

QVariantList TvSettingsViewState::rows() const {
    QVariantList rows;
    for (const TvValueRowView& row : tvSettingsRows(m_values))
        rows.append(QVariantMap{{QStringLiteral("id"), row.id},
                                {QStringLiteral("label"), row.label},
                                {QStringLiteral("hint"), row.hint},
                                {QStringLiteral("value"), row.value}});
    return rows;
}

}  // namespace kx
