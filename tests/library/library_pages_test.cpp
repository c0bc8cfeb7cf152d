// The favourites and history pages on phone and desktop against the stand-in service:
// titles and the sort menu, removal with undo and its failures, the day list, paging,
// clearing after the question, and the sidebar opening both pages.
#include "../catalog/catalog_service_fixture.h"
#include "../router/session_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/network/api_client.h"
#include "device_scope.h"
#include "services/session/session_controller.h"
#include "features/library/history_controller.h"
#include "features/library/history_edit_supported.h"
#include "features/library/library_logic.h"
#include "features/library/library_view_values.h"
#include "features/library/tv_history_lines.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "reader_tree.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"
#include "ui/snack_bar_messenger.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>

namespace {

using devservice::DevReply;

// The removal of one entry goes to this path with "/" and the film's id added, and clearing goes
// to the path itself.
const QString pagesHistoryPath = QStringLiteral("/api/v1/history");
const QString pagesFavoritesPath = QStringLiteral("/api/v1/favorites");

// A history page of entries "<id>-e<n>" watched a minute apart, newest first.
DevReply pagesHistoryAnswer(const QStringList& movieIds) {
    QJsonArray items;
    // Starts a minute back, so that the entries lie in the past, and goes one more minute back for
    // each.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-60);
    // The episode's number is its place in the list, so a film may be given twice: {"a", "x", "b",
    // "x"} yields x-e2 and x-e4, two entries of one film.
    for (int i = 0; i < movieIds.size(); ++i) {
        const QString& id = movieIds[i];
        items.append(QJsonObject{
            {"movie", QJsonObject{{"id", id}, {"alias", id + "-alias"}, {"title", "Phim " + id}}},
            {"episode", QJsonObject{{"id", QStringLiteral("%1-e%2").arg(id).arg(i + 1)}, {"title", QString::number(i + 1)}}},
            {"positionSec", 60},
            {"durationSec", 1500},
            {"watchedAt", start.addSecs(-60 * i).toString(Qt::ISODate)}});
    }
    // A scripted answer says page 1 whatever page was asked. What counts is the number of entries
    // against the limit: fewer than 20 end the list, and 20 let the page ask for more.
    return DevReply::json(QJsonObject{{"items", items}, {"page", 1}, {"limit", 20}});
}

// The ids run from p0 to p<count - 1>; a count of 20 fills one page exactly.
QStringList pagesFilled(int count) {
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QStringLiteral("p%1").arg(i));
    return ids;
}

// Favourites of the given ids; without watch information unless `watched`.
DevReply pagesFavoritesAnswer(const QStringList& movieIds, bool watched) {
    QJsonArray items;
    // The first is one day old and each further one a day older, so the answer is already newest
    // first.
    for (int i = 0; i < movieIds.size(); ++i) {
        QJsonObject item{{"id", movieIds[i]},
                         {"alias", movieIds[i] + "-alias"},
                         {"title", "Phim " + movieIds[i]},
                         {"addedAt", QDateTime::currentDateTimeUtc().addDays(-i - 1).toString(Qt::ISODate)}};
        // The first film gets 0. The key is there all the same, and it is the key that makes this
        // watch information.
        if (watched)
            item.insert("newEpisodes", i);
        items.append(item);
    }
    return DevReply::json(QJsonObject{{"items", items}});
}

// Runs the real pages against a local service. A test scripts the answers it needs before open(),
// because the page asks for its list when it is shown, then waits with waitForBody(). From there
// it acts through the page's state object or by clicks and keys, and checks the state, the items
// drawn and the requests the service has received.
class LibraryPagesTest : public kxtest::CatalogServiceTest {
protected:
    // The window goes first, because its page works on the scope's container. The scope goes next,
    // because its overrides hold the client and the database that the base class takes down last.
    void TearDown() override {
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    // Signs in, sets up the providers, loads the app frame and goes to the location. With an empty
    // location it stops after loading, for tests that make their own way to a page.
    void open(kx::DeviceKind kind, QSize size, const QString& location) {
        signIn();
        kx::applyAppFont();
        // Made before the frame is loaded, since the frame and the router() helper below work from
        // this container.
        scope = std::make_unique<kxtest::DeviceScope>(
            kind, false,
            std::vector<kx::Override>{
                kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db),
                routertest::sessionStartingAs(routertest::signedInUser()),
                kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(kx::ConfigFeatures{}))});
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        // A failed assertion leaves this helper but not the test that called it, so the tests go
        // on to assert what they wait for.
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "LibraryAppFrame.qml"))) << fixture->errors().toStdString();
        if (!location.isEmpty()) {
            router().go(location);
            // The page is built some time after the router has moved. Waiting for its state lets
            // text() and call() be used straight after.
            ASSERT_TRUE(kxtest::runUntil([&] { return state() != nullptr; })) << location.toStdString();
        }
    }

    kx::Router& router() { return *scope->container().read(kx::routerProvider); }
    // The state of the page the router shows.
    QObject* state() const {
        // The location decides which page is looked for: history under its own path, favourites
        // for anything else. Where the item is not found the result is null, so state() must be
        // checked after going elsewhere.
        const bool history = scope->container().read(kx::routerProvider)->location().startsWith("/lich-su-xem");
        QQuickItem* item = fixture->find(history ? "history-screen" : "favorites-screen");
        return item ? item->property(history ? "historyState" : "favoritesState").value<QObject*>() : nullptr;
    }
    // Needs a page that is there; waitForBody() comes first in the tests.
    QString text(const char* property) const { return state()->property(property).toString(); }
    bool waitForBody(const QString& view) {
        // Checks the state before reading it, as the page may not exist yet. Ten seconds leave
        // room for a slow machine.
        return kxtest::runUntil([&] { return state() && text("bodyView") == view; }, 10000);
    }
    // Calls the method by its name, as text. A misspelt name still compiles and shows up as a
    // warning at run time and a call that does nothing.
    void call(const char* method, const QString& argument) {
        QMetaObject::invokeMethod(state(), method, Q_ARG(QString, argument));
    }
    void call(const char* method) { QMetaObject::invokeMethod(state(), method); }
    kx::SnackBarMessenger* snacks() const { return qobject_cast<kx::SnackBarMessenger*>(fixture->find("kx-snack-host")); }
    bool visible(const QString& name) const {
        QQuickItem* item = fixture->find(name);
        // An item that does not exist counts as not visible, so a false result does not tell a
        // hidden item from a missing one.
        return item && item->isVisible();
    }
    // The visible items of that name anywhere in the window, in tree order.
    QList<QQuickItem*> shown(const QString& name) const {
        QList<QQuickItem*> found;
        // Starts at the window's content item, so that what lies over the page is searched along
        // with the page.
        QList<QQuickItem*> pending{fixture->view().contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            // A hidden item is dropped with everything below it, as its children cannot be visible
            // either.
            if (!item->isVisible())
                continue;
            if (item->objectName() == name)
                found.append(item);
            // Children join the end of the queue, so the walk goes level by level, and siblings
            // come out in their order. Tests rely on that when they take the first row or option.
            pending += item->childItems();
        }
        return found;
    }
    // The order of the state's cells, which is the order after sorting and without the films
    // removed.
    QStringList cellIds() const {
        QStringList ids;
        for (const QVariant& cell : state()->property("cells").toList())
            ids.append(cell.value<kx::LibraryFavoriteCell>().movieId);
        return ids;
    }
    QStringList cellTitles() const {
        QStringList titles;
        for (const QVariant& cell : state()->property("cells").toList())
            titles.append(cell.value<kx::LibraryFavoriteCell>().title);
        return titles;
    }
    QStringList rowIds() const {
        QStringList ids;
        // The lines mix day headers with entries. Headers are passed over, so the size of the
        // result is the number of entries, and a film with two entries appears twice.
        for (const QVariant& line : state()->property("lines").toList()) {
            const QVariantMap map = line.toMap();
            if (map.value("kind") == "row")
                ids.append(map.value("row").value<kx::LibraryHistoryRow>().movieId);
        }
        return ids;
    }
    QStringList sortLabels() const {
        QStringList labels;
        for (const QVariant& choice : state()->property("sortChoices").toList())
            labels.append(choice.value<kx::LibrarySortChoice>().label);
        return labels;
    }
    // Counts by method, because one path takes several: the favourites' path gets GET for the list
    // and POST for an undo.
    qsizetype requests(const QByteArray& method, const QString& path) const {
        qsizetype count = 0;
        for (const devservice::DevRequest& request : service->requestsTo(path))
            count += request.method == method;
        return count;
    }
    bool snackReads(const QString& expected) {
        // Some bars come only after the service has answered, so the text is waited for and not
        // read at once.
        return kxtest::runUntil([&] { return snacks()->showing() && snacks()->text() == expected; }, 10000);
    }

    // Declared before the fixture, so that destruction in reverse order also ends the window
    // first.
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(LibraryPagesTest, OneFavouriteHasNoSortAndCountsInTheTitle) {
    service->script("GET", pagesFavoritesPath, pagesFavoritesAnswer({"a"}, false));
    open(kx::DeviceKind::phone, QSize(600, 900), "/yeu-thich");
    ASSERT_TRUE(waitForBody("list"));
    fixture->settle();
    EXPECT_EQ(text("title"), "Yêu thích · 1");
    EXPECT_EQ(fixture->find("kx-top-bar-title")->property("text").toString(), "Yêu thích · 1");
    // There is nothing to sort with one film, so the button is hidden, although the state still
    // knows its orders.
    EXPECT_FALSE(visible("favorites-sort"));
    EXPECT_EQ(sortLabels(), QStringList({"Mới thêm", "Tên A–Z"})) << "no new episodes without watch information";
    // Here 0 leads to the most recent first. In the next test, with watch information, the same
    // call gives the new-episodes order.
    QMetaObject::invokeMethod(state(), "chooseSort", Q_ARG(int, 0));
    EXPECT_EQ(text("sortLabel"), "Mới thêm");
    // Without watch information the line tells when the film was added.
    EXPECT_TRUE(fixture->find("favorite-cell-meta")->property("text").toString().startsWith("Thêm "));
    EXPECT_EQ(kxtest::attached(fixture->find("favorite-cell-remove"), "Accessible.name").toString(),
              "Bỏ yêu thích Phim a");
    EXPECT_EQ(kxtest::attached(fixture->find("favorite-cell-poster"), "Accessible.name").toString(), "Phim a");
    // The title is read once, as the poster, and the line under it as the poster's description.
    EXPECT_TRUE(kxtest::attached(fixture->find("favorite-cell-poster"), "Accessible.description").toString().startsWith("Thêm "));
    EXPECT_TRUE(kxtest::attached(fixture->find("favorite-cell-title"), "Accessible.ignored").toBool());

    // Opened directly: nothing to pop, so back goes to the account page.
    call("back");
    EXPECT_EQ(router().location(), "/tai-khoan");
}

TEST_F(LibraryPagesTest, ChosenOrderFallsBackWhenWatchInformationGoes) {
    // The counts are c 0, a 1 and b 2. New episodes first gives b, a, c; by title it is a, b, c;
    // as added it is c, a, b. No two orders agree, so a wrong one cannot pass.
    service->script("GET", pagesFavoritesPath, pagesFavoritesAnswer({"c", "a", "b"}, true));
    open(kx::DeviceKind::desktop, QSize(1280, 800), "/yeu-thich");
    ASSERT_TRUE(waitForBody("list"));
    fixture->settle();
    EXPECT_EQ(text("title"), "Yêu thích · 3");
    EXPECT_TRUE(visible("favorites-sort"));
    EXPECT_EQ(sortLabels(), QStringList({"Có tập mới", "Mới thêm", "Tên A–Z"}));
    EXPECT_EQ(text("sortLabel"), "Có tập mới");
    QQuickItem* page = fixture->find("favorites-page");
    EXPECT_LE(page->width(), 1280);
    // Twice the left margin plus the width fills the parent when both margins are equal.
    EXPECT_EQ(page->x() * 2 + page->width(), page->parentItem()->width()) << "centred";

    kxtest::clickItem(&fixture->view(), fixture->find("favorites-sort"));
    // The options exist on screen only once the list has opened, so the click has to wait for
    // them.
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("favorites-sort-option-2").isEmpty(); }));
    fixture->grab("favorites_desktop_sort_menu.png");
    kxtest::clickItem(&fixture->view(), shown("favorites-sort-option-2").first());
    EXPECT_EQ(cellIds(), QStringList({"a", "b", "c"}));
    // Makes the new-episodes order an explicit choice, so the reload below has a chosen order to
    // take away.
    QMetaObject::invokeMethod(state(), "chooseSort", Q_ARG(int, 0));
    EXPECT_EQ(text("sortLabel"), "Có tập mới");

    // A pull loads the list again; the new one carries no watch information.
    service->clearScripts();
    // The first script has no limit on its uses, so it was cleared to let this one answer.
    service->script("GET", pagesFavoritesPath, pagesFavoritesAnswer({"c", "a", "b"}, false));
    // Counted before the pull; afterwards exactly one more request is allowed.
    const qsizetype asked = requests("GET", pagesFavoritesPath);
    call("refresh");
    // The flag must be set within the call itself, as no event has been handled in between.
    EXPECT_TRUE(state()->property("refreshing").toBool());
    ASSERT_TRUE(kxtest::runUntil([&] { return !state()->property("refreshing").toBool(); }));
    EXPECT_EQ(requests("GET", pagesFavoritesPath), asked + 1);
    // The chosen order is no longer on offer, so the page shows the most recent first, which is
    // the service's order.
    EXPECT_EQ(text("sortLabel"), "Mới thêm");
    EXPECT_EQ(sortLabels(), QStringList({"Mới thêm", "Tên A–Z"}));
    EXPECT_EQ(cellIds(), QStringList({"c", "a", "b"})) << "newest first";
}

// The order's list as a keyboard and screen reader user meets it on phone: a dialog
// named "Sắp xếp" takes the focus onto the shown order, which it marks checked; the
// arrows and Tab stay among the orders; Return or Space picks one; Escape closes only
// the list and gives the focus back to the button.
TEST_F(LibraryPagesTest, SortListKeepsTheKeysAndMarksTheShownOrder) {
    service->script("GET", pagesFavoritesPath, pagesFavoritesAnswer({"c", "a", "b"}, true));
    open(kx::DeviceKind::phone, QSize(480, 844), "/yeu-thich");
    // Keys and focus need an active window, so this comes before anything that reads the focus.
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    ASSERT_TRUE(waitForBody("list"));
    fixture->settle();
    // Asks the window afresh at each call, since the focus moves between the steps.
    const auto focused = [&] { return fixture->view().activeFocusItem(); };
    const auto focusName = [&] { return focused() ? focused()->objectName() : QString(); };
    // Either sign will do: the list counts as closed when both the menu and its first option are
    // gone.
    const auto menuShown = [&] { return kxtest::visibleInWindow(fixture->view(), "favorites-sort-menu") != nullptr
                                        || !shown("favorites-sort-option-0").isEmpty(); };
    QQuickItem* button = fixture->find("favorites-sort");
    ASSERT_TRUE(button);

    struct Step {
        int key;
        QString focus;  // where the focus is after the key
    };
    // The focus arrives as if by Tab, the way a keyboard user would reach the button.
    button->forceActiveFocus(Qt::TabFocusReason);
    kxtest::pressKey(&fixture->view(), Qt::Key_Space);
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "favorites-sort-option-0"; })) << focusName().toStdString();
    fixture->settle();

    // One dialog, named, over the page; the shown order is checked, the others not.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture->view());
    QList<QAccessibleInterface*> dialogs;
    // A dialog node with neither a name nor children has nothing to read, so it is not counted.
    for (QAccessibleInterface* node : kxtest::readableWithRole(window, QAccessible::Dialog)) {
        if (!node->text(QAccessible::Name).isEmpty() || node->childCount() > 0)
            dialogs << node;
    }
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0]->text(QAccessible::Name), "Sắp xếp");
    const QStringList labels{"Có tập mới", "Mới thêm", "Tên A–Z"};
    for (int i = 0; i < labels.size(); ++i) {
        // value(0) gives null for an empty list, so a missing option fails the assertion below
        // with its number instead of ending the run.
        QAccessibleInterface* option =
            QAccessible::queryAccessibleInterface(shown(QStringLiteral("favorites-sort-option-%1").arg(i)).value(0));
        ASSERT_TRUE(option) << i;
        EXPECT_EQ(option->text(QAccessible::Name), labels[i]);
        EXPECT_TRUE(option->state().checkable) << i;
        // The field is a single bit; the cast gives a bool to compare. Option 0 is the
        // new-episodes order, in force because the films carry counts and nothing was chosen.
        EXPECT_EQ(bool(option->state().checked), i == 0) << i;
    }

    // The keys go round the orders and never reach the cards behind.
    for (const Step& step : {Step{Qt::Key_Down, "favorites-sort-option-1"}, Step{Qt::Key_Down, "favorites-sort-option-2"},
                             Step{Qt::Key_Down, "favorites-sort-option-2"}, Step{Qt::Key_Up, "favorites-sort-option-1"},
                             Step{Qt::Key_Tab, "favorites-sort-option-2"}, Step{Qt::Key_Tab, "favorites-sort-option-0"}}) {
        // The arrows stop at the end, where Down on option 2 stays on 2, while Tab goes round from
        // 2 to 0. The trace names the key of a failed step.
        SCOPED_TRACE(step.key);
        kxtest::pressKey(&fixture->view(), step.key);
        fixture->settle();
        EXPECT_EQ(focusName(), step.focus);
    }

    // Escape closes the list only.
    kxtest::pressKey(&fixture->view(), Qt::Key_Escape);
    ASSERT_TRUE(kxtest::runUntil([&] { return !menuShown(); }));
    fixture->settle();
    // The location and the count of backs show that Escape was used up by the list and did not
    // also leave the page.
    EXPECT_EQ(router().location(), "/yeu-thich");
    EXPECT_EQ(fixture->root()->property("backs").toInt(), 0);
    EXPECT_EQ(focused(), button);

    // Return on the button opens the list again and picks the focused order there; the
    // list then opens on the new order.
    kxtest::pressKey(&fixture->view(), Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "favorites-sort-option-0"; }));
    // The list opened on option 0, so two steps down reach option 2, the order by title.
    kxtest::pressKey(&fixture->view(), Qt::Key_Down);
    kxtest::pressKey(&fixture->view(), Qt::Key_Down);
    kxtest::pressKey(&fixture->view(), Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return !menuShown(); }));
    fixture->settle();
    EXPECT_EQ(text("sortLabel"), "Tên A–Z");
    EXPECT_EQ(cellIds(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(focused(), button);
    kxtest::pressKey(&fixture->view(), Qt::Key_Space);
    // The list now opens on the order in force, not on its first option.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "favorites-sort-option-2"; })) << focusName().toStdString();
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(focused())->state().checked);
    kxtest::pressKey(&fixture->view(), Qt::Key_Escape);
    ASSERT_TRUE(kxtest::runUntil([&] { return !menuShown(); }));
    EXPECT_EQ(router().location(), "/yeu-thich");
}

TEST_F(LibraryPagesTest, QuickRemovalsOfferUndoForTheLastOnly) {
    // No script here: the service answers from its own sample list, so ids and titles are read
    // from the page below.
    open(kx::DeviceKind::desktop, QSize(1280, 800), "/yeu-thich");
    ASSERT_TRUE(waitForBody("list"));
    const QStringList start = cellIds();
    const QStringList titles = cellTitles();
    // Two films are removed, and one must remain to show that the others are left alone.
    ASSERT_GE(start.size(), 3);

    call("remove", start[0]);
    ASSERT_TRUE(snackReads("Đã bỏ yêu thích " + titles[0]));
    EXPECT_EQ(snacks()->actionLabel(), "Hoàn tác");
    // Its bar takes the place of the first one, and with it goes the chance to undo the first
    // removal.
    call("remove", start[1]);
    ASSERT_TRUE(snackReads("Đã bỏ yêu thích " + titles[1]));
    EXPECT_EQ(cellIds(), start.mid(2));
    // Both requests have gone out while the bar still offers the undo. A favourite is removed at
    // once and the undo adds it again, whereas history holds its request back.
    EXPECT_EQ(requests("DELETE", pagesFavoritesPath + "/" + start[0]), 1);
    EXPECT_EQ(requests("DELETE", pagesFavoritesPath + "/" + start[1]), 1);
    fixture->settle();
    fixture->grab("favorites_desktop_undo.png");

    snacks()->pressAction();
    ASSERT_TRUE(kxtest::runUntil([&] { return cellIds().contains(start[1]); }));
    const QList<devservice::DevRequest> adds = service->requestsTo(pagesFavoritesPath);
    ASSERT_EQ(requests("POST", pagesFavoritesPath), 1);
    // The last request to this path must be the undo, and its body must name the second film.
    EXPECT_EQ(QJsonDocument::fromJson(adds.last().body).object().value("movieId").toString(), start[1]);
    EXPECT_EQ(cellIds(), start.mid(1)) << "back at its place; the first one stays removed";

    // Failures: the removal puts the cell back, the undo leaves it out.
    service->script("DELETE", pagesFavoritesPath + "/" + start[1], DevReply::error(500, "ERR", "Lỗi"), 1);
    call("remove", start[1]);
    ASSERT_TRUE(snackReads("Không bỏ yêu thích được. Thử lại sau."));
    EXPECT_EQ(cellIds(), start.mid(1));
    // A removal that succeeds, so that there is an undo to fail below.
    call("remove", start[1]);
    ASSERT_TRUE(snackReads("Đã bỏ yêu thích " + titles[1]));
    service->script("POST", pagesFavoritesPath, DevReply::error(500, "ERR", "Lỗi"), 1);
    snacks()->pressAction();
    ASSERT_TRUE(snackReads("Không hoàn tác được. Thử lại sau."));
    // The service still has the film removed, so the page must not show it again.
    EXPECT_FALSE(cellIds().contains(start[1]));
}

TEST_F(LibraryPagesTest, FavouritesStatesOnPhone) {
    DevReply slow = pagesFavoritesAnswer({}, false);
    // Long enough for the page to settle on a loaded machine while the answer waits.
    slow.delayMs = 4000;
    service->script("GET", pagesFavoritesPath, slow);
    open(kx::DeviceKind::phone, QSize(600, 900), "/yeu-thich");
    ASSERT_TRUE(waitForBody("loading"));
    fixture->settle();
    // The count is unknown until the answer is there; an empty answer then reads "· 0".
    EXPECT_EQ(text("title"), "Yêu thích");
    EXPECT_TRUE(visible("favorites-grid"));
    fixture->grab("favorites_phone_loading.png");

    ASSERT_TRUE(waitForBody("empty"));
    fixture->settle();
    EXPECT_EQ(text("title"), "Yêu thích · 0");
    EXPECT_TRUE(visible("favorites-empty"));
    fixture->grab("favorites_phone_empty.png");

    service->clearScripts();
    // Without a limit, a repeated request would fail as well, so the error stays on screen.
    service->script("GET", pagesFavoritesPath, DevReply::error(500, "ERR", "Máy chủ bận."));
    call("retry");
    ASSERT_TRUE(waitForBody("error"));
    fixture->settle();
    EXPECT_TRUE(visible("library-error"));
    // The panel passes on the service's message.
    EXPECT_EQ(fixture->find("library-error")->property("message").toString(), "Máy chủ bận.");
    fixture->grab("favorites_phone_error.png");
}

TEST_F(LibraryPagesTest, FavouritesWithSampleDataOnPhone) {
    open(kx::DeviceKind::phone, QSize(600, 900), "/yeu-thich");
    ASSERT_TRUE(waitForBody("list"));
    fixture->settle();
    const QList<QQuickItem*> cells = shown("favorite-cell");
    ASSERT_GE(cells.size(), 3);
    // The first and third cells at the same height share one row.
    EXPECT_EQ(cells[0]->y(), cells[2]->y()) << "three columns";
    fixture->grab("favorites_phone.png");
    kxtest::clickItem(&fixture->view(), shown("favorite-cell-poster").first());
    EXPECT_TRUE(kxtest::runUntil([&] { return router().location().startsWith("/phim/"); }));
}

TEST_F(LibraryPagesTest, HistoryUndoWithinTheWindowSendsNothing) {
    // x stands at the second and fourth place, so one removal takes out two entries that are not
    // neighbours.
    service->script("GET", pagesHistoryPath, pagesHistoryAnswer({"a", "x", "b", "x"}));
    open(kx::DeviceKind::desktop, QSize(1280, 800), "/lich-su-xem");
    ASSERT_TRUE(waitForBody("list"));
    fixture->settle();
    // The window is 1280 wide, so the page keeps to its own width instead of filling it.
    EXPECT_EQ(fixture->find("history-page")->width(), 960);
    EXPECT_TRUE(visible("history-clear"));
    EXPECT_EQ(shown("history-row-remove").size(), 4);

    call("remove", "x");
    ASSERT_TRUE(snackReads("Đã xóa khỏi lịch sử"));
    EXPECT_EQ(snacks()->actionLabel(), "Hoàn tác");
    EXPECT_EQ(rowIds(), QStringList({"a", "b"}));
    fixture->settle();
    fixture->grab("history_desktop_undo.png");
    snacks()->pressAction();
    // Read straight after the press: both entries are back at their old places without waiting for
    // the service.
    EXPECT_EQ(rowIds(), QStringList({"a", "x", "b", "x"}));
    // The condition is never met, so this simply lets 300 ms pass, time for a request that should
    // not come.
    kxtest::runUntil([] { return false; }, 300);
    EXPECT_EQ(requests("DELETE", pagesHistoryPath + "/x"), 0);

    // A then B: A's snack bar is replaced, so A goes at once; B waits.
    call("remove", "a");
    // Replacing a bar closes the undo window of the removal before it. That removal is sent, while
    // this one starts its own wait.
    call("remove", "b");
    ASSERT_TRUE(kxtest::runUntil([&] { return requests("DELETE", pagesHistoryPath + "/a") == 1; }));
    EXPECT_EQ(requests("DELETE", pagesHistoryPath + "/b"), 0);
    // Both films are out of the list, whether their request has gone or not.
    EXPECT_EQ(rowIds(), QStringList({"x", "x"}));
}

TEST_F(LibraryPagesTest, HistoryRemovalIsSentOnceAfterFiveSecondsEvenFromAnotherPage) {
    service->script("GET", pagesHistoryPath, pagesHistoryAnswer({"a", "x"}));
    open(kx::DeviceKind::desktop, QSize(1280, 800), "");
    router().go("/");
    // Pushed on top of the home page, so that going back has a page to return to.
    router().push("/lich-su-xem");
    ASSERT_TRUE(waitForBody("list"));
    // Taken before the call, so the time measured below cannot come out shorter than the wait
    // itself.
    const QDateTime removedAt = QDateTime::currentDateTimeUtc();
    call("remove", "x");
    ASSERT_TRUE(snackReads("Đã xóa khỏi lịch sử"));
    call("back");  // something to pop: the page before
    EXPECT_EQ(router().location(), "/");
    // One second is well inside the five, so a request sent because the page closed would show
    // here.
    kxtest::runUntil([] { return false; }, 1000);
    EXPECT_EQ(requests("DELETE", pagesHistoryPath + "/x"), 0) << "leaving the page sends nothing yet";
    ASSERT_TRUE(kxtest::runUntil([&] { return requests("DELETE", pagesHistoryPath + "/x") == 1; }, 20000));
    // A coarse timer may end up to 5 % early.
    EXPECT_GE(removedAt.msecsTo(QDateTime::currentDateTimeUtc()), 4700) << "sent when the five seconds ran out";
    EXPECT_FALSE(snacks()->showing());
    // Time for a second request, which would show that both the timer and the closing bar send
    // one.
    kxtest::runUntil([] { return false; }, 500);
    EXPECT_EQ(requests("DELETE", pagesHistoryPath + "/x"), 1);
}

TEST_F(LibraryPagesTest, HistoryRemovalFailuresAndAnUnsupportedService) {
    service->script("GET", pagesHistoryPath, pagesHistoryAnswer({"a", "x", "b"}));
    open(kx::DeviceKind::phone, QSize(600, 900), "/lich-su-xem");
    ASSERT_TRUE(waitForBody("list"));

    service->script("DELETE", pagesHistoryPath + "/x", DevReply::error(500, "ERR", "Lỗi"), 1);
    call("remove", "x");
    ASSERT_TRUE(snackReads("Đã xóa khỏi lịch sử"));
    // Closing the bar ends the undo window early, so the request goes out now and the test need
    // not wait five seconds.
    snacks()->dismiss();
    ASSERT_TRUE(snackReads("Không xóa được. Thử lại sau."));
    EXPECT_EQ(rowIds(), QStringList({"a", "x", "b"}));
    // A 500 may pass, so removing stays possible.
    EXPECT_TRUE(state()->property("editSupported").toBool());

    // A 405 says that the service does not know the operation, which no later try will change.
    service->script("DELETE", pagesHistoryPath + "/x", DevReply::error(405, "NOT_ALLOWED", "Không hỗ trợ"), 1);
    call("remove", "x");
    ASSERT_TRUE(snackReads("Đã xóa khỏi lịch sử"));
    snacks()->dismiss();
    ASSERT_TRUE(snackReads("Máy chủ chưa hỗ trợ xóa lịch sử."));
    // The entry is restored as after any failure; what goes is the means to remove.
    EXPECT_EQ(rowIds(), QStringList({"a", "x", "b"}));
    fixture->settle();
    EXPECT_FALSE(state()->property("clearShown").toBool());
    EXPECT_FALSE(visible("history-clear"));
    EXPECT_TRUE(shown("history-row-remove").isEmpty());
    // The rows stay, without their buttons.
    EXPECT_EQ(shown("history-row").size(), 3);
}

TEST_F(LibraryPagesTest, ClearingAsksFirst) {
    service->script("GET", pagesHistoryPath, pagesHistoryAnswer({"a", "b"}));
    open(kx::DeviceKind::desktop, QSize(1280, 800), "/lich-su-xem");
    ASSERT_TRUE(waitForBody("list"));
    fixture->settle();

    kxtest::clickItem(&fixture->view(), fixture->find("history-clear"));
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("kx-confirm-dialog").isEmpty(); }));
    fixture->settle();
    EXPECT_EQ(shown("kx-confirm-title").first()->property("text").toString(), "Xóa toàn bộ lịch sử xem?");
    EXPECT_EQ(shown("kx-confirm-message").first()->property("text").toString(),
              "Vị trí xem dở của mọi phim cũng bị xóa, mục \"Xem tiếp\" sẽ trống. Không hoàn tác được.");
    // Cancelling must leave both the service and the list untouched.
    kxtest::clickItem(&fixture->view(), shown("kx-cancel-button").first());
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("kx-confirm-dialog").isEmpty(); }));
    // Waits a little, since a request sent in spite of the cancelling would arrive late.
    kxtest::runUntil([] { return false; }, 300);
    EXPECT_EQ(requests("DELETE", pagesHistoryPath), 0);
    EXPECT_EQ(rowIds(), QStringList({"a", "b"}));

    kxtest::clickItem(&fixture->view(), fixture->find("history-clear"));
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("kx-confirm-button").isEmpty(); }));
    fixture->settle();
    kxtest::clickItem(&fixture->view(), shown("kx-confirm-button").first());
    ASSERT_TRUE(snackReads("Đã xóa lịch sử xem"));
    // One request for the whole list, still the first after the cancelled try.
    EXPECT_EQ(requests("DELETE", pagesHistoryPath), 1);
    EXPECT_EQ(text("bodyView"), "empty");
    fixture->settle();
    EXPECT_TRUE(visible("history-empty"));
    // An empty list has nothing left to clear.
    EXPECT_FALSE(visible("history-clear"));
    fixture->grab("history_desktop_empty.png");
}

TEST_F(LibraryPagesTest, HistoryWithoutClearWhileLoadingOrFailed) {
    DevReply slow = pagesHistoryAnswer({"a"});
    // Long enough for the page to settle on a loaded machine while the answer waits.
    slow.delayMs = 4000;
    service->script("GET", pagesHistoryPath, slow);
    open(kx::DeviceKind::phone, QSize(600, 900), "/lich-su-xem");
    ASSERT_TRUE(waitForBody("loading"));
    fixture->settle();
    // No entries are known yet, so clearing is not offered.
    EXPECT_FALSE(visible("history-clear"));
    EXPECT_TRUE(visible("history-loading"));
    fixture->grab("history_phone_loading.png");
    ASSERT_TRUE(waitForBody("list"));

    service->clearScripts();
    service->script("GET", pagesHistoryPath, DevReply::error(500, "ERR", "Máy chủ bận."));
    // Called on a list that has loaded, retry asks again, and the failure takes the list's place.
    call("retry");
    ASSERT_TRUE(waitForBody("error"));
    fixture->settle();
    EXPECT_FALSE(state()->property("clearShown").toBool());
    EXPECT_FALSE(visible("history-clear"));
    fixture->grab("history_phone_error.png");
}

TEST_F(LibraryPagesTest, SampleHistoryPagesByScrollingAndOpensEpisodes) {
    open(kx::DeviceKind::phone, QSize(600, 900), "/lich-su-xem");
    ASSERT_TRUE(waitForBody("list"));
    fixture->settle();
    // The sample history covers more than one day, so several labels must be on screen.
    EXPECT_GE(shown("history-day-label").size(), 2);
    EXPECT_TRUE(kxtest::attached(shown("history-row").first(), "Accessible.name").toString().startsWith("Xem tiếp "));
    // Each row reads its time left (or that it was watched to the end) after its name.
    for (QQuickItem* row : shown("history-row")) {
        const QString told = kxtest::attached(row, "Accessible.description").toString();
        EXPECT_TRUE(told.startsWith("Còn ") || told.startsWith("Đã xem hết")) << told.toStdString();
    }
    fixture->grab("history_phone.png");

    auto* scroll = qobject_cast<QQuickItem*>(fixture->find("history-scroll"));
    ASSERT_TRUE(scroll);
    // The content's height less the visible height is the lowest scroll position, where the next
    // page is asked for.
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
    // 20 entries of the first page and 7 of the second.
    ASSERT_TRUE(kxtest::runUntil([&] { return rowIds().size() == 27; }));
    EXPECT_EQ(service->requestsTo(pagesHistoryPath).last().query.queryItemValue("page"), "2");
    fixture->settle();
    const qsizetype asked = requests("GET", pagesHistoryPath);
    // Reaching the end again asks nothing: 7 entries are fewer than a full page of 20, so the list
    // is known to be complete.
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
    kxtest::runUntil([] { return false; }, 300);
    EXPECT_EQ(requests("GET", pagesHistoryPath), asked) << "the short last page asks nothing more";

    // Back at the top, the first row is on screen and can be clicked.
    scroll->setProperty("contentY", 0);
    fixture->settle();
    // Read from the controller, because the sample entries are not spelled out here.
    const kx::HistoryItem first = scope->container().read(kx::historyControllerProvider).value().items.first();
    kxtest::clickItem(&fixture->view(), shown("history-row").first());
    ASSERT_TRUE(kxtest::runUntil([&] { return router().location().startsWith("/xem"); }));
    // The address takes the film's alias and the episode's id.
    EXPECT_EQ(router().location(), "/xem?phim=" + first.movie.alias + "&tap=" + first.episode.id);
}

TEST_F(LibraryPagesTest, ShortFirstPageAsksNothingMoreAndTheEndLineRetries) {
    // Exactly 20 entries fill the page, so the list must expect another one.
    service->script("GET", pagesHistoryPath, pagesHistoryAnswer(pagesFilled(20)));
    open(kx::DeviceKind::desktop, QSize(1280, 800), "/lich-su-xem");
    ASSERT_TRUE(waitForBody("list"));
    const qsizetype asked = requests("GET", pagesHistoryPath);
    service->clearScripts();
    // This error has no limit, so a page that kept asking by itself would raise the count each
    // time.
    service->script("GET", pagesHistoryPath, DevReply::error(500, "ERR", "Lỗi"));
    auto* scroll = qobject_cast<QQuickItem*>(fixture->find("history-scroll"));
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
    ASSERT_TRUE(kxtest::runUntil([&] { return text("endLine") == "retry"; }));
    fixture->settle();
    // Scrolls to the end a second time, where the failed page must not be asked for again.
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
    fixture->settle();
    EXPECT_EQ(requests("GET", pagesHistoryPath), asked + 1) << "a failed page is not asked again by itself";
    EXPECT_TRUE(visible("history-more-retry"));
    service->clearScripts();
    service->script("GET", pagesHistoryPath, pagesHistoryAnswer({"q"}));
    kxtest::clickItem(&fixture->view(), fixture->find("history-more-retry"));
    // The 20 entries already shown stay, and the retry adds one.
    ASSERT_TRUE(kxtest::runUntil([&] { return rowIds().size() == 21; }));
    // One entry is a short page, so the end line goes away and nothing further is asked.
    EXPECT_EQ(text("endLine"), "none");
    kxtest::runUntil([] { return false; }, 300);
    // Two requests beyond the first page: the one that failed and the retry.
    EXPECT_EQ(requests("GET", pagesHistoryPath), asked + 2);
}

TEST_F(LibraryPagesTest, TheSidebarOpensBothPagesWithTheSampleLists) {
    open(kx::DeviceKind::desktop, QSize(1280, 800), "");
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("kx-sidebar-item-favorites") != nullptr; }));
    fixture->settle();
    // Carries out pending deleteLater calls before the sidebar's items are looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(kxtest::attached(fixture->find("kx-sidebar-item-favorites"), "Accessible.name").toString(), "Yêu thích");
    kxtest::clickItem(&fixture->view(), fixture->find("kx-sidebar-item-favorites"));
    ASSERT_TRUE(waitForBody("list"));
    EXPECT_EQ(router().location(), "/yeu-thich");
    // The sample list's exact size is left open; three is the least the other tests count on.
    EXPECT_GE(cellIds().size(), 3);
    fixture->settle();
    fixture->grab("favorites_desktop.png");

    kxtest::clickItem(&fixture->view(), fixture->find("kx-sidebar-item-history"));
    // The location is waited for first. The state is looked up by it, so waiting for "list" alone
    // could be satisfied by the favourites still on screen.
    ASSERT_TRUE(kxtest::runUntil([&] { return router().location() == "/lich-su-xem"; }));
    ASSERT_TRUE(waitForBody("list"));
    // One full page, with no scrolling yet.
    EXPECT_EQ(rowIds().size(), 20);
    fixture->settle();
    fixture->grab("history_desktop.png");
}

}  // namespace

namespace {

// The favourite's undo snack bar has no time limit: it stays until acted on, dismissed
// or replaced, and still reports why it closed.
TEST(LibrarySnackWithoutTimeLimit, StaysUntilReplaced) {
    // The messenger is used without a window, since the rule lies in the messenger itself.
    kx::SnackBarMessenger snacks;
    QList<kx::SnackClosedReason> reasons;
    snacks.show("Đã bỏ yêu thích Phim a", kx::SnackBarMessenger::untilClosed, "Hoàn tác",
                [&](kx::SnackClosedReason reason) { reasons.append(reason); });
    // Passes 300 ms with the event loop running, so that a time limit of zero or close to it would
    // fire.
    kxtest::runUntil([] { return false; }, 300);
    EXPECT_TRUE(snacks.showing());
    EXPECT_TRUE(reasons.isEmpty());
    // Showing another bar closes the first one within the call, and its callback is told why,
    // once.
    snacks.show("Khác", 4000);
    EXPECT_EQ(reasons, QList<kx::SnackClosedReason>({kx::SnackClosedReason::replaced}));
}

// ---- TV ----

TEST(TvLibraryTexts, FavouritesSubtitleAndHistoryLines) {
    // The flag changes the wording to say which films come first; the count comes from the caller.
    EXPECT_EQ(kx::tvFavoritesSubtitle(3, false), "3 phim · mới thêm trước");
    EXPECT_EQ(kx::tvFavoritesSubtitle(2, true), "2 phim · phim có tập mới xếp trước");

    const QDateTime now = QDateTime::currentDateTime();
    QList<kx::HistoryItem> entries;
    for (int i = 0; i < 5; ++i) {
        kx::HistoryItem item;
        item.movie.id = QString::number(i);
        item.watchedAt = now.addSecs(-60 * (i + 1));
        entries.append(item);
    }
    entries.append(kx::HistoryItem{});  // no time: "TRƯỚC ĐÂY"
    // A pair line holds indexes into the entries, not the entries, so it fits only the list it was
    // made from.
    const QList<kx::TvHistoryLine> lines = kx::tvHistoryLines(entries, now);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], kx::TvHistoryLine(kx::TvHistoryHeaderLine{"HÔM NAY"}));
    EXPECT_EQ(lines[1], kx::TvHistoryLine(kx::TvHistoryPairLine{0, 1}));
    EXPECT_EQ(lines[2], kx::TvHistoryLine(kx::TvHistoryPairLine{2, 3}));
    // Entry 5 would be next, but it belongs to another group, and a pair does not reach across a
    // header.
    EXPECT_EQ(lines[3], kx::TvHistoryLine(kx::TvHistoryPairLine{4, std::nullopt})) << "an odd last entry stands alone";
    EXPECT_EQ(lines[4], kx::TvHistoryLine(kx::TvHistoryHeaderLine{"TRƯỚC ĐÂY"}));
    EXPECT_EQ(lines[5], kx::TvHistoryLine(kx::TvHistoryPairLine{5, std::nullopt}));
}

// The same pages and helpers at TV size, steered by keys. An entry's item is named after its
// episode id, so "a-e1" is found as "tv-hist-a-e1", and its button has "-remove" added.
class TvLibraryPagesTest : public LibraryPagesTest {
protected:
    // The window is made active after loading, because without that no item holds the key focus
    // the tests read.
    void openTv(const QString& location) {
        open(kx::DeviceKind::tv, QSize(1920, 1080), location);
        ASSERT_TRUE(kxtest::activate(fixture->view()));
    }
    QString focusName() const {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // Counts the lines that hold entries, two to a line, and leaves out the day headers.
    qsizetype pairLines() const {
        qsizetype count = 0;
        for (const QVariant& line : state()->property("tvLines").toList())
            count += line.toMap().value("kind") == "pair";
        return count;
    }
    void press(int key) { kxtest::pressKey(&fixture->view(), key); }
};

TEST_F(TvLibraryPagesTest, HistoryOfTodayFocusesTheFirstEntryAndKeepsTheFocusWhenMoreComes) {
    service->script("GET", pagesHistoryPath, pagesHistoryAnswer({"a", "b", "c", "d", "e"}));
    openTv("/lich-su-xem");
    ASSERT_TRUE(waitForBody("list"));
    const QVariantList lines = state()->property("tvLines").toList();
    // One header and three pairs for five entries.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].toMap().value("label"), "HÔM NAY");
    EXPECT_EQ(pairLines(), 3);
    // The fifth entry has no neighbour, so its line lacks the right side altogether.
    EXPECT_FALSE(lines[3].toMap().contains("right"));
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-hist-a-e1"; })) << focusName().toStdString();
    EXPECT_TRUE(visible("tv-history-clear"));
    fixture->settle();
    fixture->grab("tv_history_list.png");

    // Each entry takes two stops, the entry and its remove button, before the right-hand entry is
    // reached.
    press(Qt::Key_Right);
    EXPECT_EQ(focusName(), "tv-hist-a-e1-remove");
    press(Qt::Key_Right);
    EXPECT_EQ(focusName(), "tv-hist-b-e2");
    QMetaObject::invokeMethod(state(), "loadMore");  // a short page: nothing more to ask
    fixture->settle();
    EXPECT_EQ(focusName(), "tv-hist-b-e2") << "no new initial focus within the list";

    // The header's buttons lie outside the list's own scope: Up reaches them.
    press(Qt::Key_Up);
    EXPECT_EQ(focusName(), "tv-history-clear");
    press(Qt::Key_Left);
    EXPECT_EQ(focusName(), "tv-history-back");
    press(Qt::Key_Down);
    // Down from the header goes to the first entry, not to b, from where the focus had left the
    // list.
    EXPECT_EQ(focusName(), "tv-hist-a-e1");
}

TEST_F(TvLibraryPagesTest, MorePagesKeepTheFocusedCell) {
    // A full page, so that loadMore below has a reason to ask.
    service->script("GET", pagesHistoryPath, pagesHistoryAnswer(pagesFilled(20)));
    openTv("/lich-su-xem");
    ASSERT_TRUE(waitForBody("list"));
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-hist-p0-e1"; })) << focusName().toStdString();
    service->clearScripts();
    service->script("GET", pagesHistoryPath, pagesHistoryAnswer({"q1", "q2"}));
    fixture->settle();
    // Two entries share a line, so one step down goes from p0 to p2, which is the third episode.
    press(Qt::Key_Down);
    const QString moved = focusName();
    EXPECT_EQ(moved, "tv-hist-p2-e3");
    QMetaObject::invokeMethod(state(), "loadMore");
    // The 20 entries stay and the two new ones follow.
    ASSERT_TRUE(kxtest::runUntil([&] { return rowIds().size() == 22; }));
    fixture->settle();
    // New lines must not move the focus or set it back to the first entry.
    EXPECT_EQ(focusName(), moved);
}

TEST_F(TvLibraryPagesTest, ErrorPanelTakesTheFocus) {
    service->script("GET", pagesHistoryPath, DevReply::error(500, "ERR", "Lỗi máy chủ"));
    openTv("/lich-su-xem");
    ASSERT_TRUE(waitForBody("error"));
    // There is no list to focus, so the focus goes to the retry button and the remote control
    // keeps working.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "kx-error-retry"; })) << focusName().toStdString();
    EXPECT_EQ(fixture->find("tv-history-error")->property("title").toString(), "Không tải được dữ liệu");
    EXPECT_FALSE(visible("tv-history-clear"));
    fixture->grab("tv_history_error.png");
}

TEST_F(TvLibraryPagesTest, RemovalAsksThenDeletesAtOnceAndA405TakesEditingAway) {
    service->script("GET", pagesHistoryPath, pagesHistoryAnswer({"a", "x", "b"}));
    openTv("/lich-su-xem");
    ASSERT_TRUE(waitForBody("list"));
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-hist-a-e1"; }));

    // Placed straight on the button of the second entry, without walking there by arrows.
    fixture->find("tv-hist-x-e2-remove")->forceActiveFocus();
    press(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("kx-confirm-button").isEmpty(); }));
    fixture->settle();
    EXPECT_EQ(shown("kx-confirm-title").first()->property("text").toString(), "Xóa khỏi lịch sử?");
    EXPECT_EQ(shown("kx-confirm-message").first()->property("text").toString(),
              "Phim x: vị trí xem dở của mọi tập phim này bị xóa. Không hoàn tác được.");
    fixture->grab("tv_history_remove_dialog.png");
    // On TV the question takes the place of the undo, so nothing may be sent before it is
    // answered.
    EXPECT_EQ(requests("DELETE", pagesHistoryPath + "/x"), 0) << "nothing before the answer";
    service->script("DELETE", pagesHistoryPath + "/x", DevReply::error(405, "NOT_ALLOWED", "Không hỗ trợ"), 1);
    kxtest::clickItem(&fixture->view(), shown("kx-confirm-button").first());
    // The first bar is already the failure: the request leaves with the confirmation, with no undo
    // window before it.
    ASSERT_TRUE(snackReads("Máy chủ chưa hỗ trợ xóa lịch sử."));
    EXPECT_EQ(requests("DELETE", pagesHistoryPath + "/x"), 1);
    EXPECT_EQ(rowIds(), QStringList({"a", "x", "b"})) << "the entries are back";
    fixture->settle();
    EXPECT_FALSE(visible("tv-history-clear"));
    // After a 405 the remove buttons go along with the clear button, as on the other devices.
    EXPECT_FALSE(visible("tv-hist-x-e2-remove"));
}

TEST_F(TvLibraryPagesTest, FavouritesSubtitleGridAndNewEpisodesFirst) {
    // No counts in this answer, so the service's order holds and the subtitle says so.
    service->script("GET", pagesFavoritesPath, pagesFavoritesAnswer({"a", "b", "c"}, false), 1);
    openTv("/yeu-thich");
    ASSERT_TRUE(waitForBody("list"));
    EXPECT_EQ(fixture->find("tv-favorites-subtitle")->property("text").toString(), "3 phim · mới thêm trước");
    EXPECT_EQ(kxtest::attached(fixture->find("tv-favorites-subtitle"), "Accessible.name").toString(),
              "3 phim · mới thêm trước");
    EXPECT_EQ(cellIds(), QStringList({"a", "b", "c"})) << "the service's order";
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-fav-a"; })) << focusName().toStdString();
    fixture->settle();
    fixture->grab("tv_favorites.png");
    press(Qt::Key_Right);
    EXPECT_EQ(focusName(), "tv-fav-b");
}

TEST_F(TvLibraryPagesTest, FavouritesWithNewEpisodesComeFirst) {
    // Only the third title has new episodes: two of them.
    QJsonArray items;
    // A copy for each round, since the elements are plain character pointers and a QString has to
    // be made from them.
    for (const QString id : {"a", "b", "c"}) {
        items.append(QJsonObject{{"id", id},
                                 {"alias", id + "-alias"},
                                 {"title", "Phim " + id},
                                 {"newEpisodes", id == "c" ? 2 : 0}});
    }
    service->script("GET", pagesFavoritesPath, DevReply::json(QJsonObject{{"items", items}}), 1);
    openTv("/yeu-thich");
    ASSERT_TRUE(waitForBody("list"));
    EXPECT_EQ(fixture->find("tv-favorites-subtitle")->property("text").toString(),
              "3 phim · phim có tập mới xếp trước");
    // c comes last in the answer and must move to the front for its two new episodes.
    EXPECT_EQ(cellIds().first(), "c");
    // The state has its cells before the grid has built the items, so the item is waited for.
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("tv-fav-c") != nullptr; }));
    EXPECT_EQ(fixture->find("tv-fav-c")->property("badge").toString(), "2 tập mới");
}

TEST_F(TvLibraryPagesTest, FavouritesErrorRetriesWithTheSkeletonMeanwhile) {
    service->script("GET", pagesFavoritesPath, DevReply::error(500, "ERR", "Lỗi máy chủ"), 1);
    DevReply slow = pagesFavoritesAnswer({"a"}, false);
    // 400 ms leave time to see the loading state before the list arrives.
    slow.delayMs = 400;
    // Two scripts for one path, each good for one request, are used in turn: the first load fails
    // and the retry gets this slow answer.
    service->script("GET", pagesFavoritesPath, slow, 1);
    openTv("/yeu-thich");
    ASSERT_TRUE(waitForBody("error"));
    ASSERT_TRUE(visible("tv-favorites-error"));
    EXPECT_EQ(fixture->find("tv-favorites-error")->property("title").toString(), "Không tải được dữ liệu");
    fixture->grab("tv_favorites_error.png");
    // Calls the panel's own retry, the way its button would, so the link from panel to page is
    // tested too.
    QMetaObject::invokeMethod(fixture->find("tv-favorites-error"), "requestRetry");
    ASSERT_TRUE(waitForBody("loading"));
    EXPECT_TRUE(visible("tv-favorites-skeleton"));
    ASSERT_TRUE(waitForBody("list"));
}

}  // namespace
