// The shop page on phone and desktop against the stand-in service: the catalogue, bag
// and top list with screenshots, a busy card, the item zoom, the signed-out,
// switched-off and failed pages, and the grid, which builds only the cards near the view.
#include "shop_page_fixture.h"
#include "reader_tree.h"

#include <QAccessible>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>

namespace {

using kxtest::ShopPageTest;

// Drives the page by clicks, keys, wheel events and calls on its state, then checks items found by
// objectName, their accessible names and their geometry. Many tests run the same steps for phone
// and desktop, opening a fresh page for each layout. Replies that must fail or be slow are
// scripted before the request that meets them, and results are polled for rather than expected at
// once. A purchase is started as a coroutine, looked at while its reply is held back, and awaited
// before the page is replaced.
TEST_F(ShopPageTest, EachLayoutShowsTheCatalogueTheBagAndTheTopList) {
    struct Case {
        kx::DeviceKind kind;
        QSize size;
        const char* name;
        qreal cardWidth;  // of the first category's cards
    } cases[] = {
        {kx::DeviceKind::phone, {390, 844}, "phone", (358 - 10) / 2.0},
        {kx::DeviceKind::desktop, {1280, 800}, "desktop", (1216 - 4 * 16) / 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.kind, c.size);
        loaded();
        EXPECT_TRUE(visible(QStringLiteral("shop-status-%1").arg(c.name)));
        EXPECT_TRUE(visible("shop-donate"));
        ASSERT_TRUE(find("shop-item-ho-than-ngoc"));
        // On the phone two cards share 358 with one gap of 10, so 174 each; on the desktop five
        // share 1216 with four gaps of 16, so 230.4. Half a pixel is allowed for rounding.
        EXPECT_NEAR(find("shop-item-ho-than-ngoc")->width(), c.cardWidth, 0.5);
        // The accessible name joins the action with the item's title, so a reader can tell one
        // card's button from the next.
        EXPECT_EQ(kxtest::attached(find("shop-item-action-ho-than-ngoc"), "Accessible.name").toString(),
                  "Luyện hóa Hộ Thân Ngọc");
        shoot(QStringLiteral("shop_%1_catalogue.png").arg(c.name));

        selectTab("__inventory");
        EXPECT_TRUE(visible("shop-inventory-thanh-phong-kiem"));
        EXPECT_EQ(find("shop-wear-thanh-phong-kiem")->property("label").toString(), "Tháo");
        shoot(QStringLiteral("shop_%1_inventory.png").arg(c.name));

        selectTab("__top");
        // The rows may come after the tab itself has settled, so they are waited for.
        ASSERT_TRUE(kxtest::runUntil([&] { return visible("shop-top-rows"); }));
        ASSERT_TRUE(find("shop-top-me"));
        // Searched below the user's own row, so that a name in another row can't be picked up.
        QQuickItem* myName = find("shop-top-me")->findChild<QQuickItem*>("shop-top-name");
        ASSERT_TRUE(myName);
        EXPECT_EQ(myName->property("text").toString(), "Bạn");
        shoot(QStringLiteral("shop_%1_top.png").arg(c.name));
        // A reader meets the page as it stands: title, status, tabs, then the list.
        const QStringList read = kxtest::readableNames(QAccessible::queryAccessibleInterface(&fixture->view()));
        // Compares beginnings, as a row's name may go on after the part given here. Gives the
        // position in reading order, or -1 when nothing matches.
        const auto at = [&](const QString& name) {
            const auto found = std::find_if(read.begin(), read.end(), [&](const QString& n) { return n.startsWith(name); });
            return found == read.end() ? -1 : int(found - read.begin());
        };
        // A missing name gives -1 and would count as coming first, so the first row is known to be
        // there before orders are compared with it.
        ASSERT_GE(at("Hạng 1, Hàn Lập"), 0) << read.join(" | ").toStdString();
        EXPECT_LT(at("Tụ Bảo Các"), at("Cảnh giới"));
        EXPECT_LT(at("Top Cường Giả"), at("Hạng 1, Hàn Lập")) << read.join(" | ").toStdString();
        EXPECT_LT(at("Hạng 1, Hàn Lập"), at("Hạng 6, Bạch Tiểu Thuần"));

        // A purchase under way: that card's button spins and its label is gone.
        devservice::DevReply slow = devservice::DevReply::json(QJsonObject{{"message", "Xong."}});
        // The delay keeps the purchase open long enough to check the busy state and take a
        // screenshot.
        slow.delayMs = 1500;
        service->script("POST", "/api/v1/shop/buy", slow, 1);
        // catalogueItem() also switches from the top list back to the category, which puts the
        // busy card on show. The task is kept, because it must be awaited below.
        QCoro::Task<> buying = state()->buy(catalogueItem("phap-bao", "ho-than-ngoc"));
        fixture->settle();
        EXPECT_EQ(state()->busyItemId(), "ho-than-ngoc");
        shoot(QStringLiteral("shop_%1_busy.png").arg(c.name));
        // Ends the purchase before the next round's open() destroys the state it runs on.
        kxtest::await(std::move(buying));
        EXPECT_EQ(state()->busyItemId(), "");
    }
}

// As a keyboard and a reader meet the catalogue: the buy button takes the focus and
// acts on Return and on Space as on a click; the tabs are page tabs, the chosen one
// selected.
TEST_F(ShopPageTest, TheBuyButtonActsOnReturnAndSpaceAndTheTabsAreReadAsTabs) {
    // A new page for each key, so the second press can't profit from focus or a purchase left by
    // the first.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        open(kx::DeviceKind::desktop, {1280, 800});
        loaded();
        // Active focus exists in an active window alone; without this the focus check below could
        // fail whatever the button does.
        ASSERT_TRUE(kxtest::activate(fixture->view()));
        QQuickItem* card = find("shop-item-ho-than-ngoc");
        QQuickItem* action = find("shop-item-action-ho-than-ngoc");
        ASSERT_TRUE(card && action);
        // The card's signal is declared in QML and has no C++ member to point at, hence the string
        // form.
        QSignalSpy activated(card, SIGNAL(activated()));
        action->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(action->hasActiveFocus());
        kxtest::pressKey(&fixture->view(), key);
        // Exactly one: a key that fired on both press and release, or reached a second handler,
        // would buy twice.
        EXPECT_EQ(activated.count(), 1);
    }
    // Each of the three tabs is chosen in turn and all three are read, so a tab that stays
    // selected after another is chosen shows up too.
    for (const char* tab : {"phap-bao", "__inventory", "__top"}) {
        SCOPED_TRACE(tab);
        selectTab(QString::fromLatin1(tab));
        for (const char* other : {"phap-bao", "__inventory", "__top"}) {
            QQuickItem* shown = find(QStringLiteral("shop-tab-") + QString::fromLatin1(other));
            ASSERT_TRUE(shown) << other;
            EXPECT_EQ(kxtest::attached(shown, "Accessible.role").toInt(), int(QAccessible::PageTab));
            EXPECT_EQ(kxtest::attached(shown, "Accessible.selected").toBool(), std::string(tab) == other) << other;
        }
    }
}

QVariantMap rowsTestSection(const QString& title, int count) {
    QVariantList items;
    // Ids are the title and a number, so "a" with 3 gives a0, a1 and a2. An untitled section uses
    // x, which keeps the expected rows readable.
    for (int i = 0; i < count; ++i)
        items.append(QVariantMap{{"id", QStringLiteral("%1%2").arg(title.isEmpty() ? "x" : title).arg(i)}});
    return {{"title", title}, {"items", items}};
}

// The list's rows of a category: headings, cards a row at a time, and what follows each.
TEST_F(ShopPageTest, TheCategoryIsCutIntoHeadingsAndRowsOfCards) {
    // The page itself is not looked at; opening it provides an engine in which the Korvanta module
    // can be imported.
    open(kx::DeviceKind::desktop, {1280, 800});
    QQmlComponent component(fixture->view().engine());
    // Makes the row model on its own, without a list around it, so the cutting is tested apart
    // from the drawing.
    component.setData("import Korvanta\nShopCatalogView.Rows {}", QUrl());
    std::unique_ptr<QObject> rows(component.create());
    ASSERT_TRUE(rows) << component.errorString().toStdString();
    // The value of next tells what comes below a row: "line" for another row of the same section,
    // "section" for a new one, empty at the end. Five cards in two columns give rows of 2, 2 and
    // 1, the last with nothing after it. A titled section without cards keeps its heading, and
    // zero columns are treated as one.
    struct Case {
        const char* name;
        QVariantList sections;
        int columns;
        QStringList rows;  // each "kind:what>next", what being the heading or the card ids
    } cases[] = {
        {"nothing", {}, 5, {}},
        {"one untitled section, a short last row",
         {rowsTestSection("", 5)},
         2,
         {"cards:x0,x1>line", "cards:x2,x3>line", "cards:x4>"}},
        {"titled sections",
         {rowsTestSection("a", 3), rowsTestSection("b", 1)},
         3,
         {"heading:a>line", "cards:a0,a1,a2>section", "heading:b>line", "cards:b0>"}},
        {"a heading without cards, an empty untitled section left out",
         {rowsTestSection("a", 0), rowsTestSection("", 0), rowsTestSection("b", 2)},
         4,
         {"heading:a>section", "heading:b>line", "cards:b0,b1>"}},
        {"no columns count as one", {rowsTestSection("", 2)}, 0, {"cards:x0>line", "cards:x1>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One object serves all the cases, so rows left over from the case before would show in
        // the result. Both inputs are set before the rows are read.
        rows->setProperty("columns", c.columns);
        rows->setProperty("sections", c.sections);
        QVariant cut = rows->property("rows");
        // A JavaScript array may arrive wrapped in a QJSValue, which has to be turned into a plain
        // list before toList() can walk it.
        if (cut.metaType() == QMetaType::fromType<QJSValue>())
            cut = cut.value<QJSValue>().toVariant();
        QStringList shape;
        for (const QVariant& value : cut.toList()) {
            const QVariantMap row = value.toMap();
            QStringList ids;
            for (const QVariant& card : row.value("items").toList())
                ids.append(card.toMap().value("id").toString());
            const QString what = row.value("kind") == "heading" ? row.value("title").toString() : ids.join(',');
            shape.append(row.value("kind").toString() + ':' + what + '>' + row.value("next").toString());
        }
        EXPECT_EQ(shape, c.rows);
    }
}

TEST_F(ShopPageTest, ALongCategoryBuildsTheCardsNearTheViewOnlyAndKeepsThemThroughABusyCard) {
    // Scripted before the first open() and without a count, so both layouts load the same 200
    // items.
    serveLongCategory(200);
    const std::pair<kx::DeviceKind, QSize> layouts[] = {{kx::DeviceKind::phone, {390, 844}},
                                                       {kx::DeviceKind::desktop, {1280, 800}}};
    for (const auto& [kind, size] : layouts) {
        SCOPED_TRACE(size.width());
        open(kind, size);
        loaded();
        // The pattern takes digits alone after the prefix, which leaves out the cards' inner items
        // such as "shop-item-action-…". Spare cards are counted, so this is the number made, not
        // the number seen.
        const auto cards = [&] { return itemsMatching(QStringLiteral("^shop-item-vat-pham-\\d+$")); };
        QQuickItem* list = find("shop-scroll");
        ASSERT_TRUE(list && list->isVisible());
        // A list's top lies at originY, which need not be 0 once the header changes its height.
        EXPECT_EQ(list->property("contentY").toReal(), list->property("originY").toReal())
            << "the page opens at its top, though its header grew as the status arrived";
        ASSERT_TRUE(onTop("shop-item-vat-pham-0"));
        const qsizetype firstScreen = cards().size();
        EXPECT_LT(firstScreen, 40) << "only the rows near the view";

        // A busy card changes its own row: the cards stay where they are, the page too.
        QQuickItem* first = find("shop-item-vat-pham-0");
        const qreal top = list->property("contentY").toReal();
        devservice::DevReply slow = devservice::DevReply::json(QJsonObject{{"message", "Xong."}});
        slow.delayMs = 1500;
        service->script("POST", "/api/v1/shop/buy", slow, 1);
        // Uses the state's own lookup, not the fixture's helper, which would select the tab again
        // and might disturb the scroll position being tested.
        QCoro::Task<> buying = state()->buy(*state()->catalogueItem("vat-pham-0"));
        fixture->settle();
        EXPECT_EQ(find("shop-item-vat-pham-0"), first);
        const QList<QQuickItem*> action = find("shop-item-action-vat-pham-0")->childItems();
        // Qt's text class is private, so it is recognised by its class name. Only direct children
        // of the button are looked at.
        EXPECT_TRUE(std::none_of(action.begin(), action.end(),
                                 [](QQuickItem* item) { return item->inherits("QQuickText") && item->isVisible(); }))
            << "the busy card's label gives way to its spinner";
        // The visible label is gone but the accessible name stays, so a reader still hears which
        // button this is.
        EXPECT_EQ(kxtest::attached(find("shop-item-action-vat-pham-0"), "Accessible.name").toString(),
                  "Luyện hóa Pháp bảo số 1");
        EXPECT_EQ(list->property("contentY").toReal(), top);
        // Awaited before scrolling, so the reply can't change a row during the checks on reuse.
        kxtest::await(std::move(buying));

        // At the end the last card shows, made from the cards that scrolled away.
        // A list keeps the rows that scrolled away as spares: shown means inside the list.
        const auto shown = [&](const QString& name) {
            const QRectF area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
            const QList<QQuickItem*> named = itemsMatching('^' + name + '$');
            return std::any_of(named.begin(), named.end(), [&](QQuickItem* card) {
                return card->isVisible() && card->mapRectToScene(QRectF(0, 0, card->width(), card->height())).intersects(area);
            });
        };
        EXPECT_TRUE(shown("shop-item-vat-pham-0"));

        // At the end the last card shows; back at the top the first again, from the
        // cards already made.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        fixture->settle();
        EXPECT_TRUE(shown("shop-item-vat-pham-199"));
        EXPECT_FALSE(shown("shop-item-vat-pham-0"));
        // A jump makes the new rows before the old ones go back to the pool, and the
        // rows beyond the view are made in idle time: a few screens' worth, never the
        // whole category.
        const qsizetype made = cards().size();
        // With 200 items a list that built everything would pass this bound by far, as the first
        // screen has under 40 cards.
        EXPECT_LE(made, firstScreen * 4);
        shoot(QStringLiteral("shop_%1_long_category_end.png").arg(size.width()));
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        fixture->settle();
        EXPECT_TRUE(shown("shop-item-vat-pham-0"));
        // The same count after going back means the first rows came out of the pool; a growing
        // count would mean that cards are made on each jump.
        EXPECT_EQ(cards().size(), made);
    }
}

TEST_F(ShopPageTest, TheZoomShowsThePictureOrTheTitleAndStopsAtFourTimes) {
    struct Case {
        kx::DeviceKind kind;
        QSize size;
        const char* name;
        // The phone's box is its shorter side of 390 less 64. For the desktop 700 less 64 would be
        // 636, so the limit of 480 applies.
        qreal side;
    } cases[] = {
        {kx::DeviceKind::phone, {390, 844}, "phone", 326},
        // 1000 × 700: the box at its largest, the dialog no wider than 520.
        {kx::DeviceKind::desktop, {1000, 700}, "desktop", 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.kind, c.size);
        loaded();
        QQuickItem* box = zoomInto("ho-than-ngoc");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->width(), c.side);
        EXPECT_EQ(box->height(), c.side);
        // The popup's own item holds the scrolling content.
        QQuickItem* dialog = onTop("shop-item-zoom-scroll")->parentItem();
        ASSERT_TRUE(dialog);
        // The dialog adds at most 20 on each side of the box, which makes 520 for the largest one.
        EXPECT_LE(dialog->width(), c.side + 40);
        // Leaves a margin of 20 at the window's left edge, so the phone's dialog does not touch
        // it.
        EXPECT_GE(dialog->x(), 20);
        EXPECT_EQ(onTop("shop-item-zoom-title")->property("text").toString(), "Hộ Thân Ngọc");
        EXPECT_TRUE(onTop("shop-item-zoom-description"));
        shoot(QStringLiteral("shop_%1_zoom.png").arg(c.name));

        QQuickItem* zoomed = onTop("shop-item-zoom-image");
        // More turns than needed, so that the scale runs into its limit and the check below tests
        // the stop, not the step.
        for (int i = 0; i < 12; ++i) {
            // Worked out again for each turn and kept at the centre of the box, so the wheel lands
            // on the picture and not on the dialog's scrolling part.
            const QPointF at = box->mapToScene(QPointF(box->width() / 2, box->height() / 2));
            QWheelEvent wheel(at, at, QPoint(), QPoint(0, 360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&fixture->view(), &wheel);
        }
        // Exactly 4: the scale is held at the limit rather than stepping past it.
        EXPECT_DOUBLE_EQ(zoomed->property("zoomScale").toReal(), 4.0);
        // Closed before the tab changes, since the popup would cover the page and catch the next
        // click.
        closeZoom();

        // Without a picture the box holds the title, gold.
        state()->selectTab("dan-duoc");
        fixture->settle();
        box = zoomInto("hoi-khi-dan");
        ASSERT_TRUE(box);
        QQuickItem* title = onTop("shop-item-zoom-box-title");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->property("text").toString(), "Hồi Khí Đan");
        shoot(QStringLiteral("shop_%1_zoom_no_picture.png").arg(c.name));
        closeZoom();
    }
}

TEST(ShopItemZoomSide, ShortestSideLessMarginWithinBounds) {
    // The side is the shortest window side less 64, held between 220 and 480. 544 reaches the
    // upper limit exactly; 250 would give 186 and is raised to 220, as is 100.
    const std::pair<qreal, qreal> cases[] = {{390, 326}, {700, 480}, {250, 220}, {100, 220}, {544, 480}};
    for (const auto& [shortest, side] : cases)
        EXPECT_EQ(kx::shopItemZoomSide(shortest), side) << shortest;
}

TEST_F(ShopPageTest, ABagThatFailedToLoadShowsItsOwnError) {
    // Scripted before the page opens, because the page asks for the user's state as it loads.
    service->script("GET", "/api/v1/shop/me", devservice::DevReply::error(500, "INTERNAL", "Túi hỏng"), 1);
    open(kx::DeviceKind::phone, {390, 844});
    // Waits for the status to be "none", not just past its skeleton: the failure must have arrived
    // while the catalogue still shows.
    ASSERT_TRUE(kxtest::runUntil([&] {
        return state()->bodyView() == "catalogue" && state()->statusView() == "none";
    }));
    selectTab("__inventory");
    EXPECT_TRUE(visible("shop-inventory-error"));
    EXPECT_EQ(find("shop-inventory-error")->property("title").toString(), "Không tải được túi đồ");
    // The service's own message is shown under the bag's title, so both parts of the error are
    // checked.
    EXPECT_EQ(find("shop-inventory-error")->property("message").toString(), "Túi hỏng");
}

TEST_F(ShopPageTest, TheSelectedTabSlidesToTheMiddleOfAScrollingBar) {
    open(kx::DeviceKind::phone, {390, 844});
    loaded();
    QQuickItem* strip = find("shop-tabs-strip");
    // The slide is looked up as a QObject because an animation is no visual item and the item
    // lookups would miss it.
    QObject* slide = fixture->root()->findChild<QObject*>("shop-tabs-slide");
    ASSERT_TRUE(strip && slide);
    const auto contentX = [&] { return strip->property("contentX").toReal(); };
    ASSERT_GT(strip->property("contentWidth").toReal(), strip->width()) << "the phone bar with more than two tabs scrolls";
    QList<qreal> seen;

    // The last tab stops at the row's end, a middle one at the middle, the first at the start.
    for (const char* key : {"__top", "linh-thu", "phap-bao"}) {
        SCOPED_TRACE(key);
        QQuickItem* tab = find(QStringLiteral("shop-tab-") + key);
        ASSERT_TRUE(tab);
        // Measured as drawn once selected (a selected label is bold, so wider).
        const auto goal = [&] {
            return std::clamp(tab->x() + tab->width() / 2 - strip->width() / 2, 0.0,
                              strip->property("contentWidth").toReal() - strip->width());
        };
        const qreal from = contentX();
        seen.clear();
        // Goes round the fixture's selectTab(), whose settling would let the slide run before its
        // start could be checked.
        QMetaObject::invokeMethod(state(), "selectTab", Q_ARG(QString, QString::fromLatin1(key)));
        EXPECT_EQ(contentX(), from) << "nothing moves before the frame";
        // A slide that has not begun is not running either, so the position must be right as well.
        // Positions are gathered on each poll for the check below.
        ASSERT_TRUE(kxtest::runUntil([&] {
            seen << contentX();
            return !slide->property("running").toBool() && std::abs(contentX() - goal()) < 0.5;
        })) << contentX() << " for " << goal();
        // Slid, not jumped: the bar passed places between the two.
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](qreal x) {
            // The product is positive just when x lies between start and goal; the margin of 1
            // keeps rounding at either end from counting as a step.
            return std::abs(x - from) > 1 && std::abs(x - goal()) > 1 && (x - from) * (goal() - x) > 0;
        })) << from << " to " << goal();
    }
}

TEST_F(ShopPageTest, SignedOutShowsTheLoginCardWithoutBagOrDonation) {
    const std::pair<kx::DeviceKind, QSize> layouts[] = {{kx::DeviceKind::phone, {390, 844}},
                                                       {kx::DeviceKind::desktop, {1280, 800}}};
    for (const auto& [kind, size] : layouts) {
        // The shop is on and nobody is signed in, so the catalogue still loads and loaded() can be
        // used.
        open(kind, size, true, false);
        loaded();
        EXPECT_TRUE(visible("shop-login-card"));
        EXPECT_FALSE(visible("shop-donate"));
        // The bag's tab is not made at all, rather than made and hidden, which agrees with the
        // keys that shopTabs() gives when signed out.
        EXPECT_EQ(find("shop-tab-__inventory"), nullptr);
        EXPECT_TRUE(visible("shop-tab-__top"));
        // Without a balance each card's action turns into sign-in, and the item's title still
        // follows it.
        EXPECT_EQ(kxtest::attached(find("shop-item-action-ho-than-ngoc"), "Accessible.name").toString(),
                  "Đăng nhập Hộ Thân Ngọc");
        shoot(kind == kx::DeviceKind::phone ? "shop_phone_signed_out.png" : "shop_desktop_signed_out.png");
    }
}

TEST_F(ShopPageTest, SwitchedOffShowsOnlyTheNote) {
    const std::pair<kx::DeviceKind, QSize> layouts[] = {{kx::DeviceKind::phone, {390, 844}},
                                                       {kx::DeviceKind::desktop, {1280, 800}}};
    for (const auto& [kind, size] : layouts) {
        open(kind, size, false);
        // Settles instead of calling loaded(), as a shop that is off has no catalogue to wait for.
        fixture->settle();
        EXPECT_TRUE(visible("shop-off"));
        // Holds whether the body is missing or merely hidden.
        EXPECT_FALSE(visible("shop-body"));
        shoot(kind == kx::DeviceKind::phone ? "shop_phone_off.png" : "shop_desktop_off.png");
    }
}

TEST_F(ShopPageTest, ACatalogueFailureShowsTheErrorWithItsRetry) {
    const std::pair<kx::DeviceKind, QSize> layouts[] = {{kx::DeviceKind::phone, {390, 844}},
                                                       {kx::DeviceKind::desktop, {1280, 800}}};
    for (const auto& [kind, size] : layouts) {
        // Scripted for one request and inside the loop: each layout needs its own failure, and the
        // retry after it must get the normal reply.
        service->script("GET", "/api/v1/shop/items", devservice::DevReply::error(500, "INTERNAL", "Máy chủ bận"), 1);
        open(kind, size);
        ASSERT_TRUE(kxtest::runUntil([&] { return state()->bodyView() == "error"; }));
        fixture->settle();
        EXPECT_TRUE(visible("shop-error"));
        // Tabs and status go away with the catalogue, so the error stands alone and can't be taken
        // for one tab's failure.
        EXPECT_FALSE(visible("shop-tabs"));
        EXPECT_FALSE(visible("shop-status"));
        shoot(kind == kx::DeviceKind::phone ? "shop_phone_error.png" : "shop_desktop_error.png");

        // The retry fetches again and the catalogue comes back.
        const qsizetype asked = sentTo("/shop/items").size();
        // The button is found by its accessible name among the visible items, so this also proves
        // that a reader can find the retry.
        kxtest::clickItem(&fixture->view(), kxtest::visibleInWindow(fixture->view(), [](QQuickItem* item) {
            return kxtest::accessibleName(item) == "Thử lại";
        }));
        ASSERT_TRUE(kxtest::runUntil([&] { return state()->bodyView() == "catalogue"; }));
        // One request more, not two: a single click must not fetch the catalogue twice.
        EXPECT_EQ(sentTo("/shop/items").size(), asked + 1);
    }
}

}  // namespace
