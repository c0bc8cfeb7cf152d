// The free HD list and title pages over the stand-in service: what a failed load shows,
// the shared controls, the search wait, paging on phone and desktop, the section
// switched off while a page is open, and the episode picks of a title page.
#include "device_scope.h"
#include "features/free_hd/free_hd_detail_state.h"
#include "features/free_hd/free_hd_error_view.h"
#include "features/free_hd/free_hd_list_state.h"
#include "features/free_hd/free_hd_metrics.h"
#include "features/free_hd/free_hd_text.h"
#include "free_hd_pages_service.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

using kx::FreeHdErrorTexts;

// ---------------------------------------------------------------- rules

TEST(FreeHdErrorView, ChoosesTheStateTitleMessageAndIcon) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        FreeHdErrorTexts expected;
    };
    // The expected fields are the kind, a flag that is true here for the network failure alone,
    // the title and the message. The code of the exception decides the kind. A message equal to
    // the title gives way to a fixed sentence, so the same words are not shown twice. Neither the
    // "Tắt" of the switched-off section nor the "boom" of a foreign exception reaches the viewer.
    const Case cases[] = {
        {"section off", std::make_exception_ptr(kx::ApiException("HOAT_HINH_TAT", "Tắt", 503)),
         {"hidden", false, "Mục Velmira HD đang tạm ẩn", "Vui lòng quay lại sau."}},
        {"not found, message equal to the title",
         std::make_exception_ptr(kx::ApiException("NOT_FOUND", "Không tìm thấy phim", 404)),
         {"notFound", false, "Không tìm thấy phim", "Phim có thể đã bị gỡ khỏi nguồn."}},
        {"not found, another message", std::make_exception_ptr(kx::ApiException("NOT_FOUND", "Phim đã bị xóa", 404)),
         {"notFound", false, "Không tìm thấy phim", "Phim đã bị xóa"}},
        {"episode not found",
         std::make_exception_ptr(kx::ApiException("EPISODE_NOT_FOUND", "Không tìm thấy tập phim", 404)),
         {"notFound", false, "Không tìm thấy tập phim", "Phim có thể đã bị gỡ khỏi nguồn."}},
        {"network", std::make_exception_ptr(kx::ApiException::network()),
         {"error", true, "Không tải được dữ liệu", kx::ApiException::network().message()}},
        {"service error", std::make_exception_ptr(kx::ApiException("ERR", "Lỗi máy chủ", 500)),
         {"error", false, "Không tải được dữ liệu", "Lỗi máy chủ"}},
        {"not a service error", std::make_exception_ptr(std::runtime_error("boom")),
         {"error", false, "Không tải được dữ liệu", "Có lỗi xảy ra, thử lại sau."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::freeHdErrorView(c.error), c.expected) << c.name;
}

TEST(FreeHdMetrics, ColumnsAndPosterPlaceFollowTheWidth) {
    struct Columns {
        qreal width;
        int list;
        int detail;
    };
    // Widths of 200 and 300 give the same 2 and 3 columns, the least there are here, and the
    // detail grid stays at 20 from 1832 to 3000. The pair 1831 and 1832 marks the exact pixel
    // where the detail grid goes from 19 to 20 columns while the list stays at 10.
    for (const Columns& c : {Columns{1000, 5, 10}, Columns{300, 2, 3}, Columns{3000, 12, 20}, Columns{200, 2, 3},
                             Columns{1831, 10, 19}, Columns{1832, 10, 20}}) {
        EXPECT_EQ(kx::freeHdListColumns(c.width), c.list) << c.width;
        EXPECT_EQ(kx::freeHdDetailColumns(c.width), c.detail) << c.width;
    }
    // The switch lies between 667 and 668. The window test further down opens the title page at
    // these same two content widths, so both must change together.
    EXPECT_FALSE(kx::freeHdPosterBeside(667));
    EXPECT_TRUE(kx::freeHdPosterBeside(668));
}

TEST(FreeHdMetrics, ATextOfExactlyThreeLinesNeedsNoToggle) {
    // The app font is applied before anything is measured, because the number of lines depends on
    // the metrics of the font in use.
    kx::applyAppFont();
    const QFont font = kx::freeHdText(14).font();
    // A line separator breaks the line wherever the text stands, so these two texts have exactly
    // three and four lines whatever the glyph widths are. The longer texts below test wrapping at
    // 300 px instead.
    const QString sep(QChar::LineSeparator);
    EXPECT_FALSE(kx::freeHdExceedsLines("Một" + sep + "Hai" + sep + "Ba", font, 300, 3));
    EXPECT_TRUE(kx::freeHdExceedsLines("Một" + sep + "Hai" + sep + "Ba" + sep + "Bốn", font, 300, 3));
    const QString longText = QString("Một câu chuyện dài ").repeated(20);
    EXPECT_TRUE(kx::freeHdExceedsLines(longText, font, 300, 3));
    // The same text at a larger scale needs more lines at a width where it fits in 3.
    QFont bigger = font;
    bigger.setPixelSize(28);
    // Ninety characters: at size 14 they fit in three lines of 300 px, at 28 they do not. The font
    // passed in must therefore be the one really drawn, or the toggle would be decided for another
    // size.
    const QString medium = QString("Một câu chuyện ").repeated(6);
    EXPECT_FALSE(kx::freeHdExceedsLines(medium, font, 300, 3));
    EXPECT_TRUE(kx::freeHdExceedsLines(medium, bigger, 300, 3));
}

// ---------------------------------------------------------------- shared controls

TEST(FreeHdControls, ATapWithoutActionTakesNoFocusAndAShortLastRowKeepsTheCellWidth) {
    kx::applyAppFont();
    kxtest::QmlViewFixture fixture(QSize(500, 300));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "FreeHdControlsSample.qml"))) << fixture.errors().toStdString();
    QQuickItem* with = fixture.find("with-action");
    QQuickItem* without = fixture.find("without-action");
    ASSERT_TRUE(with && without);

    // Focus is asked for by force and still refused, so an item without an action cannot become a
    // stop for the keyboard that does nothing.
    without->forceActiveFocus();
    EXPECT_FALSE(without->hasActiveFocus());
    EXPECT_NE(without->cursor().shape(), Qt::PointingHandCursor);
    // Both items are clicked, yet the sample counts one tap, which can only hold if the item
    // without an action leaves the count alone.
    kxtest::clickItem(&fixture.view(), without);
    kxtest::clickItem(&fixture.view(), with);
    EXPECT_EQ(fixture.root()->property("taps").toInt(), 1);
    with->forceActiveFocus();
    EXPECT_TRUE(with->hasActiveFocus());
    EXPECT_EQ(with->cursor().shape(), Qt::PointingHandCursor);

    // Qt keeps and owns the accessible interface, so it is not deleted here. The query can return
    // null, hence the check before it is used.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(without);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Nhãn riêng");
    // The content's own text is left out of what is spoken.
    for (int i = 0; i < accessible->childCount(); ++i)
        EXPECT_NE(accessible->child(i)->text(QAccessible::Name), "Chữ bên trong");

    // Positions and widths of the cells are read next, and they are only meaningful after the
    // layout has been worked out.
    kxtest::waitForLayout(&fixture.view());
    QQuickItem* first = fixture.find("cell-0");
    QQuickItem* sixth = fixture.find("cell-5");
    QQuickItem* seventh = fixture.find("cell-6");
    ASSERT_TRUE(first && sixth && seventh);
    // Five columns share 480 px less four gaps of 8: (480 - 32) / 5 = 89.6. The result is a
    // fraction, so it is compared with a small tolerance.
    EXPECT_NEAR(first->width(), (480 - 4 * 8) / 5.0, 0.01);
    for (QQuickItem* cell : {sixth, seventh})
        EXPECT_DOUBLE_EQ(cell->width(), first->width());
    // With five columns cell-5 opens the second row: it has the x of cell-0 and stands one cell
    // height and one gap of 8 lower. Only two cells fill that row, and they must not stretch to
    // its full width.
    EXPECT_DOUBLE_EQ(sixth->x(), first->x());
    EXPECT_DOUBLE_EQ(sixth->y(), first->y() + first->height() + 8);
    EXPECT_DOUBLE_EQ(seventh->x(), first->x() + first->width() + 8);
}

using kxtest::freeHdPicturesShown;

// ---------------------------------------------------------------- list

class FreeHdListTest : public kxtest::FreeHdPagesTest {
protected:
    // A failed ASSERT in the base SetUp returns from that function only, so the failure is looked
    // for here before going on. The container comes last because overrides() hands over the client
    // and the database that the base has just made.
    void SetUp() override {
        FreeHdPagesTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        container = std::make_unique<kx::ProviderContainer>(overrides());
    }
    // A hidden section never counts as settled, so this runs into its time limit and returns false
    // there. Tests that switch the section off wait for hidden() instead.
    bool settled() {
        return kxtest::runUntil([&] {
            const auto s = state.list();
            return !state.hidden() && !s.loading && !s.loadingMore;
        });
    }
    // Declared before the state so that it is destroyed after it: members go in reverse order, and
    // the state is opened on this container.
    std::unique_ptr<kx::ProviderContainer> container;
    kx::FreeHdListState state;
};

TEST_F(FreeHdListTest, TypingFastAsksOnce400MsAfterTheLastKeyAndTheSearchKeyAtOnce) {
    state.open(*container, nullptr);
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.countText(), "40 bộ · xem miễn phí, không cần đăng nhập");
    // The request of the first load is wiped from the log, so that the counts below hold only what
    // the typing causes.
    service->clearLog();

    // The pauses of 100 ms are shorter than the wait of 400 ms, so "a" and "ab" must be overtaken
    // by the next key and never be asked for.
    state.searchChanged("a");
    kxtest::runFor(100);
    state.searchChanged("ab");
    kxtest::runFor(100);
    QElapsedTimer sinceLastKey;
    state.searchChanged("abc");
    // The clock runs from the last key. A wait that began at "a" and was not restarted would end
    // about 200 ms after "abc", which the lower bound of 400 rules out.
    sinceLastKey.start();
    ASSERT_TRUE(kxtest::runUntil([&] { return !listRequests().isEmpty(); }));
    EXPECT_GE(sinceLastKey.elapsed(), 400);
    EXPECT_LT(sinceLastKey.elapsed(), 1000);
    // Time for a late request for "a" or "ab" to turn up before the requests are counted.
    kxtest::runFor(300);
    ASSERT_EQ(listRequests().size(), 1);
    EXPECT_EQ(listRequests()[0].queryValue("q"), "abc");
    EXPECT_EQ(listRequests()[0].queryValue("page"), "1");

    service->clearLog();
    // This clock starts before the text changes, and its limit of 300 ms is shorter than the
    // typing wait. A request seen within it must come from applySearch and not from the timer.
    QElapsedTimer sinceKey;
    sinceKey.start();
    state.searchChanged("Kiếm");
    state.applySearch("Kiếm");
    ASSERT_TRUE(kxtest::runUntil([&] { return !listRequests().isEmpty(); }));
    EXPECT_LT(sinceKey.elapsed(), 300);
    // The pending wait was dropped with the search key: nothing more follows.
    kxtest::runFor(500);
    EXPECT_EQ(listRequests().size(), 1);
    EXPECT_EQ(state.fieldText(), "Kiếm");

    // Spaces apply as the whole catalogue; the same text again asks nothing.
    service->clearLog();
    // The text in force goes from "Kiếm" to nothing, which is a change and asks the service again,
    // this time without q.
    state.applySearch("   ");
    ASSERT_TRUE(settled());
    EXPECT_FALSE(listRequests()[0].query.hasQueryItem("q"));
    service->clearLog();
    // One space trims to the same empty text that is already in force, so no load starts.
    state.applySearch(" ");
    kxtest::runFor(100);
    EXPECT_TRUE(listRequests().isEmpty());
}

TEST_F(FreeHdListTest, APhoneScrollLoadsTheNextPageOnceAndAFailedOneOffersItsRetry) {
    state.open(*container, nullptr);
    ASSERT_TRUE(settled());
    // The service has 40 titles and a page holds 24, so the second page brings the last 16.
    EXPECT_EQ(state.cards().size(), 24);
    // The bar is on although nothing is being loaded: on a phone it stands for titles still to
    // come. It goes when a load of more fails and when all 40 are there.
    EXPECT_TRUE(state.loadingBar());
    service->clearLog();

    state.scrolled(500, 2000);  // still more than 600 from the end
    kxtest::runFor(50);
    EXPECT_TRUE(listRequests().isEmpty());

    // Page 2 fails: page 1 stays, with "Thử lại" under it and no loading bar.
    service->script("GET", "/api/v1/hoat-hinh", devservice::DevReply::error(500, "ERR", "Lỗi máy chủ"), 1);
    // These calls leave 600 and then 500 to the end. Together they may start only one load, since
    // scrolling reports many positions while a page is on its way. The failing reply is scripted
    // for a single request, so the retry further down is answered normally.
    state.scrolled(1400, 2000);
    state.scrolled(1500, 2000);
    // Checked before any events are run: the load is marked as under way inside scrolled() itself,
    // which is what stops the next scroll position from asking again.
    EXPECT_TRUE(state.list().loadingMore);
    EXPECT_TRUE(state.loadingBar());
    ASSERT_TRUE(kxtest::runUntil([&] { return state.moreError(); }));
    ASSERT_EQ(listRequests().size(), 1);
    EXPECT_EQ(listRequests()[0].queryValue("page"), "2");
    EXPECT_FALSE(state.loadingBar());
    EXPECT_EQ(state.bodyView(), "grid");
    EXPECT_EQ(state.cards().size(), 24);
    // While the error stands, scrolling asks nothing.
    service->clearLog();
    // This is the very end of the list, where a load would start if the error did not hold it
    // back. Without that rule a failing service would be asked again at each movement.
    state.scrolled(2000, 2000);
    kxtest::runFor(100);
    EXPECT_TRUE(listRequests().isEmpty());

    // The retry repeats the page that failed, page 2, and appends it: 24 + 16 = 40. The first page
    // is neither asked for again nor lost.
    state.retry();
    EXPECT_TRUE(state.loadingBar());
    ASSERT_TRUE(settled());
    ASSERT_EQ(listRequests().size(), 1);
    EXPECT_EQ(listRequests()[0].queryValue("page"), "2");
    EXPECT_FALSE(state.moreError());
    EXPECT_EQ(state.cards().size(), 40);
    EXPECT_FALSE(state.loadingBar());  // every title is shown
    // The last page asks for nothing more.
    service->clearLog();
    state.scrolled(3000, 3000);
    kxtest::runFor(100);
    EXPECT_TRUE(listRequests().isEmpty());
}

TEST_F(FreeHdListTest, DesktopPagesByNumberAndANewTextStartsFromPageOne) {
    // The layout is set before the page is opened, so the first load already follows the desktop
    // rules: 40 titles at 24 a page make two pages.
    state.setDesktop(true);
    state.open(*container, nullptr);
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.countText(), "40 bộ · trang 1/2");
    int resets = 0;
    QObject::connect(&state, &kx::FreeHdListState::resetScroll, [&] { ++resets; });
    // A copy of the first page's cards, needed because cards() no longer serves for comparison
    // once the next page is asked for.
    const QVariantList pageOne = state.cards();
    state.goToPage(2);
    // The reset, the skeletons and the disabled pager are all expected before any events run, so a
    // second click cannot reach the pager between asking for page 2 and its arrival.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(state.bodyView(), "skeleton");
    EXPECT_FALSE(state.pagerEnabled());
    // The grid behind the skeletons keeps page 1 until page 2 is there.
    EXPECT_EQ(state.cardModel()->cards(), pageOne);
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.countText(), "40 bộ · trang 2/2");
    // Page 2 replaces page 1 instead of being appended: 40 - 24 = 16 cards. The model, which held
    // on to the old cards during the load, now agrees with cards() again.
    EXPECT_EQ(state.cards().size(), 16);
    EXPECT_EQ(state.cardModel()->cards(), state.cards());
    // Scrolling never loads on the desktop.
    service->clearLog();
    state.scrolled(2000, 2000);
    kxtest::runFor(100);
    EXPECT_TRUE(listRequests().isEmpty());

    // A new text too keeps the shown cards behind its skeletons.
    const QVariantList pageTwo = state.cards();
    // Asked while page 2 is on show, so page 1 in the request proves that a new text resets the
    // page number. The log was cleared before the scroll, which asked nothing, so the one request
    // counted is this search.
    state.applySearch("a");
    EXPECT_EQ(state.bodyView(), "skeleton");
    EXPECT_EQ(state.cardModel()->cards(), pageTwo);
    ASSERT_TRUE(settled());
    ASSERT_EQ(listRequests().size(), 1);
    EXPECT_EQ(listRequests()[0].queryValue("page"), "1");
    EXPECT_EQ(state.page(), 1);

    // An empty but loaded list counts page 1 of 1.
    state.applySearch("không có phim nào tên này");
    // No titles would make zero pages by division, but the count never goes below page 1 of 1. The
    // model is emptied here: old cards are kept only while a load is under way, not once its
    // answer is known to be empty.
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.bodyView(), "empty");
    EXPECT_EQ(state.countText(), "0 bộ · trang 1/1");
    EXPECT_EQ(state.cardModel()->rowCount(), 0);
}

TEST_F(FreeHdListTest, TheSectionSwitchedOffWhileOpenShowsTheHiddenStateAtTheNextLoad) {
    state.open(*container, nullptr);
    ASSERT_TRUE(settled());
    // Only the service's data changes here. The open page learns of it from its next answer, so
    // hidden() is still false right afterwards and turns true after the search.
    switchSectionOff();
    EXPECT_FALSE(state.hidden());
    state.applySearch("a");
    ASSERT_TRUE(kxtest::runUntil([&] { return state.hidden(); }));
    // Both the cards of the state and the rows of the model must go; otherwise the grid could
    // still offer titles of a section that is off.
    EXPECT_TRUE(state.cards().isEmpty());
    EXPECT_EQ(state.cardModel()->rowCount(), 0);
}

// ---------------------------------------------------------------- list in a window

class FreeHdListViewTest : public kxtest::FreeHdPagesTest {
protected:
    // The window is closed before the scope, because the screen in it was loaded against the
    // providers that the scope holds.
    void TearDown() override {
        fixture.reset();
        scope.reset();
    }
    // Builds a fresh scope and window, so a test may call it several times. The device kind is
    // always desktop; phone or desktop layout comes from the width of the window. The assertions
    // here return from show() only, so each caller checks HasFatalFailure() before using the
    // state.
    void show(QSize size) {
        kx::applyAppFont();
        fixture.reset();
        scope.reset();
        scope = std::make_unique<kxtest::DeviceScope>(kx::DeviceKind::desktop, false, overrides());
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(QUrl("qrc:/Korvanta/features/free_hd/FreeHdListScreen.qml"))) << fixture->errors().toStdString();
        // The state belongs to the loaded screen, not to the test. The pointer is good until the
        // next show() or the end of the test.
        state = fixture->root()->property("listState").value<kx::FreeHdListState*>();
        ASSERT_NE(state, nullptr);
    }
    // Loading of a further phone page is not looked at, so a test that appends one has to wait for
    // loadingMore itself.
    bool gridShown() {
        return kxtest::runUntil([&] { return state->bodyView() == "grid" && !state->list().loading; });
    }
    void grabWithPictures(const QString& name) {
        EXPECT_TRUE(freeHdPicturesShown(*fixture));
        fixture->grab(name);
    }
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
    kx::FreeHdListState* state = nullptr;
};

// Where a button's label is drawn: the box of the pixels unlike the button's own fill,
// inside its border, in window coordinates.
QRect drawnLabel(const QImage& shot, QQuickItem* button) {
    // Scene coordinates are used directly as pixel positions in the picture, so the shot must have
    // one pixel per unit. The box is widened to whole pixels.
    const QRect box = button->mapRectToScene(QRectF(0, 0, button->width(), button->height())).toAlignedRect();
    // The fill is sampled 4 px above the bottom edge, in the middle: inside the border and below
    // where a centred label is drawn. A label reaching down there would be taken for the fill.
    const QColor fill = shot.pixelColor(box.center().x(), box.bottom() - 4);
    QRect drawn;
    for (int y = box.top() + 3; y <= box.bottom() - 3; ++y) {
        for (int x = box.left() + 3; x <= box.right() - 3; ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The differences of the three channels are added up, and faint edge pixels are left
            // out by the limit. Against a fill of 20, 20, 20 a pixel of 50, 50, 50 differs by
            // exactly 90 and is ignored, while 51, 50, 50 counts.
            if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) > 90)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    // Empty when no pixel stands out, for example when the label was not drawn. The caller asserts
    // against that before comparing centres.
    return drawn;
}

TEST_F(FreeHdListViewTest, APagerClickAsksPageTwoAndShowsItFromTheTop) {
    show(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(gridShown());
    EXPECT_TRUE(state->desktop());
    QQuickItem* flick = fixture->find("freehd-list-scroll");
    ASSERT_TRUE(flick);
    kxtest::waitForLayout(&fixture->view());
    // Down to the pager.
    flick->setProperty("contentY", flick->property("contentHeight").toDouble() - flick->height());
    // The page must really be scrolled down; if everything fitted in the window, the later check
    // that it returns to the top would prove nothing.
    ASSERT_GT(flick->property("contentY").toDouble(), 0);
    QQuickItem* two = fixture->find("kx-page-number-2");
    ASSERT_TRUE(two);
    // Each page number stands in the middle of its button.
    const QImage shot = fixture->shot();
    for (QQuickItem* button : {fixture->find("kx-page-number-1"), two}) {
        ASSERT_TRUE(button);
        SCOPED_TRACE(button->objectName().toStdString());
        const QRect box = button->mapRectToScene(QRectF(0, 0, button->width(), button->height())).toAlignedRect();
        const QRect label = drawnLabel(shot, button);
        ASSERT_FALSE(label.isEmpty());
        // Glyphs are rarely symmetric in their box and the edges are rounded to whole pixels, so a
        // few pixels of difference are allowed.
        EXPECT_LE(std::abs(label.center().x() - box.center().x()), 3);
        EXPECT_LE(std::abs(label.center().y() - box.center().y()), 3);
    }
    service->clearLog();
    kxtest::waitForLayout(&fixture->view());
    // A real mouse event at the place of the button, which works only because the view was
    // scrolled to the pager first.
    QTest::mouseClick(&fixture->view(), Qt::LeftButton, {}, kxtest::centreOf(two));
    ASSERT_TRUE(kxtest::runUntil([&] { return !listRequests().isEmpty(); }));
    EXPECT_EQ(listRequests()[0].queryValue("page"), "2");
    // The view is back at the top as soon as the request has gone out; the test waits for the new
    // grid only afterwards.
    EXPECT_EQ(flick->property("contentY").toDouble(), 0);
    ASSERT_TRUE(gridShown());
    QQuickItem* count = fixture->find("freehd-count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->property("text").toString(), "40 bộ · trang 2/2");
}

// The grid's cards by position.
QList<QPointer<QQuickItem>> freeHdGridCards(kxtest::QmlViewFixture& fixture) {
    // The cards are held by QPointer, which turns null when an item is destroyed. Lists taken
    // before a page change can thus be compared later without touching a deleted item.
    QList<QPointer<QQuickItem>> cards;
    QQuickItem* grid = fixture.find("freehd-grid");
    if (!grid)
        return cards;
    for (QQuickItem* child : grid->childItems()) {
        if (child->objectName().startsWith("freehd-card-"))
            cards.push_back(child);
    }
    // The order among child items need not be the order on screen, so the cards are sorted by
    // their index in the model.
    std::sort(cards.begin(), cards.end(),
              [](const auto& a, const auto& b) { return a->property("index").toInt() < b->property("index").toInt(); });
    return cards;
}

// Each card shows its title of the state: name spoken, what the card shows of it (meta
// line, episode tag, "Hoàn tất") in its description, picture asked for.
void expectFreeHdCardsShow(const QList<QPointer<QQuickItem>>& shown, const QVariantList& cards) {
    // The sizes must agree before both lists are read by the same index. As in other helpers, a
    // failed ASSERT leaves this function only and the calling test goes on.
    ASSERT_EQ(shown.size(), cards.size());
    for (int i = 0; i < shown.size(); ++i) {
        const QVariantMap card = cards[i].toMap();
        EXPECT_EQ(shown[i]->objectName(), "freehd-card-" + card["slug"].toString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(shown[i]);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), card["name"].toString());
        const QString description = accessible->text(QAccessible::Description);
        // An empty meta line or tag passes here, since any text contains the empty one. The check
        // has force only for cards that carry these texts.
        for (const char* shownText : {"meta", "tag"})
            EXPECT_TRUE(description.contains(card[shownText].toString())) << description.toStdString();
        // Compared in both directions: a finished title must say so, and an unfinished one must
        // not.
        EXPECT_EQ(description.contains("Hoàn tất"), card["done"].toBool()) << description.toStdString();
        QQuickItem* image = shown[i]->findChild<QQuickItem*>("freehd-card-image");
        ASSERT_TRUE(image);
        // This is the address the card has asked for. Whether the picture has arrived is a matter
        // for freeHdPicturesShown.
        EXPECT_EQ(image->property("url").toString(), card["thumb"].toString());
    }
}

// The first `count` cards are the very items built before, not new ones.
void expectFreeHdCardsKept(const QList<QPointer<QQuickItem>>& now, const QList<QPointer<QQuickItem>>& before, int count) {
    // The comparison is by address, not content. A card that was destroyed and built again fails,
    // because its old pointer has become null while the new one is not.
    ASSERT_GE(now.size(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(now[i].data(), before[i].data()) << i;
}

TEST_F(FreeHdListViewTest, APageChangeKeepsTheCardsBuiltBehindItsSkeletonsAndRefillsThem) {
    show(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(gridShown());
    const QList<QPointer<QQuickItem>> pageOne = freeHdGridCards(*fixture);
    ASSERT_EQ(pageOne.size(), 24);
    QQuickItem* skeleton = fixture->find("freehd-skeleton");
    QQuickItem* grid = fixture->find("freehd-grid");
    ASSERT_TRUE(skeleton && grid);
    EXPECT_FALSE(skeleton->isVisible());

    // The moment page 2 starts loading its skeletons stand where the grid was.
    bool loadingSeen = false;
    // The skeletons may come and go between two looks of a waiting loop, so they are checked from
    // inside the signal. The handler holds local variables by reference and is therefore
    // disconnected once the page has loaded.
    const QMetaObject::Connection watch = QObject::connect(state, &kx::FreeHdListState::changed, [&] {
        // Only the first change that shows skeletons is examined; later signals during the same
        // load are passed over.
        if (loadingSeen || state->bodyView() != "skeleton")
            return;
        loadingSeen = true;
        EXPECT_TRUE(skeleton->isVisible());
        EXPECT_FALSE(grid->isVisible());
        // All 24 cards still exist though the grid is invisible. That is what lets page 2 refill
        // them instead of building new ones.
        EXPECT_EQ(freeHdGridCards(*fixture).size(), 24);
    });
    state->goToPage(2);
    // goToPage has already switched the state to its skeletons, so this wait cannot be satisfied
    // by the grid of page 1.
    ASSERT_TRUE(gridShown());
    QObject::disconnect(watch);
    EXPECT_TRUE(loadingSeen);
    EXPECT_FALSE(skeleton->isVisible());
    EXPECT_TRUE(grid->isVisible());
    // The last page's 16 titles in the first 16 cards; the other 8 go.
    ASSERT_TRUE(kxtest::runUntil([&] { return freeHdGridCards(*fixture).size() == 16; }));
    const QList<QPointer<QQuickItem>> pageTwo = freeHdGridCards(*fixture);
    expectFreeHdCardsKept(pageTwo, pageOne, 16);
    expectFreeHdCardsShow(pageTwo, state->cards());
    EXPECT_TRUE(freeHdPicturesShown(*fixture));

    state->goToPage(1);
    ASSERT_TRUE(gridShown());
    const QList<QPointer<QQuickItem>> back = freeHdGridCards(*fixture);
    ASSERT_EQ(back.size(), 24);
    // Only the first 16 cards lived through both changes. The other 8 were destroyed when page 2
    // came with 16 titles, so for page 1 they are built anew and cannot match the old pointers.
    expectFreeHdCardsKept(back, pageOne, 16);
    expectFreeHdCardsShow(back, state->cards());
}

TEST_F(FreeHdListViewTest, APhonePageAppendedBuildsOnlyItsOwnCards) {
    show(QSize(390, 844));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(gridShown());
    const QList<QPointer<QQuickItem>> pageOne = freeHdGridCards(*fixture);
    ASSERT_EQ(pageOne.size(), 24);
    // A position equal to the end leaves no distance, so the second page is asked for without
    // moving the real view.
    state->scrolled(2000, 2000);
    ASSERT_TRUE(kxtest::runUntil([&] { return state->cards().size() == 40 && !state->list().loadingMore; }));
    // The state has its 40 cards first and the grid builds the items for them, so the items are
    // waited for separately.
    ASSERT_TRUE(kxtest::runUntil([&] { return freeHdGridCards(*fixture).size() == 40; }));
    const QList<QPointer<QQuickItem>> both = freeHdGridCards(*fixture);
    expectFreeHdCardsKept(both, pageOne, 24);
    expectFreeHdCardsShow(both, state->cards());
}

TEST_F(FreeHdListViewTest, LoadingEmptyAndErrorScreens) {
    // A reply that never comes keeps the load open for as long as the picture of the skeletons
    // needs. An ordinary answer could arrive before the picture is taken.
    devservice::DevReply stalled;
    stalled.cut = devservice::DevReply::Cut::stallBeforeAnswer;
    for (const auto& [size, layout] : {std::pair{QSize(390, 844), "phone"}, std::pair{QSize(1280, 800), "desktop"}}) {
        SCOPED_TRACE(layout);
        // Replies left over from the previous layout would otherwise be given to the first load of
        // this one, and the grid would not appear.
        service->clearScripts();
        show(size);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(gridShown());

        // Phone: a new search loading; desktop: page 2 loading.
        service->script("GET", "/api/v1/hoat-hinh", stalled, 1);
        // The layout name is a plain character pointer, so it is wrapped in a string_view to
        // compare the text and not the address.
        if (std::string_view(layout) == "phone")
            state->applySearch("Kiếm");
        else
            state->goToPage(2);
        QQuickItem* skeleton = fixture->find("freehd-skeleton");
        ASSERT_TRUE(skeleton);
        ASSERT_TRUE(kxtest::runUntil([&] { return skeleton->isVisible(); }));
        fixture->grab(QStringLiteral("freehd_list_loading_%1.png").arg(layout));

        service->script("GET", "/api/v1/hoat-hinh", devservice::DevReply::error(500, "ERR", "Lỗi máy chủ"), 1);
        // The stalled load is still open at this point. A new text starts its own request, which
        // takes the scripted error, so the page must leave its skeletons without the earlier
        // answer.
        state->applySearch("Vân");
        ASSERT_TRUE(kxtest::runUntil([&] { return state->bodyView() == "error"; }));
        fixture->grab(QStringLiteral("freehd_list_error_%1.png").arg(layout));

        // The scripted error served one request only, so this search is answered by the real
        // catalogue, which has no such title. It also shows that the page leaves the error state
        // on a new text.
        state->applySearch("không có phim nào tên này");
        ASSERT_TRUE(kxtest::runUntil([&] { return state->bodyView() == "empty"; }));
        QQuickItem* empty = fixture->find("freehd-empty");
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->isVisible());
        fixture->grab(QStringLiteral("freehd_list_empty_%1.png").arg(layout));
    }
}

TEST_F(FreeHdListViewTest, OnAPhoneTabGoesFromBackThroughTheSearchFieldToTheCards) {
    show(QSize(480, 844));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(gridShown());
    // Key presses and the active focus item work only in an active window.
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    fixture->settle();
    const QList<QPointer<QQuickItem>> cards = freeHdGridCards(*fixture);
    ASSERT_GE(cards.size(), 2);
    expectFreeHdCardsShow(cards, state->cards());
    // Makes sure the sample tests the finished mark in both directions; with no finished title the
    // card check above would only ever confirm that the mark is absent.
    const bool someDone = std::any_of(cards.begin(), cards.end(), [](const QPointer<QQuickItem>& card) {
        return card->property("card").toMap().value("done").toBool();
    });
    EXPECT_TRUE(someDone) << "the sample page has a finished title";

    const QString first = cards[0]->objectName();
    fixture->find("freehd-back")->forceActiveFocus(Qt::TabFocusReason);
    // Two steps forward and the same two back. The path starts at the back button, so the last
    // step must end where the walk began, and nothing else may take focus in between.
    const struct {
        Qt::KeyboardModifiers modifiers;
        QString focused;
    } steps[] = {
        {Qt::NoModifier, "freehd-search-input"},
        {Qt::NoModifier, first},
        {Qt::ShiftModifier, "freehd-search-input"},
        {Qt::ShiftModifier, "freehd-back"},
    };
    for (const auto& step : steps) {
        kxtest::pressKey(&fixture->view(), Qt::Key_Tab, step.modifiers);
        fixture->settle();
        QQuickItem* focused = fixture->view().activeFocusItem();
        ASSERT_TRUE(focused);
        EXPECT_EQ(focused->objectName(), step.focused);
    }
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(fixture->find("freehd-search-input"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(QAccessible::Name), "Tìm phim hoạt hình");
}

TEST_F(FreeHdListViewTest, TheSearchTextSurvivesAChangeOfLayout) {
    show(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(gridShown());
    QQuickItem* typed = fixture->find("freehd-search-input");
    ASSERT_TRUE(typed);
    typed->forceActiveFocus();
    for (const char key : std::string_view("Kiem"))
        QTest::keyClick(&fixture->view(), key);
    // The keys go through the real field, and the text counts as applied only after the typing
    // wait, so the resize happens with a search in force.
    ASSERT_TRUE(kxtest::runUntil([&] { return state->appliedText() == "Kiem"; }));
    fixture->view().resize(390, 844);
    // Narrowing the window to 390 swaps the desktop layout for the phone one, which has a field of
    // its own. The field is therefore looked up again inside the phone layout, not through the
    // earlier pointer.
    ASSERT_TRUE(kxtest::runUntil([&] { return !state->desktop() && fixture->find("freehd-list-phone"); }));
    QQuickItem* input = fixture->find("freehd-list-phone")->findChild<QQuickItem*>("freehd-search-input");
    ASSERT_TRUE(input);
    EXPECT_EQ(input->property("text").toString(), "Kiem");
    EXPECT_EQ(state->appliedText(), "Kiem");
}

TEST_F(FreeHdListViewTest, Screens) {
    for (const auto& [size, name] : {std::pair{QSize(390, 844), "freehd_list_phone.png"},
                                     std::pair{QSize(1280, 800), "freehd_list_desktop.png"}}) {
        show(size);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(gridShown());
        grabWithPictures(name);
    }
    // Here the section is off before the screen is opened, so the very first load must lead to the
    // hidden state, without cards having been shown.
    switchSectionOff();
    show(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return state->hidden(); }));
    QQuickItem* hidden = fixture->find("freehd-hidden");
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->isVisible());
    fixture->grab("freehd_hidden_desktop.png");
}

// ---------------------------------------------------------------- detail

QJsonArray freeHdNumberNames(int from, int to) {
    // Both ends are included, so 71 to 170 gives 100 names. They are texts, as episode names need
    // not be numbers.
    QJsonArray names;
    for (int n = from; n <= to; ++n)
        names.append(QString::number(n));
    return names;
}

QJsonObject freeHdTitleJson(const char* slug, const QJsonArray& servers, bool episodesError = false) {
    // All titles share the same details, so the cases differ only in slug, servers and the episode
    // error. Only "hai-may-chu" gets a 4K alias; the others have an empty one, which is read as no
    // link.
    return {{"slug", slug},
            {"name", "Hành Giả Vân Tập"},
            {"originName", "云集行者"},
            {"year", 2023},
            {"country", "trung-quoc"},
            {"quality", "FHD"},
            {"language", "Vietsub"},
            {"totalEpisodes", 120},
            {"description", "Một hành trình hoạt hình đầy màu sắc qua những vùng đất xa xôi, nơi các hành giả "
                            "thử thách bản thân, kết bạn và đối đầu với những thế lực bí ẩn. Câu chuyện trải dài "
                            "qua nhiều mùa, mỗi tập là một chặng đường mới đầy bất ngờ."},
            {"genres", QJsonArray{"Tiên hiệp", "Hành động"}},
            {"servers", servers},
            {"episodesError", episodesError},
            {"app4k", std::string_view(slug) == "hai-may-chu" ? "hanh-gia" : ""}};
}

QJsonObject freeHdServerJson(const char* name, const QJsonValue& episodes) {
    // The episodes are either a count, where 120 yields the episodes 1 to 120, or a list of names
    // for servers that start elsewhere or use words.
    return {{"name", name}, {"episodes", episodes}};
}

QJsonArray freeHdDetailTitles() {
    return {
        // The title's own list is its first server's: 1 to 120.
        freeHdTitleJson("hai-may-chu", {freeHdServerJson("Vietsub #1", 120), freeHdServerJson("Ngắn", freeHdNumberNames(71, 170)),
                                    freeHdServerJson("Trăm", 100)}),
        freeHdTitleJson("tap-full", {freeHdServerJson("Vietsub #1", QJsonArray{"Full", "Trailer"})}),
        freeHdTitleJson("tap-01", {freeHdServerJson("Vietsub #1", QJsonArray{"01", "02"})}),
        freeHdTitleJson("mot-tap", {freeHdServerJson("Vietsub #1", 1)}),
        freeHdTitleJson("loi-tap", {}, true),
        freeHdTitleJson("may-chu-rong", {freeHdServerJson("Vietsub #1", 3), freeHdServerJson("Trống", 0)}),
    };
}

QStringList freeHdPillLabels(const QVariantList& pills) {
    QStringList labels;
    for (const QVariant& pill : pills)
        labels << pill.toMap()["label"].toString();
    return labels;
}

// Gives the first selected pill, or -1 when none is. A second selected pill would go unnoticed
// here.
int freeHdSelectedPill(const QVariantList& pills) {
    for (int i = 0; i < pills.size(); ++i) {
        if (pills[i].toMap()["selected"].toBool())
            return i;
    }
    return -1;
}

class FreeHdDetailTest : public kxtest::FreeHdPagesTest {
protected:
    void SetUp() override {
        FreeHdPagesTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Written after the base SetUp, which puts the sample catalogue in the same file, and
        // before any page is opened.
        writeTitles(freeHdDetailTitles());
        container = std::make_unique<kx::ProviderContainer>(overrides());
    }
    // The slug is set before opening, as it names the title to load. This waits for the title
    // itself, so tests of an unknown or hidden title set up the state on their own.
    void open(const QString& slug, kx::Router* router = nullptr) {
        state.setSlug(slug);
        state.open(*container, router);
        ASSERT_TRUE(shown());
    }
    bool shown() {
        return kxtest::runUntil([&] { return state.bodyView() == "title"; });
    }
    std::unique_ptr<kx::ProviderContainer> container;
    kx::FreeHdDetailState state;
};

TEST_F(FreeHdDetailTest, ATitleOpensOnTheRangeOfItsLatestEpisodeAndServerPicksMoveIt) {
    open("hai-may-chu");
    EXPECT_EQ(freeHdPillLabels(state.serverPills()), QStringList({"Vietsub #1", "Ngắn", "Trăm"}));
    EXPECT_EQ(freeHdSelectedPill(state.serverPills()), 0);
    // Ranges hold 50 episodes: 120 make two full ones and a last range of 20. The page opens on
    // the last because episode 120, the latest, is in it.
    EXPECT_EQ(freeHdPillLabels(state.rangePills()), QStringList({"1–50", "51–100", "101–120"}));
    EXPECT_EQ(freeHdSelectedPill(state.rangePills()), 2);
    const QVariantList cells = state.cells();
    ASSERT_EQ(cells.size(), 20);
    EXPECT_EQ(cells.first().toMap()["name"], "101");
    EXPECT_TRUE(cells.last().toMap()["current"].toBool());
    EXPECT_EQ(cells.last().toMap()["spoken"], "Tập 120");
    // Only one cell may carry the mark of the latest episode, so all are counted and not just the
    // last one looked at.
    int gold = 0;
    for (const QVariant& cell : cells)
        gold += cell.toMap()["current"].toBool() ? 1 : 0;
    EXPECT_EQ(gold, 1);
    EXPECT_EQ(state.playLabel(), "Xem tập mới nhất · Tập 120");
    EXPECT_EQ(state.fromLabel(), "Xem từ tập 1");
    EXPECT_TRUE(state.has4k());

    // A server holding the latest key elsewhere opens on that key's range...
    state.pickServer("Ngắn");
    // Ranges are cut by position in the server's list, not by episode number. This list starts at
    // 71, so its first fifty end at 120, and the latest episode is the last cell of the first
    // range.
    EXPECT_EQ(freeHdPillLabels(state.rangePills()), QStringList({"71–120", "121–170"}));
    EXPECT_EQ(freeHdSelectedPill(state.rangePills()), 0);
    // ...one without it on its last range.
    state.pickServer("Trăm");
    EXPECT_EQ(freeHdPillLabels(state.rangePills()), QStringList({"1–50", "51–100"}));
    EXPECT_EQ(freeHdSelectedPill(state.rangePills()), 1);
    // Episode 120 is not on this server, so no cell is marked, although the range opened is still
    // the last.
    EXPECT_FALSE(state.cells().last().toMap()["current"].toBool());
}

TEST_F(FreeHdDetailTest, AReloadKeepsThePicksAndAVanishedServerFallsBackToTheFirst) {
    open("hai-may-chu");
    // The second range, 51 to 100, is not the one the page would open by itself, so finding it
    // again after the reload proves the pick was kept.
    state.pickRange(1);
    state.retry();
    EXPECT_EQ(state.bodyView(), "skeleton");
    ASSERT_TRUE(shown());
    EXPECT_EQ(freeHdSelectedPill(state.rangePills()), 1);
    EXPECT_EQ(state.cells().first().toMap()["name"], "51");

    state.pickServer("Trăm");
    EXPECT_EQ(freeHdSelectedPill(state.rangePills()), 1);  // the range of the latest key again, here the last
    QJsonArray titles = freeHdDetailTitles();
    // The same title without the server "Trăm", which is the one picked at this moment.
    titles[0] = freeHdTitleJson("hai-may-chu", {freeHdServerJson("Vietsub #1", 120), freeHdServerJson("Ngắn", freeHdNumberNames(71, 170))});
    writeTitles(titles);
    state.retry();
    ASSERT_TRUE(shown());
    EXPECT_EQ(*state.serverInForce(), "Vietsub #1");
    EXPECT_EQ(freeHdSelectedPill(state.serverPills()), 0);
    // The range pick does not carry over to the server fallen back to: it opens on the range of
    // episode 120, the third, not on the second that was selected before.
    EXPECT_EQ(freeHdSelectedPill(state.rangePills()), 2);
}

TEST_F(FreeHdDetailTest, PlayingPassesOnlyTheServerThePersonPicked) {
    kx::Router& router = *container->read(kx::routerProvider);
    // The title's own address is placed first, so the player opens above it and pop() has
    // somewhere to return to.
    router.go("/hoat-hinh/hai-may-chu");
    open("hai-may-chu", &router);
    state.watchLatest();
    ASSERT_TRUE(kxtest::runUntil([&] { return router.location() != "/hoat-hinh/hai-may-chu"; }));
    // A server is in force here, but nobody picked it, so the address carries the episode alone.
    EXPECT_EQ(router.location(), "/hoat-hinh/hai-may-chu/xem?tap=120");
    ASSERT_TRUE(router.pop());
    ASSERT_TRUE(kxtest::runUntil([&] { return router.location() == "/hoat-hinh/hai-may-chu"; }));
    state.pickServer("Ngắn");
    state.watch("75");
    ASSERT_TRUE(kxtest::runUntil([&] { return router.location() != "/hoat-hinh/hai-may-chu"; }));
    // The location holds the server name percent-encoded, because of its Vietnamese letter, and is
    // decoded for the comparison. Episode 75 is on the picked server, whose name now goes along.
    EXPECT_EQ(QUrl::fromPercentEncoding(router.location().toUtf8()), "/hoat-hinh/hai-may-chu/xem?tap=75&may-chu=Ngắn");
}

TEST_F(FreeHdDetailTest, TheWatchFromButtonNamesTheFirstEpisode) {
    // A numbered name gets "tập" before it and keeps its leading zero. A word such as "Full" is
    // written in lower case without "tập". With a single episode the label is empty, since the
    // play button already starts that one.
    const std::pair<const char*, const char*> cases[] = {
        {"hai-may-chu", "Xem từ tập 1"}, {"tap-full", "Xem từ full"}, {"tap-01", "Xem từ tập 01"}, {"mot-tap", ""}};
    for (const auto& [slug, label] : cases) {
        // Each title gets a state of its own, destroyed at the end of the round while the
        // container is still there.
        kx::FreeHdDetailState page;
        page.setSlug(slug);
        page.open(*container, nullptr);
        ASSERT_TRUE(kxtest::runUntil([&] { return page.bodyView() == "title"; })) << slug;
        EXPECT_EQ(page.fromLabel(), label) << slug;
        EXPECT_FALSE(page.playLabel().isEmpty()) << slug;
    }
}

TEST_F(FreeHdDetailTest, EpisodeProblemsShowTheirMessages) {
    open("loi-tap");
    // The title page itself opens; only its episode part reports the error. With no episode to
    // play, the play label stays empty.
    EXPECT_EQ(state.episodesView(), "error");
    EXPECT_TRUE(state.playLabel().isEmpty());

    kx::FreeHdDetailState empty;
    empty.setSlug("may-chu-rong");
    empty.open(*container, nullptr);
    ASSERT_TRUE(kxtest::runUntil([&] { return empty.bodyView() == "title"; }));
    EXPECT_EQ(empty.episodesView(), "grid");
    // A server without episodes is empty, not failed, so the view differs from the error case
    // above.
    empty.pickServer("Trống");
    EXPECT_EQ(empty.episodesView(), "empty");
    EXPECT_TRUE(empty.cells().isEmpty());
    EXPECT_EQ(empty.playLabel(), "Xem tập mới nhất · Tập 3");  // the title's own list still plays
}

TEST_F(FreeHdDetailTest, AnUnknownTitleAndTheSectionSwitchedOff) {
    // The helper open() would wait in vain for a title here, so the steps are done one by one.
    state.setSlug("khong-co");
    state.open(*container, nullptr);
    ASSERT_TRUE(kxtest::runUntil([&] { return state.bodyView() == "error"; }));
    EXPECT_EQ(state.errorTexts().kind, "notFound");
    EXPECT_EQ(state.errorTexts().title, "Không tìm thấy phim");

    // Switching off replaces the data file, and the retry reads it. The same page moves from its
    // error to the hidden state without being opened again.
    switchSectionOff();
    state.retry();
    ASSERT_TRUE(kxtest::runUntil([&] { return state.bodyView() == "hidden"; }));
}

// ---------------------------------------------------------------- detail in a window

class FreeHdDetailViewTest : public kxtest::FreeHdPagesTest {
protected:
    void SetUp() override {
        FreeHdPagesTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        writeTitles(freeHdDetailTitles());
    }
    void TearDown() override {
        fixture.reset();
        scope.reset();
    }
    // The slug is given as a property at load time, so the screen has its title from the start and
    // loads no other first.
    void show(QSize size, const QString& slug = "hai-may-chu") {
        kx::applyAppFont();
        fixture.reset();
        scope.reset();
        scope = std::make_unique<kxtest::DeviceScope>(kx::DeviceKind::desktop, false, overrides());
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(QUrl("qrc:/Korvanta/features/free_hd/FreeHdDetailScreen.qml"), {{"slug", slug}}))
            << fixture->errors().toStdString();
        state = fixture->root()->property("detailState").value<kx::FreeHdDetailState*>();
        ASSERT_NE(state, nullptr);
    }
    bool titleShown() {
        // The layout is waited for only once the title is there. The comma discards the result of
        // that wait, so the function answers for the title alone.
        return kxtest::runUntil([&] { return state->bodyView() == "title"; }) && (kxtest::waitForLayout(&fixture->view()), true);
    }
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
    kx::FreeHdDetailState* state = nullptr;
};

TEST_F(FreeHdDetailViewTest, ThePosterStandsBesideFrom668AndTheGridHasTenColumnsAt1000) {
    // The content is the window less 32 on each side.
    for (const auto& [contentWidth, beside] : {std::pair{667, false}, std::pair{668, true}}) {
        // Adds the two margins of 32 back: windows of 731 and 732 give contents of 667 and 668,
        // one pixel on either side of the switch.
        show(QSize(contentWidth + 64, 800));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(titleShown());
        QQuickItem* top = fixture->find("freehd-detail-top");
        QQuickItem* info = fixture->find("freehd-detail-info");
        ASSERT_TRUE(top && info);
        EXPECT_DOUBLE_EQ(top->width(), contentWidth);
        EXPECT_EQ(top->property("beside").toBool(), beside) << contentWidth;
        // Beside the poster the text block starts at the top, with y at 0; below it, y is greater
        // than 0. This checks the real placement and not just the property.
        EXPECT_EQ(info->y() > 0, !beside) << contentWidth;
    }
    // A window of 1064 less the margins leaves 1000, for which the metrics test expects ten
    // columns.
    show(QSize(1064, 800));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(titleShown());
    QQuickItem* grid = fixture->find("freehd-episode-grid");
    ASSERT_TRUE(grid);
    EXPECT_DOUBLE_EQ(grid->width(), 1000);
    EXPECT_EQ(grid->property("columns").toInt(), 10);
}

TEST_F(FreeHdDetailViewTest, Screens) {
    show(QSize(390, 844));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(titleShown());
    QQuickItem* toggle = fixture->find("freehd-description-toggle");
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isVisible());  // the description needs more than 3 lines at 358 px
    EXPECT_TRUE(freeHdPicturesShown(*fixture));
    fixture->grab("freehd_detail_phone.png");

    show(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(titleShown());
    EXPECT_TRUE(freeHdPicturesShown(*fixture));
    fixture->grab("freehd_detail_desktop.png");

    // Scripted before the screen is opened, so its first load fails and the error picture is taken
    // without a title having been shown. It is used up by that one request.
    service->script("GET", "/api/v1/hoat-hinh/hai-may-chu", devservice::DevReply::error(500, "ERR", "Lỗi máy chủ"), 1);
    show(QSize(390, 844));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return state->bodyView() == "error"; }));
    QQuickItem* error = fixture->find("freehd-load-error");
    ASSERT_TRUE(error);
    fixture->grab("freehd_detail_error_phone.png");
}

}  // namespace
