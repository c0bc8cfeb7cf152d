/*
 * Follows a chain from player engine to data meter to label. Setting an engine drops the old meter
 * and subscribes to the provider for the new one; each meter the provider delivers goes through
 * follow(), which ties its label signal to this object. Every outcome ends in setLabel(), where no
 * engine, no meter, no label and a failed subscription all become an empty text.
 */
#include "features/network/playback_data_chip_state.h"

#include "core/netquality/data_meter_providers.h"
#include "core/player/player_engine.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"

namespace kx {

PlaybackDataChipState::PlaybackDataChipState(QObject* parent)
    : PlaybackDataChipState(ProviderContainer::global(), parent) {}

PlaybackDataChipState::PlaybackDataChipState(ProviderContainer* container, QObject* parent)
    : QObject(parent), m_container(container) {}

PlaybackDataChipState::~PlaybackDataChipState() {
    QObject::disconnect(m_labelConnection);
}

QObject* PlaybackDataChipState::engine() const {
    return m_engine.data();
}

void PlaybackDataChipState::setEngine(QObject* engine) {
    // An object of another type casts to null and so counts as no engine.
    auto* next = qobject_cast<PlayerEngine*>(engine);
    if (next == m_engine.data())
        return;
    m_engine = next;
    emit engineChanged();
    attach();
}

void PlaybackDataChipState::attach() {
    // The old meter's connection is cut first, so it can no longer write the label while the new
    // engine is being attached.
    QObject::disconnect(m_labelConnection);
    m_meter.reset();
    m_meterSubscription.reset();
    if (!m_container || !m_engine) {
        setLabel({});
        return;
    }
    try {
        m_meterSubscription = m_container->listen(
            playbackDataMeterProvider(m_engine.data()),
            [this](const std::shared_ptr<PlaybackDataMeter>& meter) { follow(meter); }, true);
    } catch (...) {
        // A failure to subscribe is logged and empties the label; it must not escape into the
        // property write that led here.
        logThrottled(QStringLiteral("metered.chip"),
                     QStringLiteral("Chip dữ liệu lỗi: ") + describeException(std::current_exception()));
        setLabel({});
    }
}

void PlaybackDataChipState::follow(const std::shared_ptr<PlaybackDataMeter>& meter) {
    // The provider may deliver another meter for the same engine, so the previous connection goes
    // before a new one is made.
    QObject::disconnect(m_labelConnection);
    m_meter = meter;
    if (!meter) {
        setLabel({});
        return;
    }
    m_labelConnection = connect(meter.get(), &PlaybackDataMeter::labelChanged, this,
                                [this] { setLabel(m_meter ? m_meter->label().value_or(QString()) : QString()); });
    // The signal reports only later changes, so the present label is read once here.
    setLabel(meter->label().value_or(QString()));
}

void PlaybackDataChipState::setLabel(const QString& label) {
    if (label == m_label)
        return;
    m_label = label;
    emit labelChanged();
}

}  // namespace kx
