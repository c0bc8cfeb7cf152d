// The title page's phone and desktop layouts against the stand-in service, on its
// 52-episode title: what a signed-out visitor, a user without VIP and a VIP user see,
// the table's columns and width rules, the rows built only near view, the hero's
// arrangement, the back link and the playing episode's reveal. Screens land in the test
// output folder.
#include "../catalog/catalog_service_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/offline/offline_item.h"
#include "device_scope.h"
#include "services/session/session_controller.h"
#include "services/downloads/downloads_state_providers.h"
#include "features/movie/episode_download_watch.h"
#include "features/movie/movie_detail_page_state.h"
#include "features/movie/movie_providers.h"
#include "services/player/shared_player_controller.h"
#include "services/player/shared_player_providers.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "reader_tree.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"

#include <QPointer>
#include <QSignalSpy>
#include <QQuickItem>

#include <algorithm>

namespace {

// Serves both as the page's movieAlias property and as the last part of the title's route and API
// path.
const QString moviePageAlias = QStringLiteral("linh-vuc-thanh-phong");

// The plain user is signed in without VIP, which the page treats differently from a signed-out
// visitor.
enum class MoviePageUser { signedOut, plain, vip };

// Gives the page a session chosen by the test. The state is built from the enum without awaiting
// anything, so it depends on no sign-in request, but it still arrives through a task and
// makeScope() has to wait for it.
class MoviePageSession : public kx::SessionController {
public:
    explicit MoviePageSession(MoviePageUser user) : m_user(user) {}
    QCoro::Task<kx::SessionState> build(kx::Ref&) override {
        if (m_user == MoviePageUser::signedOut)
            co_return kx::SignedOut::atStartUp();
        kx::SignedIn session;
        session.user.id = QStringLiteral("u1");
        session.vip.isVip = m_user == MoviePageUser::vip;
        co_return session;
    }

private:
    MoviePageUser m_user;
};

// The defaults describe a VIP user with downloads and comments on and payments off. Tests name
// just the fields that differ, and designated initialisers must follow the order of declaration
// here.
struct MoviePageSetup {
    MoviePageUser user = MoviePageUser::vip;
    bool payments = false;
    bool offline = true;
    bool comments = true;
};

// Runs the movie page against the catalog service. makeScope() prepares the providers, open()
// loads the page by itself and waits for its answers, and the helpers then read the item tree by
// object name or the page's row model. Tests that need the router or the loading state call
// makeScope() and load the view themselves.
class MovieDetailPageTest : public kxtest::CatalogServiceTest {
protected:
    // The view goes first because its QML objects use the scope's providers. The base class
    // follows last, since the scope's overrides hold the client and database.
    void TearDown() override {
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    // May run several times in one test: the old view and scope are dropped, in that order, before
    // new ones are made.
    void makeScope(const MoviePageSetup& setup) {
        kx::applyAppFont();
        fixture.reset();
        scope.reset();
        if (setup.user != MoviePageUser::signedOut)
            signIn();
        kx::ConfigFeatures features;
        features.payments = setup.payments;
        features.offline = setup.offline;
        features.comments = setup.comments;
        // The provider's factory may run after this call has returned, so it captures a copy and
        // not the setup, which is a reference and often to a temporary.
        const MoviePageUser user = setup.user;
        // The device is a desktop in the phone tests too. Which layout appears follows from the
        // width of the view.
        scope = std::make_unique<kxtest::DeviceScope>(
            kx::DeviceKind::desktop, false,
            std::vector<kx::Override>{
                kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db),
                kx::sessionControllerProvider.overrideWith([user] { return std::make_unique<MoviePageSession>(user); }),
                kx::sharedPlayerSupportedProvider.overrideWithValue(true),
                kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(features)),
                kx::movieFeaturesProvider.overrideWith([features](kx::Ref&) { return features; }),
                kx::offlineSnapshotProvider.overrideWith(
                    [this](kx::Ref&, kx::StreamSink<kx::OfflineSnapshot> sink) { snapshots = sink; })});
        // The first read starts building the session. Waiting until it is no longer loading means
        // the page opens with its user already known.
        scope->container().read(kx::sessionControllerProvider);
        ASSERT_TRUE(kxtest::runUntil(
            [&] { return !scope->container().read(kx::sessionControllerProvider).isLoading(); }));
    }

    // The page on its own, without a router.
    void open(const MoviePageSetup& setup, QSize size) {
        // The scope has to exist before the QML loads, because the page reads its providers as it
        // is created.
        makeScope(setup);
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(QUrl(QStringLiteral("qrc:/Korvanta/features/movie/MovieDetailScreen.qml")),
                                  {{QStringLiteral("movieAlias"), moviePageAlias}}))
            << fixture->errors().toStdString();
        // Deletes the objects already waiting for deferred deletion, so that a later find() cannot
        // return an item of a layout that is on its way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The state pointer is tested first because the property may not hold one yet.
        ASSERT_TRUE(kxtest::runUntil([&] { return state() && state()->hasDetail(); }));
        // Progress and favourite answers arrive after the title.
        ASSERT_TRUE(kxtest::runUntil([&] { return clientIdle(); }));
        fixture->settle();
    }

    // Reads the property from the view's root, so it suits the tests where the page itself is the
    // root. It gives null when the property holds no such object.
    kx::MovieDetailPageState* state() const {
        return fixture->root()->property("pageState").value<kx::MovieDetailPageState*>();
    }
    QQuickItem* find(const QString& name) const { return fixture->find(name); }
    // A missing item counts as not shown. An item under a hidden parent is not visible either, but
    // one merely scrolled out of the window still is.
    bool shown(const QString& name) const {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    // A missing item and an item without text both give an empty string. Where the difference
    // matters, as with a failed download, the test also checks shown().
    QString textOf(const QString& name) const {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    QString labelOf(const QString& name) const {
        QQuickItem* item = find(name);
        return item ? item->property("label").toString() : QString();
    }
    // The visible items whose objectName starts with the prefix.
    QList<QQuickItem*> shownWithPrefix(const QString& prefix) const {
        // The pending list works as a stack, taken from its end, so the later siblings are found
        // first. The result is not in the order of the screen.
        QList<QQuickItem*> found;
        QList<QQuickItem*> pending{fixture->root()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeLast();
            // The children of a hidden item cannot be visible, so the whole branch is passed over.
            if (!item->isVisible())
                continue;
            if (item->objectName().startsWith(prefix))
                found.append(item);
            pending.append(item->childItems());
        }
        return found;
    }
    // The episode table rows of the pages in the window and their offline-state watches,
    // shown or not.
    struct EpisodeRowParts {
        QList<QPointer<QObject>> rows;
        QList<QPointer<QObject>> watches;
        QList<QPointer<QObject>> all() const { return rows + watches; }
    };
    // Unlike shownWithPrefix(), this walk also goes into hidden items, so a row kept alive out of
    // sight is still found.
    EpisodeRowParts episodeRowParts() const {
        EpisodeRowParts parts;
        QList<QQuickItem*> pending{fixture->root()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeLast();
            if (item->objectName().startsWith(QStringLiteral("episode-row-")))
                parts.rows.append(item);
            if (item->objectName().startsWith(QStringLiteral("episode-download-slot-")))
                parts.watches.append(qvariant_cast<kx::EpisodeDownloadWatch*>(item->property("watch")));
            pending.append(item->childItems());
        }
        return parts;
    }
    // The ids come in the model's order. Session headings are rows of the same model and are left
    // out, so an index here is not a model row once a heading precedes it.
    QStringList episodeIds() const {
        QStringList ids;
        for (const QVariantMap& row : rowsOf())
            if (!row.value("isHeader").toBool())
                ids.append(row.value("episodeId").toString());
        return ids;
    }
    // Copies the model into maps keyed by role name, the same names the QML delegates use. The
    // copy does not follow later changes, so call it again after one.
    QList<QVariantMap> rowsOf() const {
        QList<QVariantMap> rows;
        QAbstractItemModel* model = state()->rows();
        const QHash<int, QByteArray> roles = model->roleNames();
        for (int i = 0; i < model->rowCount(); ++i) {
            QVariantMap row;
            for (auto it = roles.begin(); it != roles.end(); ++it)
                row.insert(QString::fromLatin1(it.value()), model->data(model->index(i, 0), it.key()));
            rows.append(row);
        }
        return rows;
    }

    // Declared before the fixture. Members are destroyed in reverse, so the view would go before
    // the scope here too.
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
    // The engine's records as the page sees them; none until a test adds some.
    std::optional<kx::StreamSink<kx::OfflineSnapshot>> snapshots;
};

// ---------------------------------------------------------------- phone

TEST_F(MovieDetailPageTest, PhoneSignedOutShowsThePlayRowAndLocksOnly) {
    // 600 is below the 720 at which the page changes layout, so the phone layout is the one built.
    open({.user = MoviePageUser::signedOut}, QSize(600, 900));
    ASSERT_TRUE(shown("movie-detail-phone"));
    EXPECT_TRUE(shown("detail-play-row"));
    EXPECT_FALSE(shown("detail-vip-box"));
    EXPECT_TRUE(shown("detail-watch"));
    EXPECT_TRUE(shown("detail-favorite"));
    EXPECT_EQ(labelOf("detail-watch"), "Xem tập 1");

    const QStringList ids = episodeIds();
    ASSERT_FALSE(ids.isEmpty());
    const QString first = ids.first();
    ASSERT_TRUE(shown("episode-tile-" + first));
    EXPECT_TRUE(shown("episode-lock-" + first));
    // On the phone the lock speaks of watching; in the desktop table the lock of the same visitor
    // speaks of downloading.
    EXPECT_EQ(labelOf("episode-lock-" + first), "Cần VIP để xem tập 1");
    EXPECT_FALSE(shown("episode-external-" + first));
    EXPECT_TRUE(shownWithPrefix("episode-download-").isEmpty());
    EXPECT_TRUE(shownWithPrefix("episode-progress-").isEmpty());
}

// What the title's tags say is read, each as a text; the favourite button is a toggle
// that tells whether the title is a favourite, and a press turns it over.
TEST_F(MovieDetailPageTest, PhoneTagsAreReadAndTheFavouriteIsAToggle) {
    open({.user = MoviePageUser::vip}, QSize(600, 900));
    ASSERT_TRUE(shown("movie-detail-phone"));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture->view());
    QStringList texts;
    for (QAccessibleInterface* node : kxtest::readableWithRole(window, QAccessible::StaticText))
        texts << node->text(QAccessible::Name);
    const QVariantList tags = state()->page().value("phoneTags").toList();
    ASSERT_FALSE(tags.isEmpty());
    for (const QVariant& tag : tags) {
        const QString label = tag.toMap().value("label").toString();
        // Zero would mean the tag is not read at all, and two that it is read twice, for instance
        // by a container and its text.
        EXPECT_EQ(texts.count(label), 1) << label.toStdString() << " in " << texts.join(" | ").toStdString();
    }

    // Looks the button up afresh on each call, so the checks after the press read the item as it
    // is then.
    const auto favourite = [&] { return QAccessible::queryAccessibleInterface(find("detail-favorite")); };
    ASSERT_NE(favourite(), nullptr);
    // The starting state is taken from the page, not assumed, and the expectations below are
    // written to hold from either side.
    const bool before = state()->page().value("favorite").toBool();
    EXPECT_EQ(favourite()->role(), QAccessible::Button);
    EXPECT_TRUE(favourite()->state().checkable);
    EXPECT_EQ(favourite()->state().checked, before);
    // The name tells what a press will do, so it is the opposite of the checked state: a favourite
    // offers removal.
    EXPECT_EQ(favourite()->text(QAccessible::Name), before ? "Bỏ khỏi yêu thích" : "Thêm vào yêu thích");
    ASSERT_TRUE(kxtest::readerPress(favourite()));
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->page().value("favorite").toBool() != before; }));
    // The service must have answered before the button is read again, so that the checks see the
    // state that stays.
    ASSERT_TRUE(kxtest::runUntil([&] { return clientIdle(); }));
    fixture->settle();
    EXPECT_EQ(favourite()->state().checked, !before);
    EXPECT_EQ(favourite()->text(QAccessible::Name), before ? "Thêm vào yêu thích" : "Bỏ khỏi yêu thích");
}

TEST_F(MovieDetailPageTest, PhoneWithoutVipAndPaymentsOffShowsTheNote) {
    // With payments off there is nothing to buy, so the VIP box stands in place of the play row
    // and carries a note instead of a buy button.
    open({.user = MoviePageUser::plain, .payments = false}, QSize(600, 900));
    EXPECT_TRUE(shown("detail-vip-box"));
    EXPECT_FALSE(shown("detail-play-row"));
    EXPECT_FALSE(shown("detail-watch"));
    EXPECT_FALSE(shown("detail-vip-buy"));
    EXPECT_EQ(textOf("detail-vip-note"), "Mua VIP trong app sắp mở");
    fixture->grab("movie-detail-phone-no-vip.png");
}

TEST_F(MovieDetailPageTest, PhoneRowsShowTheOfflineStateOfTheirEpisodes) {
    open({.user = MoviePageUser::vip}, QSize(600, 900));
    const QStringList ids = episodeIds();
    ASSERT_GE(ids.size(), 3);
    QQuickItem* slot = find("episode-download-slot-" + ids[0]);
    ASSERT_TRUE(slot);
    // The records must name the movie by the id the rows use, which is not the alias, so it is
    // taken from a row's slot.
    const QString movieId = slot->property("movieId").toString();
    // Builds a record for one episode. Only the status and the byte counts vary, and those decide
    // what the row shows.
    auto record = [&](const QString& episodeId, kx::OfflineStatus status, qint64 done, qint64 total) {
        kx::OfflineItem item;
        item.episodeId = episodeId;
        item.sourceId = "sdr";
        item.status = status;
        item.downloadedBytes = done;
        item.sizeBytes = total;
        item.meta.insert("movieId", movieId);
        return item;
    };
    // The sink is filled when the offline provider is first built, so it exists only after the
    // opened page has led to that provider being read.
    ASSERT_TRUE(snapshots);
    // One snapshot carries three states. 400 of 1000 bytes is what the first row must show as 40%.
    snapshots->add({record(ids[0], kx::OfflineStatus::downloading, 400, 1000),
                    record(ids[1], kx::OfflineStatus::completed, 1000, 1000),
                    record(ids[2], kx::OfflineStatus::failed, 10, 1000)});
    ASSERT_TRUE(kxtest::runUntil([&] { return textOf("episode-download-" + ids[0]) == "Đang tải 40%"; }));
    EXPECT_EQ(textOf("episode-download-" + ids[1]), "Đã tải");
    // A failed download leaves the download button.
    EXPECT_TRUE(shown("episode-download-" + ids[2]));
    EXPECT_TRUE(textOf("episode-download-" + ids[2]).isEmpty());
    fixture->settle();
    fixture->grab("movie-detail-phone-offline-states.png");
}

TEST_F(MovieDetailPageTest, PhoneSessionHeadingsAndVipTiles) {
    open({.user = MoviePageUser::vip}, QSize(600, 900));
    EXPECT_FALSE(shown("detail-vip-box"));
    const QList<QVariantMap> rows = rowsOf();
    QStringList headers;
    for (const QVariantMap& row : rows)
        if (row.value("isHeader").toBool())
            headers.append(row.value("header").toString());
    // The sample title's episodes carry "Phần 1" and "Phần 2".
    EXPECT_EQ(headers, QStringList({"Phần 1", "Phần 2"}));
    EXPECT_FALSE(headers.contains("Tập khác"));
    ASSERT_TRUE(shown("episode-session-Phần 1"));
    const QString first = episodeIds().first();
    // The reverse of the signed-out page: with VIP the episode has its external control and no
    // lock.
    EXPECT_TRUE(shown("episode-external-" + first));
    EXPECT_FALSE(shown("episode-lock-" + first));
    EXPECT_TRUE(shown("episode-range-selector"));
    fixture->grab("movie-detail-phone-vip.png");
}

TEST_F(MovieDetailPageTest, PhonePlayingEpisodeListsAllRowsAndRevealsItsRow) {
    open({.user = MoviePageUser::vip}, QSize(600, 900));
    const QStringList ids = episodeIds();
    // Index 36 must exist, and it has to lie far enough down for the page to need scrolling.
    ASSERT_GE(ids.size(), 40);
    const QString playing = ids[36];
    // Playback is started through the shared controller and not by a tap, so the page has to
    // notice the playing episode by itself.
    scope->container().notifier(kx::sharedPlayerControllerProvider).play(moviePageAlias, playing);
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->inlinePlayer() == "frame"; }));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("movie-playing-episodes"); }));
    EXPECT_TRUE(shown("movie-inline-player"));
    QQuickItem* column = find("movie-playing-episodes");
    EXPECT_EQ(column->childItems().size() - 1, rowsOf().size()) << "every row at once (and the repeater)";
    ASSERT_TRUE(kxtest::runUntil([&] {
        QQuickItem* reveal = find("reveal-" + playing);
        return reveal && reveal->property("revealed").toBool();
    }));
    QQuickItem* tile = find("episode-tile-" + playing);
    QQuickItem* scroll = nullptr;
    // Climbs from the tile to the scroll view that contains it. The loop runs to the root, so if
    // several ancestors had the name, the outermost would be kept.
    for (QQuickItem* item = tile; item; item = item->parentItem())
        if (item->objectName() == "movie-detail-scroll")
            scroll = item;
    ASSERT_TRUE(scroll);
    // Measured from the top of the viewport, so the value falls as the page scrolls down. It
    // equals the viewport's height when the tile's bottom edge touches the viewport's.
    const auto bottom = [&] { return tile->mapToItem(scroll, QPointF(0, tile->height())).y(); };
    // The scroll takes 180 ms; give a loaded machine room.
    kxtest::runUntil([&] { return std::abs(bottom() - scroll->height()) < 1.0; }, 3000);
    EXPECT_NEAR(bottom(), scroll->height(), 1.0) << "scrolled until the bottom edges meet";
    EXPECT_TRUE(shown("episode-playing-" + playing));
}

// ---------------------------------------------------------------- desktop

TEST_F(MovieDetailPageTest, DesktopVipPageWithTableAndProgress) {
    open({.user = MoviePageUser::vip}, QSize(1280, 800));
    ASSERT_TRUE(shown("movie-detail-desktop"));
    EXPECT_TRUE(shown("detail-watch"));
    EXPECT_TRUE(shown("detail-favorite"));
    EXPECT_TRUE(shown("detail-like"));
    EXPECT_FALSE(shown("detail-vip-note"));
    // The fifth heading belongs to the download column; the test with downloads off expects four.
    EXPECT_EQ(shownWithPrefix("episode-table-heading").size(), 5);
    EXPECT_TRUE(shown("episode-range-selector"));
    QQuickItem* hero = find("movie-hero");
    QQuickItem* info = find("movie-hero-info");
    ASSERT_TRUE(hero && info);
    EXPECT_GT(info->x(), 0) << "poster beside the facts";
    fixture->grab("movie-detail-desktop-vip.png");
    QQuickItem* scroll = find("movie-detail-scroll");
    QQuickItem* table = find("movie-episode-table");
    ASSERT_TRUE(scroll && table);
    // The page is still at its top, so the table's place in the viewport is also its offset in the
    // content. The 120 leaves some of the page visible above the table for the picture.
    scroll->setProperty("contentY", table->mapToItem(scroll, QPointF()).y() - 120);
    fixture->grab("movie-detail-desktop-vip-table.png");
}

TEST_F(MovieDetailPageTest, DesktopTableBuildsOnlyTheRowsNearViewAndTheLastOnceScrolledTo) {
    open({.user = MoviePageUser::vip}, QSize(1280, 800));
    const QList<QVariantMap> rows = rowsOf();
    const QStringList ids = episodeIds();
    ASSERT_GE(ids.size(), 40);
    // A place exists for every episode from the start and keeps its room in the table. The row
    // inside it, "episode-row-", appears once the place is built.
    const auto place = [&](const QString& id) { return find("episode-table-row-" + id); };
    const auto built = [&](const QString& id) {
        QQuickItem* row = place(id);
        return row && row->property("built").toBool();
    };
    // Near view: within half a window of the window's area.
    const QRectF near = QRectF(QPointF(), QSizeF(fixture->view().size())).adjusted(-640, -400, 640, 400);
    QStringList builtIds;
    for (const QString& id : ids) {
        QQuickItem* row = place(id);
        ASSERT_TRUE(row) << id.toStdString();
        const bool isNear = row->mapRectToScene(QRectF(0, 0, row->width(), row->height())).intersects(near);
        // Checked in one direction only: a near row must be built, while a built row may lie
        // further out. The limit on the number of built rows below keeps that from meaning the
        // whole table.
        EXPECT_TRUE(!isNear || built(id)) << id.toStdString() << " is near view but not built";
        // The flag and the row must agree, so that neither a place marked built is empty nor an
        // unbuilt one holds a row.
        EXPECT_EQ(built(id), find("episode-row-" + id) != nullptr) << id.toStdString();
        if (built(id))
            builtIds.append(id);
    }
    EXPECT_TRUE(built(ids.first()));
    EXPECT_FALSE(built(ids.last()));
    EXPECT_LT(builtIds.size(), ids.size() / 2) << builtIds.join(' ').toStdString();
    // Counts the rows in the whole item tree, hidden ones included, so a row built outside its
    // place would show up as a difference.
    EXPECT_EQ(episodeRowParts().rows.size(), builtIds.size());

    // Scrolled to the table's end, the last row is built where it stood, with its texts
    // and controls; nothing above it moved.
    QQuickItem* scroll = find("movie-detail-scroll");
    QQuickItem* table = find("movie-episode-table");
    ASSERT_TRUE(scroll && table);
    // Taken before scrolling and compared exactly afterwards: building a row must not change the
    // height its place had reserved, or the page would jump under the reader.
    const qreal tableHeight = table->height();
    const qreal lastY = place(ids.last())->mapToItem(table, QPointF()).y();
    const qreal contentHeight = scroll->property("contentHeight").toReal();
    const qreal tableEnd = table->mapToItem(scroll, QPointF(0, table->height())).y();
    // tableEnd is measured in the viewport, so the current offset is added. At offset 0, with a
    // table ending at 3600 in a viewport 800 high, the page moves to 2800 and the two bottoms
    // meet.
    scroll->setProperty("contentY", scroll->property("contentY").toReal() + tableEnd - scroll->height());
    ASSERT_TRUE(kxtest::runUntil([&] { return built(ids.last()); }));
    fixture->settle();
    EXPECT_EQ(table->height(), tableHeight);
    EXPECT_EQ(place(ids.last())->mapToItem(table, QPointF()).y(), lastY);
    EXPECT_EQ(scroll->property("contentHeight").toReal(), contentHeight);
    const QString last = ids.last();
    const QVariantMap lastRow = rows.last();
    EXPECT_TRUE(shown("episode-row-" + last));
    // The cells are compared with the model's last row. That row is the last episode's, since a
    // heading is always followed by the episodes it introduces.
    EXPECT_EQ(textOf("episode-title-" + last), lastRow.value("title").toString());
    EXPECT_EQ(textOf("episode-duration-" + last), lastRow.value("duration").toString());
    EXPECT_EQ(textOf("episode-watched-" + last), lastRow.value("watched").toString());
    EXPECT_TRUE(shown("episode-external-" + last));
    EXPECT_EQ(labelOf("episode-external-" + last), lastRow.value("externalLabel").toString());
    // The slot must be there exactly when the model asks for one, so its absence is accepted for
    // other kinds of cell.
    EXPECT_EQ(find("episode-download-slot-" + last) != nullptr, lastRow.value("downloadCell") == "slot");
    // Every row built, at the place it was given, takes the height its cells need.
    for (const QString& id : ids) {
        // Rows not built have no cells and are passed over. Cells 30 high give the minimum of 56,
        // and cells 50 high give 70.
        if (QQuickItem* cells = find("episode-cells-" + id))
            EXPECT_EQ(place(id)->height(), std::max<qreal>(56, cells->implicitHeight() + 20)) << id.toStdString();
    }
    fixture->grab("movie-detail-desktop-table-end.png");
}

TEST_F(MovieDetailPageTest, DesktopArrowKeysWalkTheWholeTable) {
    open({.user = MoviePageUser::vip}, QSize(1280, 800));
    // Key events go to the item with active focus, which needs the window to be active first.
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    const QStringList ids = episodeIds();
    QQuickItem* first = find("episode-row-" + ids.first());
    ASSERT_TRUE(first);
    first->forceActiveFocus(Qt::TabFocusReason);
    // The page does not follow focus: the rows further down are built as it walks.
    for (int i = 1; i < ids.size(); ++i) {
        kxtest::pressKey(&fixture->view(), Qt::Key_Down);
        QQuickItem* focused = fixture->view().activeFocusItem();
        ASSERT_TRUE(focused);
        // Stops at the first wrong step, since each press starts from where the previous one left
        // the focus.
        ASSERT_EQ(focused->objectName(), "episode-row-" + ids[i]);
    }
    // The walk down ended on the last row, so the first press up must reach the one before it.
    for (int i = ids.size() - 2; i >= 0; --i) {
        kxtest::pressKey(&fixture->view(), Qt::Key_Up);
        QQuickItem* focused = fixture->view().activeFocusItem();
        ASSERT_TRUE(focused);
        ASSERT_EQ(focused->objectName(), "episode-row-" + ids[i]);
    }
}

TEST_F(MovieDetailPageTest, DesktopHeroSideBySideFrom668) {
    // The hero is offered the page's width less 64.
    const std::pair<int, bool> cases[] = {{668 + 64, true}, {667 + 64, false}};
    for (const auto& [width, beside] : cases) {
        SCOPED_TRACE(width);
        open({.user = MoviePageUser::vip}, QSize(width, 800));
        QQuickItem* hero = find("movie-hero");
        QQuickItem* info = find("movie-hero-info");
        ASSERT_TRUE(hero && info);
        EXPECT_EQ(hero->width(), width - 64);
        // Exactly one offset is above zero: across when the facts stand beside the poster, down
        // when they stand beneath it.
        EXPECT_EQ(info->x() > 0, beside);
        EXPECT_EQ(info->y() > 0, !beside);
    }
}

TEST_F(MovieDetailPageTest, DesktopNarrowTableScrollsSideways) {
    open({.user = MoviePageUser::signedOut}, QSize(900, 800));
    QQuickItem* table = find("movie-episode-table");
    QQuickItem* scroll = find("episode-table-scroll");
    ASSERT_TRUE(table && scroll);
    // 836 is more than the table's minimum of 640, so the table fills its viewport and needs no
    // sideways scrolling.
    EXPECT_EQ(scroll->width(), 900 - 64);
    EXPECT_EQ(table->width(), 900 - 64);
    // Beside the app's sidebar the page gets less than its window. Narrowing the window
    // itself below 720 would swap in the phone layout instead.
    fixture->root()->setWidth(700);
    fixture->settle();
    // The items are looked up again because the new width may have replaced them.
    table = find("movie-episode-table");
    scroll = find("episode-table-scroll");
    ASSERT_TRUE(table && scroll);
    // An item taken out of the scene has no window, so this shows the table still belongs to the
    // page on view.
    ASSERT_TRUE(table->window()) << "still the desktop page";
    EXPECT_LT(scroll->width(), 640);
    EXPECT_EQ(table->width(), 640) << "laid out at 640 and scrolled sideways";
    EXPECT_GT(scroll->property("contentWidth").toReal(), scroll->width());
}

TEST_F(MovieDetailPageTest, DesktopSignedOutLocksDownloadsAndHasNoUnwatchedButton) {
    open({.user = MoviePageUser::signedOut}, QSize(1280, 800));
    EXPECT_TRUE(shown("detail-watch"));
    // The watch button remains for a signed-out visitor, but downloading the unwatched episodes is
    // not offered.
    EXPECT_FALSE(shown("detail-download-unwatched"));
    const QString first = episodeIds().first();
    EXPECT_TRUE(shown("episode-lock-" + first));
    EXPECT_EQ(labelOf("episode-lock-" + first), "Cần VIP để tải tập 1");
    EXPECT_EQ(textOf("episode-watched-" + first), "Chưa");
    EXPECT_TRUE(shownWithPrefix("episode-progress-").isEmpty());
    EXPECT_FALSE(shown("episode-external-" + first));
    fixture->grab("movie-detail-desktop-signed-out.png");
}

TEST_F(MovieDetailPageTest, DesktopDownloadsOffHasFourColumns) {
    // Without downloads the whole column goes. Its controls go with it, the lock too, since on the
    // desktop the lock stands for downloading.
    open({.user = MoviePageUser::vip, .offline = false}, QSize(1280, 800));
    EXPECT_EQ(shownWithPrefix("episode-table-heading").size(), 4);
    EXPECT_TRUE(shownWithPrefix("episode-external-").isEmpty());
    EXPECT_TRUE(shownWithPrefix("episode-download-").isEmpty());
    EXPECT_TRUE(shownWithPrefix("episode-lock-").isEmpty());
}

TEST_F(MovieDetailPageTest, DesktopWithoutVipAndPaymentsOffShowsTheNote) {
    open({.user = MoviePageUser::plain, .payments = false}, QSize(1280, 800));
    EXPECT_FALSE(shown("detail-watch"));
    EXPECT_FALSE(shown("detail-vip"));
    EXPECT_TRUE(shown("detail-favorite"));
    EXPECT_TRUE(shown("detail-like"));
    // The desktop note covers both watching and downloading, and adds that buying is not open yet.
    EXPECT_EQ(textOf("detail-vip-note-text"), "Cần VIP để xem và tải phim · Mua VIP trong app sắp mở");
}

// ---------------------------------------------------------------- skeletons

TEST_F(MovieDetailPageTest, SkeletonsWhileTheTitleLoads) {
    const std::pair<QSize, const char*> cases[] = {{QSize(1280, 800), "movie-detail-skeleton-desktop.png"},
                                                   {QSize(600, 900), "movie-detail-skeleton-phone.png"}};
    for (const auto& [size, file] : cases) {
        SCOPED_TRACE(file);
        // open() is of no use here, as it waits until the title has arrived.
        makeScope({});
        // The delay is what matters: it holds the title back for three seconds while the skeleton
        // is checked and pictured. The error would count only once that time had run out.
        devservice::DevReply slow = devservice::DevReply::error(500, "SLOW", "x");
        slow.delayMs = 3000;
        // The script must be in place before the view loads, because loading sends the request.
        service->script("GET", "/api/v1/movies/" + moviePageAlias, slow);
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(QUrl(QStringLiteral("qrc:/Korvanta/features/movie/MovieDetailScreen.qml")),
                                  {{QStringLiteral("movieAlias"), moviePageAlias}}));
        // The layout first built before the window's width was known goes now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(kxtest::runUntil([&] { return shown("movie-detail-skeleton"); }))
            << state()->hasDetail() << state()->showsError();
        fixture->grab(file);
        // Removes the scripted reply so that the next size starts from a clean service and sets
        // its own.
        service->clearScripts();
    }
}

// ---------------------------------------------------------------- in the app's router

TEST_F(MovieDetailPageTest, InTheAppAt900TheHeroStacksAndTheTableScrollsSideways) {
    makeScope({.user = MoviePageUser::signedOut});
    // The frame holds the app's router and sidebar, so the page gets less width than the window's
    // 900.
    fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(900, 800));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "MovieAppFrame.qml"))) << fixture->errors().toStdString();
    scope->container().read(kx::routerProvider)->go("/phim/" + moviePageAlias);
    // The frame is now the root and the page lies somewhere inside it, so the test waits for
    // visible items and does not ask state().
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("movie-detail-desktop"); }));
    ASSERT_TRUE(kxtest::runUntil([&] { return clientIdle(); }));
    fixture->settle();
    QQuickItem* info = find("movie-hero-info");
    QQuickItem* table = find("movie-episode-table");
    QQuickItem* scroll = find("episode-table-scroll");
    ASSERT_TRUE(info && table && scroll);
    // The sidebar leaves the page less than 668 + 64 px.
    EXPECT_GT(info->y(), 0) << "the poster stands above the facts";
    // The table stops at its minimum of 640 and its viewport is narrower, so the rest is reached
    // by scrolling sideways.
    EXPECT_EQ(table->width(), 640);
    EXPECT_LT(scroll->width(), 640);
    fixture->grab("movie-detail-desktop-900.png");
    QQuickItem* page = find("movie-detail-scroll");
    page->setProperty("contentY", table->mapToItem(page, QPointF()).y() - 120);
    fixture->grab("movie-detail-desktop-900-table.png");
}

TEST_F(MovieDetailPageTest, OpenedFromALinkTheBackLinkGoesHome) {
    makeScope({.user = MoviePageUser::vip});
    fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "MovieAppFrame.qml"))) << fixture->errors().toStdString();
    kx::Router& router = *scope->container().read(kx::routerProvider);
    // The router goes straight to the title without visiting another page, which is how a link
    // opens it. The back link then has no earlier page to name and leads home.
    router.go("/phim/" + moviePageAlias);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("movie-detail-desktop"); }));
    fixture->settle();
    EXPECT_EQ(textOf("movie-back-link-label"), "Trang chủ");
    kxtest::clickItem(&fixture->view(), find("movie-back-link"));
    // The click only starts the navigation, so the location is waited for.
    ASSERT_TRUE(kxtest::runUntil([&] { return router.location() == "/"; }));
}

// An episode row is one control for a screen reader: a button named by its title and
// columns, focusable, whose press plays the episode as a click does.
TEST_F(MovieDetailPageTest, ADesktopEpisodeRowIsOneNamedButtonThatPlays) {
    makeScope({.user = MoviePageUser::vip});
    fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "MovieAppFrame.qml"))) << fixture->errors().toStdString();
    kx::Router& router = *scope->container().read(kx::routerProvider);
    router.go("/phim/" + moviePageAlias);
    ASSERT_TRUE(kxtest::runUntil([&] { return !shownWithPrefix("episode-row-").isEmpty(); }));
    ASSERT_TRUE(kxtest::runUntil([&] { return clientIdle(); }));
    fixture->settle();
    const QList<QQuickItem*> rows = shownWithPrefix("episode-row-");
    ASSERT_GE(rows.size(), 2);
    // Two rows are enough for the check; they are the first two the tree walk meets, not the top
    // two of the table.
    for (QQuickItem* row : rows.mid(0, 2)) {
        SCOPED_TRACE(row->objectName().toStdString());
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(row);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->role(), QAccessible::Button);
        const QString name = node->text(QAccessible::Name);
        // The row's title and columns (their wording is the layout's, tested there).
        EXPECT_EQ(name, row->property("semanticLabel").toString());
        EXPECT_TRUE(name.startsWith(QStringLiteral("Tập "))) << name.toStdString();
        EXPECT_TRUE(node->state().focusable);
        // value(0) gives an empty string when there are no actions, so a row without any fails the
        // comparison and does not crash the test.
        EXPECT_EQ(kxtest::actionsOf(node).value(0), QAccessibleActionInterface::pressAction());
    }
    // A reader's press runs the row's action (the episode plays), as a click and Return do.
    QSignalSpy activated(rows.first(), SIGNAL(activated()));
    ASSERT_TRUE(kxtest::readerPress(QAccessible::queryAccessibleInterface(rows.first())));
    EXPECT_EQ(activated.size(), 1);
}

TEST_F(MovieDetailPageTest, AnotherTitleOpenedInItsPlaceLeavesNoRowOfTheFirstAlive) {
    makeScope({.user = MoviePageUser::vip});
    fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "MovieAppFrame.qml"))) << fixture->errors().toStdString();
    kx::Router& router = *scope->container().read(kx::routerProvider);
    router.go("/phim/" + moviePageAlias);
    ASSERT_TRUE(kxtest::runUntil([&] { return !shownWithPrefix("episode-row-").isEmpty(); }));
    // Gathered while the first title is on view. The pointers follow these very objects, so rows
    // of the second title cannot be mistaken for them.
    const EpisodeRowParts firstParts = episodeRowParts();
    ASSERT_FALSE(firstParts.rows.isEmpty());
    // Also ensures that the count below covers watches as well as rows, and not an empty list that
    // would pass at once.
    ASSERT_EQ(firstParts.watches.size(), firstParts.rows.size()) << "each row with its watch";
    const QList<QPointer<QObject>> first = firstParts.all();

    // A title of 22 episodes takes the page's place.
    router.go(QStringLiteral("/phim/ho-ly-trang-bac"));
    const auto alive = [&] {
        // Deletions already asked for are carried out on every poll, so what still counts as alive
        // is an object that nobody has released.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return std::count_if(first.begin(), first.end(), [](const QPointer<QObject>& object) { return !object.isNull(); });
    };
    EXPECT_TRUE(kxtest::runUntil([&] { return alive() == 0; })) << alive() << " rows and watches of the first title alive";
    // The rows near view are built; the others keep their places.
    ASSERT_TRUE(kxtest::runUntil([&] { return shownWithPrefix("episode-table-row-").size() == 22; }));
    ASSERT_TRUE(kxtest::runUntil([&] { return !shownWithPrefix("episode-row-").isEmpty(); }));
    const EpisodeRowParts second = episodeRowParts();
    QStringList secondIds;
    // The second title's ids are read from the names of its places, by cutting off the prefix.
    for (const QQuickItem* place : shownWithPrefix("episode-table-row-"))
        secondIds.append(place->objectName().mid(QStringLiteral("episode-table-row-").size()));
    // The parts include hidden rows, so a row of the first title that lingered out of sight would
    // be caught by its id.
    for (const QPointer<QObject>& row : second.rows)
        EXPECT_TRUE(secondIds.contains(row->objectName().mid(QStringLiteral("episode-row-").size())))
            << row->objectName().toStdString() << " is not the second title's";
    EXPECT_EQ(second.watches.size(), second.rows.size());
}

}  // namespace
