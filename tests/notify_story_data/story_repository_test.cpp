// The story service against the stand-in service, the link rule for audio, and the
// story providers.
#include "data/repositories/story_library.h"
#include "data/repositories/story_providers.h"
#include "data/repositories/story_repository.h"
#include "qt_printers.h"
#include "service_fixture.h"


using namespace kx;
using devservice::DevReply;
using devservice::DevRequest;
using kxtest::await;

namespace {

// A link is read in one of three ways. One with a scheme is kept as written, "HTTPS" in capitals
// included, with only the outer spaces cut. One that starts with "/api/" is joined to the host.
// Anything else goes under "/api/v1/", with or without a leading slash, so "/media/1.mp3" ends as
// "/api/v1/media/1.mp3". A link of spaces alone stays empty instead of becoming the bare root.
TEST(ResolveStoryUrl, MakesServiceLinksAbsolute) {
    // The slash at the end must not be doubled when a path is joined to it. The last check of this
    // test uses a base without one.
    const QString base = QStringLiteral("https://api.example.vn/");
    struct Case {
        const char* link;
        const char* url;
    };
    const Case cases[] = {
        {"/api/v2/audio/1.mp3", "https://api.example.vn/api/v2/audio/1.mp3"},
        {"stories/a/1.mp3", "https://api.example.vn/api/v1/stories/a/1.mp3"},
        {"/media/1.mp3", "https://api.example.vn/api/v1/media/1.mp3"},
        {"HTTPS://cdn.example.vn/1.mp3", "HTTPS://cdn.example.vn/1.mp3"},
        {"  http://cdn.example.vn/1.mp3 ", "http://cdn.example.vn/1.mp3"},
        {"   ", ""},
        {"/api", "https://api.example.vn/api/v1/api"},  // only "/api/" counts as the API root
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveStoryUrl(base, c.link), c.url) << c.link;
    EXPECT_EQ(resolveStoryUrl("https://h:8443", "x"), "https://h:8443/api/v1/x");
}

// The repository gets a callback that reads `base`, not a copy of the text, so a test can change
// `base` after SetUp and see which value a call uses.
class StoryRepositoryTest : public kxtest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        stories = std::make_shared<ApiStoryRepository>(client, life.guard([this] { return base; }));
    }
    std::shared_ptr<ApiStoryRepository> stories;
};

// A search text of spaces alone counts as no search, so neither "q" nor "author" is sent, while
// the default page 1 and limit 20 are. Story lists are public: the request carries no
// authorization header.
TEST_F(StoryRepositoryTest, ListSendsOnlyUsefulFiltersAndNoToken) {
    const Paged<Story> all = await(stories->list("   "));
    // Copied before the next call, because last() then gives the newer request.
    const DevRequest first = service->requestLog().last();
    EXPECT_FALSE(first.query.hasQueryItem("q"));
    EXPECT_FALSE(first.query.hasQueryItem("author"));
    EXPECT_EQ(first.queryValue("page"), "1");
    EXPECT_EQ(first.queryValue("limit"), "20");
    EXPECT_FALSE(first.hasHeader("authorization"));
    EXPECT_EQ(all.total, 45);
    EXPECT_EQ(all.items[0].chapterCount, 4);
    EXPECT_EQ(all.items[0].audioChapterCount, 2);
    EXPECT_EQ(all.items[0].movie, StoryMovieRef{"dao-khach-phuong-nam"});
    // A fatal check, since the next line reads index 0.
    ASSERT_EQ(all.items[1].voices.size(), 1);
    EXPECT_EQ(all.items[1].voices[0].label(), "thu");  // a voice without a name shows its key

    // The search text is trimmed at both ends before it is sent, and the inner Vietnamese letters
    // must survive the trip through the query.
    const Paged<Story> found = await(stories->list("  sương ", "lam-thanh-vu", 1, 6));
    const DevRequest second = service->requestLog().last();
    EXPECT_EQ(second.queryValue("q"), "sương");
    EXPECT_EQ(second.queryValue("author"), "lam-thanh-vu");
    EXPECT_EQ(second.queryValue("limit"), "6");
    ASSERT_EQ(found.items.size(), 1);
    EXPECT_EQ(found.limit, 6);
}

// This slug holds a space and a slash. The slash has to go out as %2F, otherwise the service would
// see two path segments and look for another route. The raw path is compared because a decoded one
// would no longer show the difference.
TEST_F(StoryRepositoryTest, SlugsTravelAsOnePathSegment) {
    const Story story = await(stories->detail("truyen ngan/tuyen tap"));
    EXPECT_EQ(service->requestLog().last().rawPath, "/api/v1/stories/truyen%20ngan%2Ftuyen%20tap");
    EXPECT_EQ(story.title, "Tuyển Tập Truyện Ngắn");
    const StoryChaptersPage page = await(stories->chapters("truyen ngan/tuyen tap", 1, 50));
    EXPECT_EQ(page.items.size(), 1);
    EXPECT_EQ(apiErrorOf(stories->detail("khong-co")).code(), "STORY_NOT_FOUND");
}

TEST_F(StoryRepositoryTest, ChapterPagesAndChapters) {
    const StoryChaptersPage first = await(stories->chapters("kiem-khach-suong-mu", 1, 3));
    // The second argument goes out as "from", the number of the first chapter wanted, and the
    // third as "limit".
    EXPECT_EQ(service->requestLog().last().queryValue("from"), "1");
    EXPECT_EQ(service->requestLog().last().queryValue("limit"), "3");
    ASSERT_EQ(first.items.size(), 3);
    EXPECT_TRUE(first.hasNext);
    EXPECT_EQ(first.items[0].partKey, "q1");
    EXPECT_TRUE(first.items[0].hasAudio());
    EXPECT_FALSE(first.items[2].hasAudio());

    const ChapterContent chapter = await(stories->chapter("kiem-khach-suong-mu", 1));
    // Only the larger breaks divide the text: the first paragraph keeps its single line break
    // inside.
    EXPECT_EQ(chapter.paragraphs(), (QStringList{"Tuyết rơi dày trên đỉnh núi.\nMột người lạ bước qua cổng đá.",
                                                 "Anh dừng lại, nhìn về phía làng.", "Gió thổi qua rặng thông."}));
    // The first chapter has no neighbour before it, which is an empty optional and not chapter 0.
    EXPECT_EQ(chapter.prev, std::nullopt);
    EXPECT_EQ(chapter.next, 2);
    ASSERT_EQ(chapter.audio.size(), 2);
    // The expected links are absolute and hold the voice's key, so a link given to the wrong voice
    // fails here too.
    const QString root = base + "/api/v1/stories/kiem-khach-suong-mu/audio/1/";
    for (const ChapterAudio& audio : chapter.audio) {
        ASSERT_EQ(audio.parts.size(), 2) << audio.voice.toStdString();  // the part without a file is gone
        EXPECT_EQ(audio.parts[0].url, root + audio.voice + "/1.wav");
        EXPECT_EQ(audio.parts[1].url, root + audio.voice + "/2.wav");
        EXPECT_DOUBLE_EQ(audio.totalSeconds(), 50.0);
    }
    // Chapter 4 exists without its text. That is an ordinary answer with a flag, not an error.
    EXPECT_FALSE(await(stories->chapter("kiem-khach-suong-mu", 4)).textAvailable);

    // The parts are playable files.
    http::RequestOptions request = client->raw().prepare("GET", chapter.audio[0].parts[0].url);
    // Bytes are asked for so that the answer's data holds a QByteArray; std::get_if below gives
    // null for any other type.
    request.responseType = http::ResponseType::bytes;
    const http::HttpResponse file = await(client->raw().fetch(request));
    const QByteArray* wav = std::get_if<QByteArray>(&file.data);
    ASSERT_NE(wav, nullptr);
    // A WAV file begins with the tag "RIFF", so an error page or JSON text would not pass.
    EXPECT_TRUE(wav->startsWith("RIFF"));
    EXPECT_EQ(file.headers.value("content-type"), "audio/wav");
}

// Entries that give a chapter count get numbered chapters: a title, a short text, the
// story's voices on every fifth.
TEST_F(StoryRepositoryTest, SampleStoriesWithNumberedChapters) {
    // Audio on every fifth of 120 chapters makes 120 / 5 = 24.
    const Story demo120 = await(stories->detail("demo120"));
    EXPECT_EQ(demo120.chapterCount, 120);
    EXPECT_EQ(demo120.audioChapterCount, 24);
    EXPECT_EQ(demo120.voices.size(), 3);
    ASSERT_EQ(demo120.parts.size(), 2);
    EXPECT_EQ(demo120.parts[1].fromN, 51);
    EXPECT_TRUE(demo120.parts[1].title.isEmpty());
    EXPECT_TRUE(demo120.movie.has_value());
    // From 51 with a limit of 50 the page covers 51 to 100. Twenty chapters remain after it, hence
    // hasNext.
    const StoryChaptersPage page = await(stories->chapters("demo120", 51, 50));
    ASSERT_EQ(page.items.size(), 50);
    EXPECT_EQ(page.items[0].n, 51);
    EXPECT_TRUE(page.hasNext);
    EXPECT_TRUE(page.items[4].hasAudio());   // 55
    EXPECT_FALSE(page.items[5].hasAudio());  // 56
    // The last chapter has no next one, and as a multiple of five it has audio in all three
    // voices.
    const ChapterContent numbered = await(stories->chapter("demo120", 120));
    EXPECT_TRUE(numbered.textAvailable);
    EXPECT_EQ(numbered.next, std::nullopt);
    EXPECT_EQ(numbered.audio.size(), 3);

    EXPECT_EQ(await(stories->detail("dai-1203")).chapterCount, 1203);
    // A story without chapters gives an empty page and a count of 0, not an error.
    EXPECT_TRUE(await(stories->chapters("rong", 1, 50)).items.isEmpty());
    EXPECT_EQ(await(stories->detail("rong")).chapterCount, 0);

    // "demo": audio on 5 and 6 in two voices of three 3 s parts, 6 without text, no 99.
    const ChapterContent five = await(stories->chapter("demo", 5));
    ASSERT_EQ(five.audio.size(), 2);
    EXPECT_EQ(five.audio[0].parts.size(), 3);
    EXPECT_DOUBLE_EQ(five.audio[0].totalSeconds(), 9.0);
    const ChapterContent six = await(stories->chapter("demo", 6));
    // Text and audio are independent: a chapter without text can still be listened to.
    EXPECT_FALSE(six.textAvailable);
    EXPECT_TRUE(six.hasAudio());
    EXPECT_TRUE(await(stories->chapter("demo", 4)).audio.isEmpty());
    EXPECT_EQ(apiErrorOf(stories->chapter("demo", 99)).statusCode(), 404);
}

// The base may change while a request is under way. Relative audio links are completed with the
// value in force when the answer is read, not with the one the request was sent to.
TEST_F(StoryRepositoryTest, AudioLinksUseTheBaseCurrentWhenTheAnswerArrives) {
    DevReply slow = DevReply::json(QJsonObject{
        {"n", 1}, {"audio", QJsonArray{QJsonObject{{"voice", "lan"}, {"parts", QJsonArray{QJsonObject{{"url", "a/1.wav"}}}}}}}});
    // The delay leaves time to change `base` between the arrival of the request and its answer.
    slow.delayMs = 300;
    service->script("GET", "/api/v1/stories/s/chapters/1", slow, 1);
    bool done = false;
    ChapterContent chapter;
    // Started without waiting, because the test has to act while the call is open. Both callbacks
    // set `done`, so a failed call ends the wait below and then shows as a missing audio entry.
    spawn(stories->chapter("s", 1), [&](ChapterContent c) { chapter = c, done = true; }, [&](std::exception_ptr) { done = true; });
    // `base` may change only once the service has the request; earlier, the request itself could
    // go to the mirror address.
    ASSERT_TRUE(kxtest::runUntil([&] { return !service->requestsTo("/api/v1/stories/s/chapters/1").isEmpty(); }));
    base = "https://mirror.example.vn";
    ASSERT_TRUE(kxtest::runUntil([&] { return done; }));
    ASSERT_EQ(chapter.audio.size(), 1);
    EXPECT_EQ(chapter.audio[0].parts[0].url, "https://mirror.example.vn/api/v1/a/1.wav");
}

TEST_F(StoryRepositoryTest, AuthorsAndVoices) {
    const QList<StoryAuthor> authors = await(stories->authors());
    ASSERT_EQ(authors.size(), 6);
    EXPECT_EQ(authors[0], (StoryAuthor{"lam-thanh-vu", "Lâm Thanh Vũ", 2}));
    EXPECT_EQ(await(stories->voices()).size(), 3);

    // An object where a list belongs reads as an empty list. Among the voices, the number 5 is
    // dropped and the entry without a key is kept with an empty one.
    service->script("GET", "/api/v1/stories/authors", DevReply::json(QJsonObject{{"authors", QJsonObject{{"a", 1}}}}));
    service->script("GET", "/api/v1/stories/voices",
                    DevReply::json(QJsonObject{{"voices", QJsonArray{QJsonObject{{"name", "Không khoá"}}, 5}}}));
    EXPECT_TRUE(await(stories->authors()).isEmpty());
    EXPECT_EQ(await(stories->voices()), (QList<StoryVoice>{{"", "Không khoá"}}));  // kept here, unlike a story's voices
}

// The container runs the real story providers and replaces only what they stand on: the client,
// the base address and the database come from the fixture.
class StoryProvidersTest : public kxtest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            apiClientProvider.overrideWithValue(client),
            apiBaseResolverProvider.overrideWithValue(ApiBaseResolver(life.guard([this] { return base; }))),
            appDatabaseProvider.overrideWithValue(db)});
    }

    // Listens first and keeps the subscription until the last read, so the provider has a listener
    // for the whole wait. The outcome of the wait is not checked here: a provider still loading is
    // returned as it is and has to fail the caller's expectations.
    template <typename P>
    auto settled(const P& provider) {
        auto subscription = container->listen(provider, [](auto&&) {});
        kxtest::runUntil([&] { return !container->read(provider).isLoading(); });
        return container->read(provider);
    }

    std::unique_ptr<ProviderContainer> container;
};

TEST_F(StoryProvidersTest, ListDetailAndChapterProviders) {
    // The list has its own PagedState with a `loading` field instead of an AsyncValue, so
    // settled() does not fit and the same steps are written out.
    const auto& list = storyListProvider({"lam-thanh-vu", ""});
    auto subscription = container->listen(list, [](auto&&) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return !container->read(list).loading; }));
    const PagedState<Story> state = container->read(list);
    EXPECT_EQ(state.items.size(), 2);
    EXPECT_EQ(service->requestsTo("/api/v1/stories").last().queryValue("author"), "lam-thanh-vu");

    EXPECT_EQ(settled(storyDetailProvider("dao-may-trang")).value().title, "Đảo Mây Trắng");
    // The number in the key is the first chapter, not a page: from chapter 2 this story has 2, 3
    // and 4 left. The provider itself sets the limit of 50.
    EXPECT_EQ(settled(storyChapterPageProvider({2, "kiem-khach-suong-mu"})).value().items.size(), 3);
    EXPECT_EQ(service->requestLog().last().queryValue("limit"), "50");
    EXPECT_EQ(settled(storyChapterProvider({2, "dao-may-trang"})).value().title, "Chương 2: Ngọn hải đăng");
    // An unknown slug ends as an error held in the value; reading the provider does not throw.
    EXPECT_EQ(settled(storyDetailProvider("khong-co")).showsError(), true);
}

// A failed author request is turned into an empty list with no error, unlike the detail provider,
// which keeps its error for display.
TEST_F(StoryProvidersTest, AuthorAndVoiceErrorsGiveEmptyLists) {
    EXPECT_EQ(settled(storyVoicesProvider).value().size(), 3);
    service->script("GET", "/api/v1/stories/authors", DevReply::error(503, "BUSY", "Bận"));
    const AsyncValue<QList<StoryAuthor>> authors = settled(storyAuthorsProvider);
    EXPECT_FALSE(authors.hasError());
    EXPECT_TRUE(authors.value().isEmpty());
}

TEST_F(StoryProvidersTest, PreferenceProvidersReadTheDatabase) {
    auto prefs = container->read(storyPrefsProvider);
    // The writes are awaited before the matching providers are first read, so each provider finds
    // its value already stored.
    await(prefs->setLastChapter("kiem", 7));
    await(prefs->setVoice("kiem", "minh"));
    await(story_library::recordHistory(prefs, StoryMark{"kiem", "Kiếm", {}, 4, true, 7, {}, QDateTime::currentDateTime()}));
    EXPECT_EQ(settled(storyLastChapterProvider("kiem")).value(), 7);
    EXPECT_EQ(settled(storyVoicePrefProvider("kiem")).value(), QStringLiteral("minh"));
    // The voice chosen for one story does not become the general preferred voice.
    EXPECT_EQ(settled(storyPreferredVoiceProvider).value(), std::nullopt);
    EXPECT_EQ(settled(storyHistoryProvider).value().size(), 1);
    // Reading a story puts it in the history but not among the favourites.
    EXPECT_TRUE(settled(storyFavoritesProvider).value().isEmpty());
}

}  // namespace
