// The native-player engine against an in-process messenger that records every call on
// the player channel and injects events on the event channel: the "open" map's keys and
// presence rules, the sorting of incoming events, and what is refused or never sent.
#include "data/models/ordered_json.h"
#include "features/player/android_player_engine.h"
#include "platform/channel/binary_messenger.h"
#include "platform/channel/channel_errors.h"
#include "platform/channel/standard_method_codec.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <map>
#include <stdexcept>
#include <vector>

namespace android_engine_test {

using kx::PlayerSuggestion;

// Answers every player call with success (or the error it is told to), acknowledges
// listening, and hands the tests the event channel's handler.
class RecordingMessenger : public kx::BinaryMessenger {
public:
    // Calls on the player channel are recorded when they are sent. The reply is queued on the
    // event loop and not given inside send(), so the engine's task waits for it and a test has to
    // run the loop, as kxtest::await does.
    void send(const QString& channel, const QByteArray& message, ReplyCallback onReply) override {
        const kx::MethodCall call = kx::StandardMethodCodec::decodeMethodCall(message);
        QByteArray reply = kx::StandardMethodCodec::encodeSuccessEnvelope({});
        if (channel == kx::playerChannelName) {
            calls.push_back(call);
            if (failCalls)
                reply = kx::StandardMethodCodec::encodeErrorEnvelope(QStringLiteral("NATIVE"), QStringLiteral("hỏng"));
        } else if (channel == kx::playerEventChannelName) {
            // Listening is kept apart from calls, so starting to listen never upsets a test that
            // counts the player's calls.
            listenCalls << call.method;
        }
        // A sender may pass no callback; such a message is recorded and gets no reply.
        if (onReply)
            QMetaObject::invokeMethod(qApp, [onReply, reply] { onReply(reply); }, Qt::QueuedConnection);
    }
    void setMessageHandler(const QString& channel, MessageHandler handler) override { handlers[channel] = handler; }

    // Plays the native side: the event is wrapped as the codec expects and given straight to the
    // stored handler. The engine must have registered that handler before, since the lookup would
    // otherwise create an empty entry and call it. The reply is ignored.
    void inject(const QVariant& event) {
        handlers[kx::playerEventChannelName](kx::StandardMethodCodec::encodeSuccessEnvelope(event),
                                             [](std::optional<QByteArray>) {});
    }
    // The same path as inject(), but with an error envelope, which is how a channel reports a
    // failure in place of an event.
    void injectError(const QString& code, const QString& message) {
        handlers[kx::playerEventChannelName](kx::StandardMethodCodec::encodeErrorEnvelope(code, message),
                                             [](std::optional<QByteArray>) {});
    }
    QStringList methods() const {
        QStringList names;
        for (const kx::MethodCall& call : calls)
            names << call.method;
        return names;
    }

    std::vector<kx::MethodCall> calls;
    QStringList listenCalls;
    std::map<QString, MessageHandler> handlers;
    // When set, player calls are still recorded but answered with the NATIVE error. Listening
    // keeps succeeding.
    bool failCalls = false;
};

// A complete request with a valid https address. Tests change one field of a fresh copy, so a
// difference in the result comes from that field.
kx::PlaybackRequest request() {
    kx::PlaybackRequest made;
    made.movieId = QStringLiteral("m1");
    made.episodeId = QStringLiteral("e1");
    made.sourceId = QStringLiteral("s1");
    made.kind = kx::SourceKind::hls;
    made.url = QStringLiteral("https://media.example.vn/a/master.m3u8");
    made.title = QStringLiteral("Phim");
    made.episodeTitle = QStringLiteral("Tập 1");
    made.resumeSec = 12;
    made.variant = QStringLiteral("1080p");
    made.headers = {{QStringLiteral("Referer"), QStringLiteral("https://korvanta.example.vn/")}};
    return made;
}

kx::PlayMirror mirror(const QString& id) {
    return kx::PlayMirror{id, id.toUpper(), QStringLiteral("https://") + id + QStringLiteral(".example.vn")};
}

// Keeps the order in which the entries were written. Turning the map into a QVariantMap first
// would sort the keys and hide a change of order.
QStringList keysOf(const kx::ChannelMap& map) {
    QStringList keys;
    for (const auto& [key, value] : map.entries)
        keys << key.toString();
    return keys;
}

// Tells a missing key from one that is present with a null value, which the wire rules treat
// differently: subtitleUrl is sent as null, while mirrors is left out.
QVariant valueAt(const kx::ChannelMap& map, const QString& key) {
    for (const auto& [name, value] : map.entries) {
        if (name.toString() == key)
            return value;
    }
    return QVariant(QStringLiteral("<absent>"));
}

// Has to stay the same text as the one valueAt() returns for a missing key.
const QVariant absent(QStringLiteral("<absent>"));

TEST(AndroidEngineEncode, KeysFollowTheWireOrderAndPresenceRules) {
    RecordingMessenger messenger;
    kx::NativePlayerEngineOptions options;
    // Listed here as speedTest, download, but expected below as download, speedTest: the order
    // sent does not follow the order of the options.
    options.suggestActions = {PlayerSuggestion::speedTest, PlayerSuggestion::download};
    kx::AndroidPlayerEngine engine(options, &messenger);
    // An engine with no options, used for the bare map and the table, so that no option adds a key
    // of its own.
    kx::AndroidPlayerEngine plain({}, &messenger);

    const kx::ChannelMap bare = plain.encodeRequest(request(), std::nullopt, std::nullopt);
    EXPECT_EQ(keysOf(bare), (QStringList{"movieId", "episodeId", "sourceId", "kind", "url", "subtitleUrl", "title",
                                         "episodeTitle", "resumeSec", "skipIntroSec", "variant", "headers",
                                         "gestureSeekStepSec", "gestureVolume", "gestureBrightness",
                                         "gestureHoldSpeed"}));
    EXPECT_EQ(valueAt(bare, "kind"), QVariant("hls"));
    // The key was found in the list above, so this null is a value that is sent and not a missing
    // entry.
    EXPECT_TRUE(valueAt(bare, "subtitleUrl").isNull());

    struct Case {
        const char* name;
        std::function<void(kx::PlaybackRequest&)> change;
        QString key;
        QVariant expected;
    };
    // Each row changes one field and names the key it should affect. A lone mirror is left out and
    // two are sent; the original audio, a bit rate of 0 and autoplay switched off are left out
    // too. A stored seek step of 20 goes out as 10, while 30 is kept. Half of a split subtitle is
    // not sent without its other half.
    const std::vector<Case> cases = {
        {"one mirror", [](auto& r) { r.mirrors = {mirror("a")}; }, "mirrors", absent},
        {"two mirrors", [](auto& r) { r.mirrors = {mirror("a"), mirror("b")}; }, "mirrors",
         QVariantList{mirror("a").toJson().toVariantMap(), mirror("b").toJson().toVariantMap()}},
        {"original audio", [](auto& r) { r.preferredAudio = kx::AudioPreference::original; }, "preferredAudio", absent},
        {"dub", [](auto& r) { r.preferredAudio = kx::AudioPreference::dub; }, "preferredAudio", QVariant("dub")},
        {"no bit rate", [](auto& r) { r.bitrateKbps = 0; }, "bitrateKbps", absent},
        {"bit rate", [](auto& r) { r.bitrateKbps = 2400; }, "bitrateKbps", QVariant(qint64(2400))},
        {"stored step 20", [](auto& r) { r.gestures.storedSeekStepSec = 20; }, "gestureSeekStepSec", QVariant(10)},
        {"stored step 30", [](auto& r) { r.gestures.storedSeekStepSec = 30; }, "gestureSeekStepSec", QVariant(30)},
        {"one half of a split subtitle", [](auto& r) { r.dialogSubtitleUrl = "https://s.example.vn/d.ass"; },
         "dialogSubtitleUrl", absent},
        {"no autoplay", [](auto& r) { r.autoplayNext = false; }, "autoplayNext", absent},
        {"autoplay", [](auto& r) { r.autoplayNext = true; }, "autoplayNext", QVariant(true)},
    };
    for (const Case& one : cases) {
        // A fresh request for each row, so no change carries over to the next.
        kx::PlaybackRequest changed = request();
        one.change(changed);
        EXPECT_EQ(valueAt(plain.encodeRequest(changed, std::nullopt, std::nullopt), one.key), one.expected) << one.name;
    }

    EXPECT_EQ(valueAt(engine.encodeRequest(request(), std::nullopt, std::nullopt), "suggestActions"),
              QVariant(QVariantList{"download", "speedTest"}));
    EXPECT_EQ(valueAt(bare, "suggestActions"), absent);
    EXPECT_EQ(valueAt(bare, "matchFrameRate"), absent);
    EXPECT_EQ(valueAt(bare, "subtitleStyle"), absent);
    EXPECT_EQ(valueAt(bare, "subtitlesOn"), absent);

    kx::SubtitleStyle style;
    style.show = false;
    style.fontSize = 9000;  // out of range: sent normalised
    // With a style and the last argument given, three keys appear that the bare map lacks. A false
    // is sent as a value here; only something not set at all is left out.
    const kx::ChannelMap styled = plain.encodeRequest(request(), style, false);
    // Compared with the normalised style, because the font size of 9000 must not reach the native
    // side as it is.
    EXPECT_EQ(valueAt(styled, "subtitleStyle"), QVariant(style.normalized().toJson().toObject().toVariantMap()));
    EXPECT_EQ(valueAt(styled, "subtitlesOn"), QVariant(false));
    EXPECT_EQ(valueAt(styled, "matchFrameRate"), QVariant(false));
    const QStringList keys = keysOf(styled);
    // The order is checked by neighbours: subtitleStyle, subtitlesOn and matchFrameRate follow one
    // another directly.
    EXPECT_EQ(keys.indexOf("subtitlesOn"), keys.indexOf("subtitleStyle") + 1);
    EXPECT_EQ(keys.indexOf("matchFrameRate"), keys.indexOf("subtitlesOn") + 1);
}

TEST(AndroidEngineCalls, OpenAsksTheLoadersThenSendsTheRequestWithTheirAnswers) {
    RecordingMessenger messenger;
    kx::NativePlayerEngineOptions options;
    options.loadSubtitleStyle = []() -> QCoro::Task<kx::SubtitleStyle> {
        // The co_return below is never reached, but it makes the lambda a coroutine. The exception
        // is therefore stored in the task and thrown where the engine awaits it, not at the plain
        // call.
        throw std::runtime_error("no stored style");
        co_return kx::SubtitleStyle{};
    };
    options.matchFrameRate = []() -> QCoro::Task<std::optional<bool>> { co_return true; };
    options.gestureSettings = []() -> QCoro::Task<kx::PlayerGestureSettings> {
        kx::PlayerGestureSettings gestures;
        // The request carries no such settings of its own, so a 30 and a false in the sent map can
        // only have come from this loader.
        gestures.storedSeekStepSec = 30;
        gestures.gestureVolume = false;
        co_return gestures;
    };
    kx::AndroidPlayerEngine engine(options, &messenger);

    kxtest::await(engine.open(request()));

    // The loaders are asked within the engine; a single call goes out, once their answers are in.
    ASSERT_EQ(messenger.methods(), QStringList{"open"});
    const QVariantMap sent = messenger.calls.front().arguments.toMap();
    EXPECT_EQ(sent.value("gestureSeekStepSec"), QVariant(30));
    EXPECT_EQ(sent.value("gestureVolume"), QVariant(false));
    EXPECT_EQ(sent.value("matchFrameRate"), QVariant(true));
    EXPECT_FALSE(sent.contains("subtitleStyle")) << "a failing style loader counts as no style";
    EXPECT_EQ(sent.value("movieId"), QVariant("m1"));
    EXPECT_EQ(sent.value("headers").toMap().value("Referer"), QVariant("https://korvanta.example.vn/"));
}

TEST(AndroidEngineCalls, RefusedRequestsAndCallsAfterDisposeSendNothing) {
    RecordingMessenger messenger;
    kx::AndroidPlayerEngine engine({}, &messenger);

    // Caught by hand and not with EXPECT_THROW, because the code and the message shown to the user
    // are checked as well.
    try {
        kxtest::await(engine.replaceUrl(QStringLiteral("http://media.example.vn/a.m3u8"), 10));
        FAIL() << "a bad address was sent";
    } catch (const kx::PlayerEngineError& error) {
        EXPECT_EQ(error.code(), "BAD_ARGS");
        EXPECT_EQ(error.message(), "Link phát không hợp lệ.");
    }
    kx::PlaybackRequest bad = request();
    bad.subtitleUrl = QStringLiteral("/tmp/korvanta-sub/sub-1-2.ass");  // app files are not for this player
    EXPECT_THROW(kxtest::await(engine.open(bad)), kx::PlayerEngineError);
    // Both refusals happen before the channel is used, so not even a failed call was recorded.
    EXPECT_TRUE(messenger.calls.empty());

    // A refusal does no lasting harm: the same engine sends the next good address, with the
    // position as a floating-point number.
    kxtest::await(engine.replaceUrl(QStringLiteral("https://media.example.vn/b.m3u8"), 42));
    ASSERT_EQ(messenger.methods(), QStringList{"replaceUrl"});
    EXPECT_EQ(messenger.calls.back().arguments.toMap(),
              (QVariantMap{{"url", "https://media.example.vn/b.m3u8"}, {"positionSec", 42.0}}));

    kxtest::await(engine.stop());
    EXPECT_TRUE(messenger.calls.back().arguments.toMap().value("message").isNull());
    kxtest::await(engine.dispose());
    // The second dispose() and the stop() and pause() after it finish without an error and without
    // a message, so the list below ends with a single dispose.
    kxtest::await(engine.dispose());
    kxtest::await(engine.stop(QStringLiteral("Hết giờ")));
    kxtest::await(engine.pause());
    EXPECT_EQ(messenger.methods(), (QStringList{"replaceUrl", "stop", "dispose"}));
    EXPECT_TRUE(engine.suggestionsClosed());
    // Wrapped in functions so that each call starts inside the try block. Unlike stop() and
    // pause(), which are ignored after dispose, these two report an error. Both use good
    // addresses, so the error comes from the disposed state and not from the arguments.
    for (auto call : {std::function<QCoro::Task<>()>([&] { return engine.open(request()); }),
                      std::function<QCoro::Task<>()>([&] { return engine.replaceUrl("https://media.example.vn/c", 0); })}) {
        try {
            kxtest::await(call());
            FAIL() << "a call after dispose went through";
        } catch (const kx::PlayerEngineStateError& error) {
            EXPECT_EQ(error.userMessage(), "AndroidPlayerEngine đã dispose");
        }
    }
    // Still replaceUrl, stop and dispose: the two failed calls sent nothing.
    EXPECT_EQ(messenger.calls.size(), 3u);
}

TEST(AndroidEngineCalls, TheNativeSidesCallErrorsReachTheCallerUnchanged) {
    RecordingMessenger messenger;
    messenger.failCalls = true;
    kx::AndroidPlayerEngine engine({}, &messenger);
    try {
        kxtest::await(engine.pause());
        FAIL() << "the native error was lost";
    } catch (const kx::PlatformChannelError& error) {
        EXPECT_EQ(error.code(), "NATIVE");
        EXPECT_EQ(error.message(), "hỏng");
    }
}

// Each outlet of the engine gets its own collector: callbacks for styles and mirrors, signals for
// events, suggestions and failures. A test can thus check where an event went and also that it
// went nowhere else.
struct AndroidEvents : ::testing::Test {
    RecordingMessenger messenger;
    std::vector<kx::SubtitleStyle> styles;
    QStringList mirrors;
    std::vector<kx::PlayerEvent> events;
    std::vector<kx::PlayerSuggestionEvent> suggestions;
    int failures = 0;
    // Declared last and so destroyed first, while the messenger and the collectors that its
    // callbacks write to still exist.
    std::unique_ptr<kx::AndroidPlayerEngine> engine;

    void SetUp() override {
        kx::NativePlayerEngineOptions options;
        options.onSubtitleStyleChanged = [this](const kx::SubtitleStyle& style) { styles.push_back(style); };
        options.onMirrorChanged = [this](const QString& id) { mirrors << id; };
        engine = std::make_unique<kx::AndroidPlayerEngine>(options, &messenger);
        QObject::connect(engine.get(), &kx::PlayerEngine::events, [this](const kx::PlayerEvent& e) { events.push_back(e); });
        QObject::connect(engine.get(), &kx::AndroidPlayerEngine::suggestions,
                         [this](const kx::PlayerSuggestionEvent& s) { suggestions.push_back(s); });
        QObject::connect(engine.get(), &kx::AndroidPlayerEngine::eventsFailed, [this](const QString&) { ++failures; });
        // The engine starts to listen through the event loop. Waiting for both the handler and the
        // listen call makes sure that an event injected by a test finds someone to receive it.
        ASSERT_TRUE(kxtest::runUntil([&] {
            return messenger.handlers.count(kx::playerEventChannelName) && messenger.listenCalls.contains("listen");
        }));
    }

    void sendEvent(QVariantMap event) { messenger.inject(event); }
};

TEST_F(AndroidEvents, EventsAreSortedToTheirStreams) {
    struct Case {
        const char* name;
        QVariantMap event;
        std::optional<kx::PlayerEvent> expected;  // none: nothing on events
    };
    // Missing fields get defaults: a bare error has the code UNKNOWN, and absent figures in stats
    // are 0 or empty. A flag counts only when it is a real true, so the text "true" and the number
    // 1 both give false. An unknown state, an unknown type or an empty sourceId produces no event.
    const std::vector<Case> cases = {
        {"suggestion", {{"type", "suggestion"}, {"action", "download"}, {"positionSec", -3}}, std::nullopt},
        {"unknown state", {{"type", "state"}, {"state", "stopped"}}, std::nullopt},
        {"state", {{"type", "state"}, {"state", "paused"}}, kx::PlayerStateChanged{kx::PlayerState::paused}},
        {"bare error", {{"type", "error"}}, kx::PlayerError{"UNKNOWN", "", false, false}},
        {"text flags", {{"type", "error"}, {"code", "X"}, {"linkExpired", "true"}, {"decoder", 1}},
         kx::PlayerError{"X", "", false, false}},
        {"true flags", {{"type", "error"}, {"code", "X"}, {"message", "m"}, {"linkExpired", true}, {"decoder", true}},
         kx::PlayerError{"X", "m", true, true}},
        {"position", {{"type", "position"}, {"positionSec", 5}, {"durationSec", 90.5}}, kx::PlayerPosition{5, 90.5}},
        {"stats", {{"type", "stats"}, {"bitrateKbps", 800.5}, {"stallCount", 2}},
         kx::PlayerStats{800.5, 0, 2, 0, std::nullopt}},
        {"closed", {{"type", "closed"}, {"positionSec", 61}}, kx::PlayerClosed{61, 0}},
        {"auto next", {{"type", "nextEpisode"}, {"auto", true}}, kx::PlayerNextEpisodeRequested{true}},
        {"empty variant", {{"type", "variant"}, {"sourceId", ""}}, std::nullopt},
        {"episode", {{"type", "episode"}, {"episodeId", "e2"}}, kx::PlayerEpisodeRequested{"e2"}},
        {"unknown type", {{"type", "volume"}}, std::nullopt},
        {"mirror", {{"type", "mirror"}, {"mirrorId", "m-2"}}, std::nullopt},
    };
    for (const Case& one : cases) {
        // Only events is emptied between rows. Suggestions and mirrors collect over the whole
        // table and are checked after the loop, which shows that exactly one row reached each of
        // them.
        events.clear();
        sendEvent(one.event);
        if (one.expected) {
            ASSERT_EQ(events.size(), 1u) << one.name;
            EXPECT_TRUE(events.front() == *one.expected) << one.name;
        } else {
            EXPECT_TRUE(events.empty()) << one.name;
        }
    }
    // Something that is not a map is passed over in silence and does not count as a failure.
    messenger.inject(QVariant(QStringLiteral("not a map")));
    EXPECT_EQ(failures, 0);
    ASSERT_EQ(suggestions.size(), 1u);
    EXPECT_EQ(suggestions.front().suggestion, PlayerSuggestion::download);
    // The event said -3; a position before the start is raised to 0.
    EXPECT_EQ(suggestions.front().positionSec, 0);
    EXPECT_EQ(mirrors, QStringList{"m-2"});
}

TEST_F(AndroidEvents, WrongTypesAndChannelErrors) {
    // Numbers are stricter than flags: a text in place of a number is reported through
    // eventsFailed, and no position event is made from it.
    sendEvent({{"type", "position"}, {"positionSec", "12"}});
    EXPECT_EQ(failures, 1) << "a text where a number belongs";
    EXPECT_TRUE(events.empty());

    // An error envelope from the channel arrives as an ordinary PlayerError with its code and
    // message, so listeners need no second path for it.
    messenger.injectError(QStringLiteral("DECODER_GONE"), QStringLiteral("Bộ giải mã lỗi"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events.front() == kx::PlayerEvent(kx::PlayerError{"DECODER_GONE", "Bộ giải mã lỗi", false, false}));
}

TEST_F(AndroidEvents, TheSameStyleTwiceIsReportedOnceAndSuggestionsStopAfterDispose) {
    kx::SubtitleStyle style;
    style.fontSize = 60;
    // The style in the form the native side sends, so the engine has to read it back from a plain
    // map.
    const QVariantMap stored = style.toJson().toObject().toVariantMap();
    sendEvent({{"type", "subtitleStyle"}, {"style", stored}});
    sendEvent({{"type", "subtitleStyle"}, {"style", stored}});
    // A style that is not a map is dropped, and the repeated one before it is too, which leaves
    // one report for three events.
    sendEvent({{"type", "subtitleStyle"}, {"style", "not a map"}});
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles.front(), style.normalized());
    EXPECT_TRUE(events.empty());

    kxtest::await(engine->dispose());
    // A well-formed suggestion, like the one accepted in the table test. Only the dispose before
    // it keeps it from being reported.
    sendEvent({{"type", "suggestion"}, {"action", "speedTest"}, {"positionSec", 8}});
    EXPECT_TRUE(suggestions.empty());
}

}  // namespace android_engine_test
