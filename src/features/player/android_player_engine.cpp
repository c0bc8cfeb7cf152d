/*
 * Drives a native player over platform channels: commands leave through a method channel and
 * events return through an event channel. open checks the request, asks the optional loaders for
 * style, frame rate and gestures, then sends it all as one map. The event stream starts when a
 * receiver first connects to events; sortEvent handles some messages itself and passes the others
 * to parsePlayerEvent. The last known subtitle style is shared by both directions, so a reported
 * style equal to it is not announced again. After dispose, open and replaceUrl throw, while pause,
 * stop and another dispose return quietly.
 */
#include "features/player/android_player_engine.h"

#include "core/player/playback_address_rules.h"
#include "data/models/ordered_json.h"
#include "platform/channel/channel_errors.h"
#include "platform/channel/event_channel.h"

#include <QMetaMethod>
#include <QTimer>

namespace kx {

// Used both for the names sent in suggestActions and for reading suggestions back, so changing a
// text here changes what the native side must send and accept.
QString playerSuggestionName(PlayerSuggestion suggestion) {
    return suggestion == PlayerSuggestion::download ? QStringLiteral("download") : QStringLiteral("speedTest");
}

QString toString(PlayerSuggestion suggestion) {
    return QStringLiteral("PlayerSuggestion.") + playerSuggestionName(suggestion);
}

// The text is stored as UTF-8, which is why the handlers below read what() with fromUtf8.
PlayerEventFormatError::PlayerEventFormatError(const QString& what) : std::runtime_error(what.toStdString()) {}

namespace {

// Only these three types count. A bool or a numeric text is refused, although QVariant could
// convert it.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Covers a missing key, for which the map gives an invalid variant, as well as a null sent under
// the key.
bool isAbsent(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

// A number member; 0 when missing. Anything else is a format error.
double numberAt(const QVariantMap& event, const QString& key) {
    const QVariant value = event.value(key);
    if (isAbsent(value))
        return 0;
    if (!isNumber(value))
        throw PlayerEventFormatError(QStringLiteral("\"%1\" is not a number").arg(key));
    return value.toDouble();
}

// Unlike numberAt it keeps a missing member apart from 0, so the caller picks the fallback. A
// Double is accepted too and converted by toLongLong.
std::optional<qint64> wholeAt(const QVariantMap& event, const QString& key) {
    const QVariant value = event.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!isNumber(value))
        throw PlayerEventFormatError(QStringLiteral("\"%1\" is not a whole number").arg(key));
    return value.toLongLong();
}

// An empty text is still a value here, so a caller's fallback applies only to a missing or null
// member.
std::optional<QString> textAt(const QVariantMap& event, const QString& key) {
    const QVariant value = event.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (value.typeId() != QMetaType::QString)
        throw PlayerEventFormatError(QStringLiteral("\"%1\" is not a text").arg(key));
    return value.toString();
}

// A non-empty text, else none (for members whose absence drops the event).
std::optional<QString> nonEmptyText(const QVariantMap& event, const QString& key) {
    const QVariant value = event.value(key);
    // A wrong type counts as missing here, where textAt would throw.
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

// A number 1 or a text "true" does not count, and a missing member is false.
bool exactlyTrue(const QVariant& value) {
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// An unknown name gives none, and the parser then drops the event instead of reporting a failure.
std::optional<PlayerState> playerStateNamed(const QString& name) {
    static const std::pair<const char*, PlayerState> states[] = {
        {"opening", PlayerState::opening}, {"buffering", PlayerState::buffering}, {"playing", PlayerState::playing},
        {"paused", PlayerState::paused},   {"ended", PlayerState::ended},
    };
    for (const auto& [text, state] : states) {
        if (name == QLatin1String(text))
            return state;
    }
    return std::nullopt;
}

std::optional<PlayerSuggestion> suggestionNamed(const QVariant& value) {
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    // Compares with playerSuggestionName so that both directions share one spelling. A new
    // suggestion has to be added to this list and to the one in encodeRequest.
    for (PlayerSuggestion suggestion : {PlayerSuggestion::download, PlayerSuggestion::speedTest}) {
        if (value.toString() == playerSuggestionName(suggestion))
            return suggestion;
    }
    return std::nullopt;
}

// Turns JSON objects into plain variant maps, the form in which nested values go into the
// channel's map.
QVariantList variantList(const QList<QJsonObject>& objects) {
    QVariantList list;
    for (const QJsonObject& object : objects)
        list.append(object.toVariantMap());
    return list;
}

template <typename T>
QVariantList jsonList(const QList<T>& records) {
    QList<QJsonObject> objects;
    for (const T& record : records)
        objects.append(record.toJson());
    return variantList(objects);
}

// A loader's answer; none when it is absent or fails.
template <typename T, typename Loader>
QCoro::Task<std::optional<T>> askLoader(Loader loader) {
    if (!loader)
        co_return std::nullopt;
    // Covers the call and the await alike, so a loader that throws at once and one whose task
    // fails later both give none, and open goes on without that setting.
    try {
        auto loading = loader();
        co_return std::optional<T>(co_await std::move(loading));
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace

// Has three outcomes: an event, none for a message to ignore, or PlayerEventFormatError for a
// member of the wrong type. A "position" with positionSec 12.5 and no durationSec gives 12.5 and
// 0, while a positionSec sent as the text "12.5" throws.
std::optional<PlayerEvent> parsePlayerEvent(const QVariantMap& event) {
    const QVariant typeValue = event.value(QStringLiteral("type"));
    // A type that is missing or not a text becomes an empty string, which matches no branch and
    // ends as none.
    const QString type = typeValue.typeId() == QMetaType::QString ? typeValue.toString() : QString();
    if (type == QLatin1String("position"))
        return PlayerPosition{numberAt(event, QStringLiteral("positionSec")), numberAt(event, QStringLiteral("durationSec"))};
    if (type == QLatin1String("state")) {
        // A missing state becomes an empty name, matches nothing and drops the event; a state that
        // is not a text throws.
        const std::optional<PlayerState> state = playerStateNamed(textAt(event, QStringLiteral("state")).value_or(QString()));
        if (!state)
            return std::nullopt;
        return PlayerStateChanged{*state};
    }
    if (type == QLatin1String("stats")) {
        PlayerStats stats;
        stats.bitrateKbps = numberAt(event, QStringLiteral("bitrateKbps"));
        stats.bufferedSec = numberAt(event, QStringLiteral("bufferedSec"));
        stats.stallCount = wholeAt(event, QStringLiteral("stallCount")).value_or(0);
        stats.waitMs = wholeAt(event, QStringLiteral("waitMs")).value_or(0);
        // Stays optional, so "not reported" can be told from 0 bytes; the two counts above fall
        // back to 0.
        stats.networkBytes = wholeAt(event, QStringLiteral("networkBytes"));
        return stats;
    }
    if (type == QLatin1String("error")) {
        PlayerError error;
        error.code = textAt(event, QStringLiteral("code")).value_or(playererrors::unknown);
        error.message = textAt(event, QStringLiteral("message")).value_or(QString());
        error.linkExpired = exactlyTrue(event.value(QStringLiteral("linkExpired")));
        error.decoder = exactlyTrue(event.value(QStringLiteral("decoder")));
        return error;
    }
    if (type == QLatin1String("closed"))
        return PlayerClosed{numberAt(event, QStringLiteral("positionSec")), numberAt(event, QStringLiteral("durationSec"))};
    if (type == QLatin1String("nextEpisode"))
        return PlayerNextEpisodeRequested{exactlyTrue(event.value(QStringLiteral("auto")))};
    if (type == QLatin1String("variant")) {
        // A request without an id has no target, so it is dropped instead of failing.
        if (auto sourceId = nonEmptyText(event, QStringLiteral("sourceId")))
            return PlayerVariantRequested{*sourceId};
        return std::nullopt;
    }
    if (type == QLatin1String("episode")) {
        if (auto episodeId = nonEmptyText(event, QStringLiteral("episodeId")))
            return PlayerEpisodeRequested{*episodeId};
        return std::nullopt;
    }
    // Unknown types are ignored, so a message of a new kind does not count as a failure.
    return std::nullopt;
}

AndroidPlayerEngine::AndroidPlayerEngine(NativePlayerEngineOptions options, BinaryMessenger* messenger,
                                         QObject* parent)
    : PlayerEngine(parent),
      m_options(std::move(options)),
      m_messenger(messenger),
      m_channel(playerChannelName, messenger) {}

AndroidPlayerEngine::~AndroidPlayerEngine() = default;

// Builds the argument map of the open call. The basic members are always present; the optional
// ones are left out when they hold nothing or their default, so the receiver must treat a missing
// key as that default.
ChannelMap AndroidPlayerEngine::encodeRequest(const PlaybackRequest& request, const std::optional<SubtitleStyle>& style,
                                              std::optional<bool> matchFrameRate) const {
    ChannelMap map;
    const auto put = [&map](const char* key, const QVariant& value) {
        map.entries.append({QString::fromLatin1(key), value});
    };
    // Keeps the key in the map with a null value, unlike the optional members further down, whose
    // keys are left out.
    const auto orNull = [](const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); };
    put("movieId", request.movieId);
    put("episodeId", request.episodeId);
    put("sourceId", request.sourceId);
    put("kind", sourceKindName(request.kind));
    put("url", request.url);
    put("subtitleUrl", orNull(request.subtitleUrl));
    // Sent only as a pair; if either address is missing, neither goes out.
    if (request.dialogSubtitleUrl && request.infoSubtitleUrl) {
        put("dialogSubtitleUrl", *request.dialogSubtitleUrl);
        put("infoSubtitleUrl", *request.infoSubtitleUrl);
    }
    put("title", request.title);
    put("episodeTitle", request.episodeTitle);
    put("resumeSec", request.resumeSec);
    put("skipIntroSec", request.skipIntroSec);
    put("variant", request.variant);
    QVariantMap headers;
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        headers.insert(it.key(), it.value());
    put("headers", headers);
    if (request.bitrateKbps > 0)
        put("bitrateKbps", request.bitrateKbps);
    // The original audio is implied by the missing key.
    if (request.preferredAudio != AudioPreference::original)
        put("preferredAudio", QStringLiteral("dub"));
    if (request.nextEpisodeTitle)
        put("nextEpisodeTitle", *request.nextEpisodeTitle);
    if (request.autoplayNext)
        put("autoplayNext", true);
    if (!request.variants.isEmpty())
        put("variants", jsonList(request.variants));
    if (!request.episodes.isEmpty())
        put("episodes", jsonList(request.episodes));
    if (request.selectedVariantId)
        put("selectedVariantId", *request.selectedVariantId);
    if (request.thumbnails)
        put("thumbnails", request.thumbnails->toJson().toVariantMap());
    if (request.lighterVariantId)
        put("lighterVariantId", *request.lighterVariantId);
    // A single mirror leaves nothing to switch to, so the list goes out only from two entries on.
    if (request.mirrors.size() >= 2)
        put("mirrors", jsonList(request.mirrors));
    if (!m_options.suggestActions.empty()) {
        QVariantList actions;
        // Walks a fixed list instead of the option set, so download comes before speedTest
        // whatever order the set has.
        for (PlayerSuggestion suggestion : {PlayerSuggestion::download, PlayerSuggestion::speedTest}) {
            if (m_options.suggestActions.count(suggestion))
                actions.append(playerSuggestionName(suggestion));
        }
        put("suggestActions", actions);
    }
    if (style) {
        // Both members below come from the same normalized copy, so the style and the on/off flag
        // cannot disagree.
        const SubtitleStyle normalized = style->normalized();
        put("subtitleStyle", normalized.toJson().toObject().toVariantMap());
        put("subtitlesOn", normalized.show);
    }
    // Tests whether a value is there, not whether it is true: false is sent as well, and only an
    // unknown preference is left out.
    if (matchFrameRate)
        put("matchFrameRate", *matchFrameRate);
    put("gestureSeekStepSec", request.gestures.seekStepSec());
    put("gestureVolume", request.gestures.gestureVolume);
    put("gestureBrightness", request.gestures.gestureBrightness);
    put("gestureHoldSpeed", request.gestures.gestureHoldSpeed);
    return map;
}

QCoro::Task<> AndroidPlayerEngine::open(PlaybackRequest request) {
    if (m_disposed)
        throw PlayerEngineStateError(androidEngineDisposedMessage);
    // Checked before the loaders run, so a bad request fails without asking them or touching the
    // player.
    if (const std::optional<QString> problem = playbackRequestProblem(request, false))
        throw PlayerEngineError(playererrors::badArgs, *problem);
    QPointer<AndroidPlayerEngine> self(this);
    // Copied into the coroutine, because the engine may be destroyed while a loader is awaited and
    // the next loaders are still needed then.
    const NativePlayerEngineOptions options = m_options;
    auto styleAsked = askLoader<SubtitleStyle>(options.loadSubtitleStyle);
    const std::optional<SubtitleStyle> style = co_await std::move(styleAsked);
    auto frameAsked = askLoader<std::optional<bool>>(options.matchFrameRate);
    // Two optionals are folded into one: the outer is none when the loader is absent or failed,
    // the inner when it answered without a preference. In both cases the member is not sent.
    const std::optional<bool> matchFrameRate = (co_await std::move(frameAsked)).value_or(std::nullopt);
    auto gesturesAsked = askLoader<PlayerGestureSettings>(options.gestureSettings);
    const std::optional<PlayerGestureSettings> gestures = co_await std::move(gesturesAsked);
    // Nothing goes out once the engine is gone or disposed.
    if (!self || m_disposed)
        throw PlayerEngineStateError(androidEngineDisposedMessage);
    // Remembered before sending, so a report of this same style is not taken for a change. If no
    // style was loaded this clears the old one, and the next report counts as new.
    m_lastStyle = style;
    // Without loaded settings the request keeps the gestures it came with.
    if (gestures) {
        PlaybackRequest::Changes changes;
        changes.gestures = *gestures;
        request = request.copyWith(changes);
    }
    // A local copy, so the call does not lean on a member of an engine that may be destroyed
    // during the await. The other commands do the same.
    const MethodChannel channel = m_channel;
    QCoro::Task<QVariant> sending =
        channel.invokeMethod(QStringLiteral("open"), QVariant::fromValue(encodeRequest(request, style, matchFrameRate)));
    co_await std::move(sending);
}

QCoro::Task<> AndroidPlayerEngine::replaceUrl(QString url, double positionSec) {
    if (m_disposed)
        throw PlayerEngineStateError(androidEngineDisposedMessage);
    // Refused before anything is sent, so a bad address leaves the running playback alone.
    if (!isAllowedPlaybackUrl(url))
        throw PlayerEngineError(playererrors::badArgs, badPlaybackUrlMessage);
    ChannelMap arguments;
    arguments.entries = {{QStringLiteral("url"), url}, {QStringLiteral("positionSec"), positionSec}};
    const MethodChannel channel = m_channel;
    QCoro::Task<QVariant> sending = channel.invokeMethod(QStringLiteral("replaceUrl"), QVariant::fromValue(arguments));
    co_await std::move(sending);
}

QCoro::Task<> AndroidPlayerEngine::pause() {
    if (m_disposed)
        co_return;
    const MethodChannel channel = m_channel;
    QCoro::Task<QVariant> sending = channel.invokeMethod(QStringLiteral("pause"));
    co_await std::move(sending);
}

QCoro::Task<> AndroidPlayerEngine::stop(std::optional<QString> message) {
    if (m_disposed)
        co_return;
    // The key is always sent, with null when there is no message.
    QVariantMap arguments{{QStringLiteral("message"), message ? QVariant(*message) : QVariant()}};
    const MethodChannel channel = m_channel;
    QCoro::Task<QVariant> sending = channel.invokeMethod(QStringLiteral("stop"), arguments);
    co_await std::move(sending);
}

QCoro::Task<> AndroidPlayerEngine::dispose() {
    if (m_disposed)
        co_return;
    // Set before the await, so a second dispose during the call returns early and the command goes
    // out once.
    m_disposed = true;  // also closes the suggestions
    const MethodChannel channel = m_channel;
    QCoro::Task<QVariant> sending = channel.invokeMethod(QStringLiteral("dispose"));
    co_await std::move(sending);
}

void AndroidPlayerEngine::connectNotify(const QMetaMethod& signal) {
    PlayerEngine::connectNotify(signal);
    // Qt calls this for connections to every signal, but only one to events opens the stream. A
    // receiver of suggestions alone gets nothing until someone connects to events.
    if (signal == QMetaMethod::fromSignal(&PlayerEngine::events) && !m_stream) {
        // Connections may come from any thread; the channel is the UI loop's.
        QMetaObject::invokeMethod(this, [this] { listen(); }, Qt::AutoConnection);
    }
}

void AndroidPlayerEngine::listen() {
    // Connections from other threads queue their calls, so two may have passed the check in
    // connectNotify; the later one stops here. Nothing here resets the stream, so receivers that
    // leave and return share the same one.
    if (m_stream)
        return;
    m_stream = EventChannel(playerEventChannelName, m_messenger).receiveBroadcastStream({}, this);
    connect(m_stream, &ChannelEventStream::event, this, &AndroidPlayerEngine::sortEvent);
    connect(m_stream, &ChannelEventStream::error, this, &AndroidPlayerEngine::onStreamError);
}

// Style, mirror and suggestion messages are used up here and do not reach the events signal. A
// value that is not a map with text keys is dropped.
void AndroidPlayerEngine::sortEvent(const QVariant& value) {
    const std::optional<QVariantMap> event = stringKeyedEntries(value);
    if (!event)
        return;
    const QVariant type = event->value(QStringLiteral("type"));
    if (type == QStringLiteral("subtitleStyle")) {
        const std::optional<QVariantMap> styleMap = stringKeyedEntries(event->value(QStringLiteral("style")));
        if (!styleMap)
            return;
        const SubtitleStyle style = SubtitleStyle::fromJson(QJsonObject::fromVariantMap(*styleMap));
        // If open sent style A, a report of A is silent, a first report of B is stored and passed
        // on, and B again is silent. With no style known, the first report is passed on.
        if (m_lastStyle && *m_lastStyle == style)
            return;
        m_lastStyle = style;
        if (m_options.onSubtitleStyleChanged)
            m_options.onSubtitleStyleChanged(style);
        return;
    }
    if (type == QStringLiteral("mirror")) {
        if (auto mirrorId = nonEmptyText(*event, QStringLiteral("mirrorId")); mirrorId && m_options.onMirrorChanged)
            m_options.onMirrorChanged(*mirrorId);
        return;
    }
    if (type == QStringLiteral("suggestion")) {
        const std::optional<PlayerSuggestion> action = suggestionNamed(event->value(QStringLiteral("action")));
        if (!action)
            return;
        const QVariant position = event->value(QStringLiteral("positionSec"));
        // More lenient than numberAt: a missing, non-numeric or negative position becomes 0, so -3
        // gives 0 and 42.5 stays 42.5. The suggestion itself still goes out.
        const double positionSec = isNumber(position) && position.toDouble() >= 0 ? position.toDouble() : 0;
        // Holds back suggestions only; player events that arrive after dispose, such as closed,
        // are still emitted below.
        if (!m_disposed)
            emit suggestions(PlayerSuggestionEvent{*action, positionSec});
        return;
    }
    std::optional<PlayerEvent> parsed;
    // A malformed message is reported through eventsFailed and costs only itself, as the stream
    // stays connected.
    try {
        parsed = parsePlayerEvent(*event);
    } catch (const std::exception& error) {
        emit eventsFailed(QString::fromUtf8(error.what()));
        return;
    }
    if (parsed)
        emit events(*parsed);
}

void AndroidPlayerEngine::onStreamError(const std::exception_ptr& failure) {
    // Rethrown to tell the failure's type. A channel error becomes an ordinary PlayerError that
    // keeps its code, with linkExpired and decoder false; other failures go to eventsFailed.
    try {
        std::rethrow_exception(failure);
    } catch (const PlatformChannelError& error) {
        emit events(PlayerError{error.code(), error.message().isNull() ? QString() : error.message(), false, false});
    } catch (const std::exception& error) {
        emit eventsFailed(QString::fromUtf8(error.what()));
    } catch (...) {
        emit eventsFailed(QStringLiteral("unknown failure"));
    }
}

bool AndroidPlayerEngine::isListening() const {
    // Stays true after dispose, which does not touch the stream.
    return m_stream != nullptr;
}

}  // namespace kx
