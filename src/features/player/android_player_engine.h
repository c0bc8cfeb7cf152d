// The playback engine of hosts whose player is native code (phones, tablets, TVs): every
// request goes to that player over the player method channel, and its reports come back
// on the player event channel, sorted into the engine's events, its suggestions, the
// mirror it switched to and the subtitle style changed on its own screen.
#pragma once

#include "core/player/player_engine.h"
#include "core/player/subtitle_style.h"
#include "services/player/native_player_engine.h"
#include "platform/channel/method_channel.h"
#include "platform/channel/standard_message_codec.h"

#include <QPointer>

#include <exception>
#include <optional>

namespace kx {

class BinaryMessenger;
class ChannelEventStream;

inline const QString playerChannelName = QStringLiteral("vn.korvanta.app/player");
inline const QString playerEventChannelName = QStringLiteral("vn.korvanta.app/player/events");
inline const QString androidEngineDisposedMessage = QStringLiteral("AndroidPlayerEngine đã dispose");

// "download" or "speedTest": the wire name.
QString playerSuggestionName(PlayerSuggestion suggestion);
// "PlayerSuggestion." + the name.
QString toString(PlayerSuggestion suggestion);

// An event of the native player with a value of the wrong type.
class PlayerEventFormatError : public std::runtime_error {
public:
    explicit PlayerEventFormatError(const QString& what);
};

// The contract's event for one incoming map; none for a type or value this app drops.
// Throws PlayerEventFormatError for a value of the wrong type.
std::optional<PlayerEvent> parsePlayerEvent(const QVariantMap& event);

class AndroidPlayerEngine : public PlayerEngine {
    Q_OBJECT
public:
    // Without a messenger the channels use the default messenger at each use.
    explicit AndroidPlayerEngine(NativePlayerEngineOptions options, BinaryMessenger* messenger = nullptr,
                                 QObject* parent = nullptr);
    ~AndroidPlayerEngine() override;

    // Asks the style, frame-rate and gesture loaders in turn (a failing one counts as no
    // answer), then sends "open".
    QCoro::Task<> open(PlaybackRequest request) override;
    QCoro::Task<> replaceUrl(QString url, double positionSec) override;
    QCoro::Task<> pause() override;
    QCoro::Task<> stop(std::optional<QString> message = std::nullopt) override;
    // Closes the suggestions, then sends "dispose". The event channel stays open for its
    // listeners, whose own ending cancels it.
    QCoro::Task<> dispose() override;

    // The "open" arguments, keys in wire order.
    ChannelMap encodeRequest(const PlaybackRequest& request, const std::optional<SubtitleStyle>& style,
                             std::optional<bool> matchFrameRate) const;
    bool suggestionsClosed() const { return m_disposed; }
    bool isListening() const;

signals:
    // A suggestion of the native player; none after dispose.
    void suggestions(const kx::PlayerSuggestionEvent& suggestion);
    // An event with a value of the wrong type, or a failure of the event channel other
    // than the native player's own error: what went wrong, for diagnostics.
    void eventsFailed(const QString& failure);

protected:
    // The event channel is listened to once something listens to the events.
    void connectNotify(const QMetaMethod& signal) override;

private:
    void listen();
    void sortEvent(const QVariant& value);
    void onStreamError(const std::exception_ptr& failure);

    NativePlayerEngineOptions m_options;
    BinaryMessenger* m_messenger;
    MethodChannel m_channel;
    QPointer<ChannelEventStream> m_stream;
    std::optional<SubtitleStyle> m_lastStyle;
    bool m_disposed = false;
};

}  // namespace kx

Q_DECLARE_METATYPE(kx::PlayerSuggestionEvent)
