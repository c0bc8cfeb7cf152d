// The TV search against the stand-in service: the on-screen keyboard and its action
// keys, a hardware keyboard, the 350 ms wait before a search, the unsearchable hint and
// the results grid; plus the rules behind them.
#include "../catalog/catalog_tv_page_fixture.h"
#include "ui/tv/tv_hardware_keys.h"
#include "services/search/tv_search_text.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "theme/app_fonts.h"

#include "reader_tree.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

TEST(TvHardwareKeys, TypableCharactersWithoutCommandModifiers) {
    struct Case {
        bool down;
        int key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        // The character to add to the text, or nullopt when the key press is not to be typed.
        std::optional<QString> typed;
    };
    // Shift and the keypad flag may accompany a typed character; Control, Alt and Meta may not.
    // Having text is not enough either: "#", the blank and "ă" carry one and are still turned
    // down.
    const Case cases[] = {
        {true, Qt::Key_N, "n", Qt::NoModifier, "n"},
        {true, Qt::Key_N, "N", Qt::ShiftModifier, "N"},
        {true, Qt::Key_N, "n", Qt::ControlModifier, std::nullopt},
        {true, Qt::Key_N, "n", Qt::AltModifier, std::nullopt},
        {true, Qt::Key_N, "n", Qt::MetaModifier, std::nullopt},
        {false, Qt::Key_N, "n", Qt::NoModifier, std::nullopt},
        {true, Qt::Key_5, "5", Qt::KeypadModifier, "5"},
        {true, Qt::Key_At, "@", Qt::ShiftModifier, "@"},
        {true, Qt::Key_Underscore, "_", Qt::ShiftModifier, "_"},
        {true, Qt::Key_NumberSign, "#", Qt::ShiftModifier, std::nullopt},
        {true, Qt::Key_Space, " ", Qt::NoModifier, std::nullopt},
        {true, 0, QString::fromUtf8("ă"), Qt::NoModifier, std::nullopt},
        {true, Qt::Key_Left, "", Qt::NoModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(kx::tvHardwareChar(kx::TvKeyPress{c.down, c.key, c.text, c.modifiers}), c.typed);
    }
    EXPECT_TRUE(kx::tvHardwareBackspace(kx::TvKeyPress{true, Qt::Key_Backspace, "\b", Qt::NoModifier}));
    // The release of Backspace does not count, otherwise one press would delete twice. Delete is
    // not treated as Backspace.
    EXPECT_FALSE(kx::tvHardwareBackspace(kx::TvKeyPress{false, Qt::Key_Backspace, "\b", Qt::NoModifier}));
    EXPECT_FALSE(kx::tvHardwareBackspace(kx::TvKeyPress{true, Qt::Key_Delete, "", Qt::NoModifier}));
    // The overload for a Qt event has to tell press from release by the event's type, as there is
    // no separate flag.
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(kx::tvHardwareChar(release), std::nullopt) << "key-up never types";
}

TEST(TvSearchText, ActionKeysAndTexts) {
    // A blank is added only after other text and never after another blank, so "ab" becomes "ab "
    // and then stays that way.
    EXPECT_EQ(kx::tvSearchSpace(""), "");
    EXPECT_EQ(kx::tvSearchSpace("ab"), "ab ");
    EXPECT_EQ(kx::tvSearchSpace("ab "), "ab ");
    EXPECT_EQ(kx::tvSearchBackspace(""), "");
    EXPECT_EQ(kx::tvSearchBackspace("ab"), "a");
    EXPECT_EQ(kx::tvSearchBackspace(QString::fromUtf8("a😀")), "a") << "a whole character, never half of one";
    EXPECT_EQ(kx::tvSearchCountText(42, 20, " naruto "), "42 kết quả cho \"naruto\"");
    // The first number is the service's total and the second the items loaded. A total of 0 with 3
    // items loaded falls back to 3.
    EXPECT_EQ(kx::tvSearchCountText(0, 3, "ab"), "3 kết quả cho \"ab\"");
    EXPECT_EQ(kx::tvSearchEmptyMessage("zz"), "Không có phim nào cho \"zz\".");
    // A trailing blank is spoken as "dấu cách", since it could not be heard otherwise. Leading
    // blanks are dropped, and text of blanks alone is read as nothing typed.
    const std::pair<const char*, const char*> spoken[] = {
        {"", "Chưa gõ gì"},        {"  ", "Chưa gõ gì"},          {"ab", "Đã gõ: ab"},
        {"ab ", "Đã gõ: ab, dấu cách"}, {"  zz ", "Đã gõ: zz, dấu cách"}, {"a b", "Đã gõ: a b"},
    };
    for (const auto& [typed, heard] : spoken)
        EXPECT_EQ(kx::tvSearchSpokenText(QString::fromUtf8(typed)), QString::fromUtf8(heard)) << '"' << typed << '"';
}

QJsonObject tvSearchPage(qint64 page, qint64 count, qint64 total) {
    QJsonArray items;
    for (qint64 i = 0; i < count; ++i) {
        // Numbers run on across pages of 20, so page 2 starts at 21 and no title appears on two
        // pages.
        const qint64 n = (page - 1) * 20 + i + 1;
        items.append(QJsonObject{{"id", QString::number(n)},
                                 {"alias", QStringLiteral("phim-%1").arg(n)},
                                 {"title", QStringLiteral("Phim mẫu %1").arg(n)},
                                 {"totalEpisodes", "12"},
                                 {"currentEpisode", "7"}});
    }
    // The total is given apart from the count, so a page of 20 can claim 45 results and leave more
    // to load.
    return QJsonObject{{"items", items}, {"page", page}, {"limit", 20}, {"total", total}};
}

class TvSearchViewTest : public kxtest::CatalogTvPageTest {
protected:
    void open(const QVariantMap& properties = {}) {
        loadTvPage(QUrl(QStringLiteral("qrc:/Korvanta/features/search/SearchScreen.qml")), properties, {}, false);
        // An ASSERT inside the loading helper returns only from that helper, so its failure has to
        // be checked here before going on.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(kxtest::runUntil([&] { return state() != nullptr; }));
    }

    // Null until the view exists and has its state, which is what open() waits for. The helpers
    // that read properties through it do not check again, so a test calls open() first.
    QObject* state() const {
        QQuickItem* view = fixture->find("tv-search-view");
        return view ? view->property("searchState").value<QObject*>() : nullptr;
    }
    QString text() const { return state()->property("text").toString(); }
    // An item that does not exist counts as not visible.
    bool visible(const char* name) const {
        QQuickItem* item = fixture->find(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    // Counts requests for further pages too, not just separate searches.
    qsizetype searches() const { return service->requestsTo("/api/v1/search").size(); }
    // A key with its text, as a hardware keyboard sends it.
    void type(int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(&fixture->view(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(&fixture->view(), &release);
    }
};

TEST_F(TvSearchViewTest, TwoQuickKeysShowAtOnceAndSearchOnceAfterTheWait) {
    // The same page answers each request, whatever page is asked for; the test looks at the
    // requests and not at later cards.
    service->script("GET", "/api/v1/search", devservice::DevReply::json(tvSearchPage(1, 20, 45)));
    open();
    // Key presses follow the focus, which needs an active window.
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-search-key-a"; })) << "the a key starts with the focus";
    EXPECT_TRUE(visible("tv-search-hint"));
    fixture->grab("tv_search_empty.png");

    // This test runs on real time. Starting before the first key means the measured time can only
    // be longer than the wait after the second.
    QElapsedTimer clock;
    clock.start();
    press(Qt::Key_Return);
    press(Qt::Key_Right);
    EXPECT_EQ(focusName(), "tv-search-key-b") << "arrows move the focus along the keys";
    press(Qt::Key_Return);
    EXPECT_EQ(text(), "ab");
    EXPECT_EQ(fixture->find("tv-search-text")->property("text").toString(), "ab") << "shown at once";
    // The text is updated with each key, but the query that drives the search is still empty until
    // the wait ends.
    EXPECT_EQ(state()->property("query").toString(), "");
    kxtest::runFor(200);
    // A slow machine may overrun the 200 ms pause. The check is made only while less than 340 ms
    // have passed since before the first key, when the 350 ms wait cannot have ended.
    if (clock.elapsed() < 340)
        EXPECT_EQ(searches(), 0) << "nothing is asked before the wait ends";
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->property("resultsView").toString() == "cards"; }));
    EXPECT_GE(clock.elapsed(), 350);
    kxtest::runFor(100);
    // The grid may ask for further pages by itself, so the exact number is left open. What matters
    // is that page 1 is asked for once, which the loop below checks.
    ASSERT_GE(searches(), 1);
    const QUrlQuery asked = service->requestsTo("/api/v1/search").first().query;
    EXPECT_EQ(asked.queryItemValue("page"), "1");
    for (const devservice::DevRequest& later : service->requestsTo("/api/v1/search").mid(1))
        EXPECT_NE(later.query.queryItemValue("page"), "1") << "one search for the text; later ones load more";
    EXPECT_EQ(asked.queryItemValue("q"), "ab");
    EXPECT_EQ(asked.queryItemValue("limit"), "20");
    EXPECT_FALSE(asked.hasQueryItem("country")) << "the TV search is not filtered";
    EXPECT_EQ(fixture->find("tv-search-count")->property("text").toString(), "45 kết quả cho \"ab\"");
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("tv-grid-card-phim-1") != nullptr; }));

    // Right from the keyboard's right edge reaches the results.
    fixture->find("tv-search-key-g")->forceActiveFocus();
    press(Qt::Key_Right);
    EXPECT_TRUE(focusName().startsWith("tv-grid-card-")) << focusName().toStdString();
    fixture->grab("tv_search_results.png");
}

TEST_F(TvSearchViewTest, HardwareKeysAndActionKeys) {
    open();
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-search-key-a"; }));

    type(Qt::Key_N, "N", Qt::ShiftModifier);
    EXPECT_EQ(text(), "N") << "a capital comes through as typed";
    type(Qt::Key_N, "n", Qt::ControlModifier);
    EXPECT_EQ(text(), "N") << "Control held: not typed";
    type(Qt::Key_Backspace, "\b");
    EXPECT_EQ(text(), "");
    // The first row runs from a to g, so Down from a lands on h.
    type(Qt::Key_Down, "");
    EXPECT_EQ(focusName(), "tv-search-key-h") << "arrows still move the focus";

    // "Dấu cách": nothing on an empty text, one blank however often it is pressed.
    QQuickItem* space = fixture->find("tv-search-space");
    space->forceActiveFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(text(), "");
    // The space key has the focus here, and the hardware letter is still typed. The focus stays
    // there too, as the two presses that follow act on the space key.
    type(Qt::Key_A, "a");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(text(), "a ");

    // One letter and a blank: the hint, and no request.
    kxtest::runFor(500);
    EXPECT_EQ(state()->property("resultsView").toString(), "none");
    EXPECT_TRUE(visible("tv-search-hint"));
    EXPECT_EQ(fixture->find("tv-search-hint")->property("title").toString(), "Tìm phim");
    EXPECT_EQ(searches(), 0);

    fixture->find("tv-search-clear")->forceActiveFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(text(), "");
}

// The focus stays on the key pressed, so the box is what tells a reader the text: it
// reads the text so far, and each edit is told once; opening the page tells nothing.
TEST_F(TvSearchViewTest, AReaderHearsTheTypedTextAfterEachKey) {
    open();
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-search-key-a"; }));
    QQuickItem* box = fixture->find("tv-search-box");
    QQuickItem* told = fixture->find("tv-search-told");
    ASSERT_TRUE(box && told);
    // Reads the property anew on each call, so it can be used after each step below.
    const auto boxReads = [&] { return kxtest::attached(box, "Accessible.name").toString(); };
    EXPECT_EQ(kxtest::attached(box, "Accessible.role").toInt(), int(QAccessible::StaticText));
    EXPECT_EQ(boxReads(), "Chưa gõ gì");
    EXPECT_FALSE(told->isVisible()) << "opening the page tells nothing";
    // The hint under the keys is read as it shows.
    QAccessible::setActive(true);
    EXPECT_TRUE(kxtest::readableNames(QAccessible::queryAccessibleInterface(&fixture->view()))
                    .contains(QStringLiteral("Gõ không dấu cũng tìm được")));
    QAccessible::setActive(false);

    struct Step {
        const char* key;  // the on-screen key pressed
        const char* heard;
    };
    // The steps build on one another and their order matters: a, then am, then a blank after it,
    // which Backspace takes away again to leave am, and last the clear key.
    for (const Step& step : {Step{"tv-search-key-a", "Đã gõ: a"}, Step{"tv-search-key-m", "Đã gõ: am"},
                             Step{"tv-search-space", "Đã gõ: am, dấu cách"}, Step{"tv-search-backspace", "Đã gõ: am"},
                             Step{"tv-search-clear", "Chưa gõ gì"}}) {
        SCOPED_TRACE(step.key);
        fixture->find(QString::fromLatin1(step.key))->forceActiveFocus();
        press(Qt::Key_Return);
        EXPECT_EQ(boxReads(), QString::fromUtf8(step.heard));
        // Hidden until the first edit, this item stays visible from then on and carries the same
        // words as the box.
        EXPECT_TRUE(told->isVisible());
        EXPECT_EQ(kxtest::attached(told, "Accessible.name").toString(), QString::fromUtf8(step.heard));
        EXPECT_EQ(focusName(), QString::fromLatin1(step.key)) << "the focus stays on the key";
    }
}

TEST_F(TvSearchViewTest, InitialQueryKeepsItsBlanksAndSearchesTrimmed) {
    service->script("GET", "/api/v1/search", devservice::DevReply::json(tvSearchPage(1, 0, 0)));
    open({{"q", "  zz "}});
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->property("resultsView").toString() == "empty"; }));
    // The box shows the query as it was passed in, blanks included; only the request and the
    // message use the trimmed "zz".
    EXPECT_EQ(text(), "  zz ");
    EXPECT_EQ(service->requestsTo("/api/v1/search").first().query.queryItemValue("q"), "zz");
    EXPECT_TRUE(visible("tv-search-empty"));
    EXPECT_EQ(fixture->find("tv-search-empty")->property("message").toString(), "Không có phim nào cho \"zz\".");
}

TEST_F(TvSearchViewTest, FailureShowsThePanelWhoseRetryAsksAgain) {
    // The last argument limits this failure to one request, so the reply scripted next is the one
    // that answers the retry.
    service->script("GET", "/api/v1/search", devservice::DevReply::error(500, "BOOM", "Lỗi máy chủ."), 1);
    service->script("GET", "/api/v1/search", devservice::DevReply::json(tvSearchPage(1, 3, 3)));
    open({{"q", "ab"}});
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->property("resultsView").toString() == "error"; }));
    QQuickItem* panel = fixture->find("tv-error-state");
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->property("title").toString(), "Không tải được dữ liệu");
    // The title is the panel's own, while the message is the one the service sent with the error.
    EXPECT_EQ(panel->property("message").toString(), "Lỗi máy chủ.");
    fixture->grab("tv_search_error.png");
    // Called by name through the meta-object, as the panel is known here only as a QQuickItem.
    QMetaObject::invokeMethod(panel, "requestRetry");
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->property("resultsView").toString() == "cards"; }));
    // The failed request and the retry, nothing else: the error was not retried by itself, and
    // with all 3 of 3 results on one page there is no further page to load.
    EXPECT_EQ(searches(), 2);
}

}  // namespace
