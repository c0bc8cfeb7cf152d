// The shop on TV against the stand-in service: the chips and their focus, the item, bag
// and gear dialogs and where focus goes around them, the confirmation, the grid's
// columns, and the failures, with screenshots.
#include "features/shop/tv/tv_shop_dialogs.h"
#include "features/shop/tv/tv_shop_view_state.h"
#include "platform/router/router.h"
#include "shop_page_fixture.h"
#include "ui/nav/app_router.h"

#include <QJsonObject>

namespace {

using devservice::DevReply;

// Works the TV shop in a real window as a remote control would, with key presses, and finds what
// is on screen by object name. A test opens the page, waits for tvLoaded(), then moves the focus
// or activates tiles and waits for dialogs to come and go. tv() is the TV view's own state and
// state() the shop state beneath it, and the two can differ in what they show. Focus and dialogs
// change over several frames, so the helpers settle the page before a test looks at it.
class TvShopViewTest : public kxtest::ShopPageTest {
protected:
    // The window is activated because the tests depend on keyboard focus. This must come before
    // tvLoaded() and any key press.
    void openTv(bool shopOn = true, bool signedIn = true) {
        open(kx::DeviceKind::tv, {1280, 720}, shopOn, signedIn);
        ASSERT_TRUE(kxtest::activate(fixture->view()));
    }
    void tvLoaded() {
        // tv() is null until the page exists, so it is tested first. The status block loads
        // separately from the catalogue, and its skeleton has to be gone as well before the tests
        // read the balance or rely on who is signed in.
        ASSERT_TRUE(kxtest::runUntil([&] {
            return tv() && tv()->bodyView() == "catalogue" && state()->statusView() != "skeleton";
        }));
        fixture->settle();
    }
    // Looked up afresh on each call and null when there is no TV page. A kept pointer would dangle
    // once a test opens the page a second time.
    kx::TvShopViewState* tv() const {
        QQuickItem* view = find("shop-tv");
        return view ? qobject_cast<kx::TvShopViewState*>(view->property("tvState").value<QObject*>()) : nullptr;
    }
    // An empty name means that nothing has the focus or that the focused item is unnamed.
    QString focusName() const {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void key(int k) {
        kxtest::pressKey(&fixture->view(), k);
        fixture->settle();
    }
    // Focuses a tile and presses OK on it.
    void activateTile(const QString& name) {
        QQuickItem* tile = find(name);
        ASSERT_TRUE(tile) << name.toStdString();
        // Focus is set directly, so a test does not depend on where the tile lies in the grid;
        // only the OK press goes through the key handling.
        tile->forceActiveFocus();
        fixture->settle();
        key(Qt::Key_Return);
    }
    bool dialogShown() { return onTop("tv-shop-dialog") != nullptr; }
    void waitDialog() {
        ASSERT_TRUE(kxtest::runUntil([&] { return dialogShown(); }));
        fixture->settle();
    }
    // Settles after the dialog has gone, because the tests often check next where the focus went.
    void waitClosed(const char* name) {
        ASSERT_TRUE(kxtest::runUntil([&] { return onTop(name) == nullptr; }));
        fixture->settle();
    }
    // Selects through the state and leaves the chips out, so the focus does not follow as it would
    // with a key press.
    void chooseTab(const QString& key) {
        tv()->selectTab(key);
        fixture->settle();
    }
};

TEST_F(TvShopViewTest, TheSelectedChipTakesTheFocusAndFocusAloneKeepsTheTab) {
    openTv();

    tvLoaded();
    // The chip gets its focus some time after the catalogue appears, hence the wait; the name is
    // printed if it ends up elsewhere.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-shop-tab-phap-bao"; })) << focusName().toStdString();
    EXPECT_EQ(tv()->selectedKey(), "phap-bao");
    EXPECT_TRUE(visible("tv-shop-donate"));
    EXPECT_EQ(kxtest::attached(find("tv-shop-donate"), "Accessible.name").toString(),
              "Nạp linh thạch x2: đóng góp Quỹ xây dựng tông môn");
    // The realm and the stones read as the lines they draw.
    const QVariantMap me = state()->property("status").toMap();
    // With empty stones the expected text below would shrink to its bare prefix and prove little.
    ASSERT_FALSE(me.value("stones").toString().isEmpty());
    EXPECT_EQ(kxtest::attached(find("tv-shop-stones-block"), "Accessible.name").toString(),
              "Linh thạch " + me.value("stones").toString());
    EXPECT_EQ(kxtest::attached(find("tv-shop-realm"), "Accessible.name").toString(),
              me.value("realm").toString() + ", " + me.value("progress").toString());
    shoot("tv_shop_catalogue.png");

    // Right moves the focus to the next chip while the old tab stays selected; only the OK press
    // below changes the tab.
    key(Qt::Key_Right);
    EXPECT_EQ(focusName(), "tv-shop-tab-dan-duoc");
    EXPECT_EQ(tv()->selectedKey(), "phap-bao");
    key(Qt::Key_Return);
    EXPECT_EQ(tv()->selectedKey(), "dan-duoc");
    EXPECT_TRUE(visible("tv-shop-item-tu-linh-dan"));
    // A reader is told the chosen tab, and only that one.
    for (const auto& [chip, chosen] : {std::pair{"tv-shop-tab-phap-bao", false}, std::pair{"tv-shop-tab-dan-duoc", true}}) {
        // Checks both properties on both chips, four checks in all. The loop variable hides the
        // fixture's state() inside this loop.
        for (const char* state : {"Accessible.selected", "Accessible.checked"})
            EXPECT_EQ(kxtest::attached(find(QString::fromLatin1(chip)), state).toBool(), chosen) << chip << " " << state;
    }
}

TEST_F(TvShopViewTest, ANeedStoneItemOnlyExplainsAndBackAnswersNo) {
    openTv();
    tvLoaded();
    chooseTab("linh-thu");
    activateTile("tv-shop-item-kim-ngoc-ky-lan");
    waitDialog();
    EXPECT_EQ(onTop("tv-shop-dialog-note")->property("text").toString(), "Cần 9.000 linh thạch.");
    // With no purchase to offer, the dialog has no primary button and the close button takes the
    // focus.
    EXPECT_EQ(onTop("tv-shop-dialog-primary"), nullptr);
    EXPECT_EQ(focusName(), "tv-shop-dialog-close");
    shoot("tv_shop_dialog_need_stone.png");

    // Arrows and Tab at the dialog's edges keep the focus inside it.
    for (int k : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Tab}) {
        // The close button is where the focus must stay for each of these five keys; a key that
        // leaked through would land on the grid behind.
        key(k);
        EXPECT_EQ(focusName(), "tv-shop-dialog-close") << k;
    }
    key(Qt::Key_Back);
    waitClosed("tv-shop-dialog");
    // Closing gives the focus back to the tile that opened the dialog, so the viewer does not lose
    // their place.
    EXPECT_EQ(focusName(), "tv-shop-item-kim-ngoc-ky-lan");
    EXPECT_TRUE(sentTo("/shop/buy").isEmpty());
}

TEST_F(TvShopViewTest, ABuyItemAsksTheTvConfirmationBeforeBuying) {
    openTv();
    tvLoaded();
    activateTile("tv-shop-item-ho-than-ngoc");
    waitDialog();
    ASSERT_TRUE(onTop("tv-shop-dialog-primary"));
    EXPECT_EQ(onTop("tv-shop-dialog-primary")->property("label").toString(), "Luyện hóa");
    EXPECT_EQ(focusName(), "tv-shop-dialog-primary");
    shoot("tv_shop_dialog_buy.png");

    // OK on the primary button does not buy yet: it brings up the question, and nothing is sent
    // until that is answered.
    key(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return onTop("tv-shop-confirm") != nullptr; }));
    fixture->settle();
    QQuickItem* confirm = onTop("tv-shop-confirm");
    EXPECT_EQ(confirm->property("title").toString(), "Luyện hóa Hộ Thân Ngọc?");
    EXPECT_EQ(confirm->property("cancelLabel").toString(), "Hủy");
    EXPECT_FALSE(confirm->property("destructive").toBool());
    shoot("tv_shop_confirm.png");
    // The question keeps the focus: moving within its button row stays put through the
    // keeper's checks, and focus taken from behind it or sent off by Tab comes back.
    key(Qt::Key_Right);
    EXPECT_EQ(focusName(), "kx-cancel-button");
    // Waits long enough for the keeper to run, to show that it does not pull the focus from Cancel
    // back to the confirm button.
    kxtest::runFor(450);
    EXPECT_EQ(focusName(), "kx-cancel-button");
    // Either button counts as being on the question, since the arrows may rightly move between the
    // two.
    const auto onQuestion = [&] { return focusName() == "kx-confirm-button" || focusName() == "kx-cancel-button"; };
    // Takes the focus to a tile behind the question. It comes back to the confirm button, not to
    // Cancel where it was before.
    find("tv-shop-item-ho-than-ngoc")->forceActiveFocus();
    EXPECT_TRUE(kxtest::runUntil([&] { return focusName() == "kx-confirm-button"; })) << focusName().toStdString();
    for (int k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Tab}) {
        key(k);
        EXPECT_TRUE(kxtest::runUntil(onQuestion)) << k << " " << focusName().toStdString();
    }
    key(Qt::Key_Back);  // cancelled
    waitClosed("tv-shop-confirm");
    EXPECT_TRUE(sentTo("/shop/buy").isEmpty());
    // Cancelling ends the item's dialog too, so the focus is back on the tile and the purchase
    // below starts again from there.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-shop-item-ho-than-ngoc"; })) << focusName().toStdString();

    activateTile("tv-shop-item-ho-than-ngoc");
    waitDialog();
    key(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return onTop("tv-shop-confirm") != nullptr; }));
    fixture->settle();
    key(Qt::Key_Return);  // the confirm button has the focus
    ASSERT_TRUE(kxtest::runUntil([&] { return sentTo("/shop/buy").size() == 1; }));
    EXPECT_EQ(lastTo("/shop/buy").jsonBody(), (QJsonObject{{"itemId", "ho-than-ngoc"}}));
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->busyItemId().isEmpty(); }));
    // Counted again once the item is no longer busy, so a second request sent during the flow
    // would show.
    EXPECT_EQ(sentTo("/shop/buy").size(), 1);
}

TEST_F(TvShopViewTest, ABusyItemsTileDoesNotOpen) {
    openTv();
    tvLoaded();
    DevReply slow = DevReply::json(QJsonObject{{"message", "Xong."}});
    // Must outlast the settling and the 200 ms wait below, or the purchase would be over and the
    // tile free to open.
    slow.delayMs = 1500;
    service->script("POST", "/api/v1/shop/buy", slow, 1);
    // Runs in the background so that the tile can be pressed meanwhile. The item is dereferenced
    // unchecked, which needs the catalogue loaded and this id in it.
    QCoro::Task<> buying = state()->buy(*state()->catalogueItem("ho-than-ngoc"));
    fixture->settle();
    EXPECT_TRUE(onTop("tv-shop-spinner"));
    activateTile("tv-shop-item-ho-than-ngoc");
    // Never true, so it waits out the 200 ms in which a dialog would have appeared.
    kxtest::runUntil([] { return false; }, 200);
    EXPECT_FALSE(dialogShown());
    // Lets the purchase finish before the fixture it works on is torn down.
    kxtest::await(std::move(buying));
}

TEST_F(TvShopViewTest, SignedOutTheDialogOffersSignIn) {
    openTv(true, false);
    tvLoaded();
    EXPECT_TRUE(visible("tv-shop-login"));
    EXPECT_FALSE(visible("tv-shop-donate"));
    // The bag's chip is not built at all for a signed-out viewer, so find() returns null rather
    // than a hidden item.
    EXPECT_EQ(find("tv-shop-tab-__inventory"), nullptr);
    shoot("tv_shop_signed_out.png");
    activateTile("tv-shop-item-ho-than-ngoc");
    waitDialog();
    // The same tile that offers "Luyện hóa" to a signed-in user offers signing in here, and OK
    // leads to the sign-in page without a purchase.
    EXPECT_EQ(onTop("tv-shop-dialog-primary")->property("label").toString(), "Đăng nhập");
    key(Qt::Key_Return);
    waitClosed("tv-shop-dialog");
    kx::Router& router = *scope->container().read(kx::routerProvider);
    // Compares the start only, so anything the location carries after the path does not matter.
    EXPECT_TRUE(kxtest::runUntil([&] { return router.location().startsWith("/dang-nhap"); }))
        << router.location().toStdString();
    EXPECT_TRUE(sentTo("/shop/buy").isEmpty());
}

TEST_F(TvShopViewTest, BagTilesWearAndTakeOff) {
    openTv();
    tvLoaded();
    chooseTab("__inventory");
    ASSERT_TRUE(kxtest::runUntil([&] { return visible("tv-shop-inv-thanh-phong-kiem"); }));
    shoot("tv_shop_inventory.png");
    activateTile("tv-shop-inv-thanh-phong-kiem");  // worn
    waitDialog();
    EXPECT_EQ(onTop("tv-shop-dialog-primary")->property("label").toString(), "Tháo");
    key(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return sentTo("/shop/use").size() == 1; }));
    EXPECT_EQ(lastTo("/shop/use").jsonBody(), (QJsonObject{{"itemId", "thanh-phong-kiem"}, {"equipped", false}}));
    // The next tile is opened only after this change is done, while no item is busy.
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->busyItemId().isEmpty(); }));
    // The tile gets the focus back once the closed dialog's frame is drawn.
    EXPECT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-shop-inv-thanh-phong-kiem"; }))
        << focusName().toStdString();

    activateTile("tv-shop-inv-bich-ngoc-tram");  // hidden
    waitDialog();
    EXPECT_EQ(onTop("tv-shop-dialog-primary")->property("label").toString(), "Mặc");
    // Back closes the dialog without wearing the item, so the count of requests stays at 1.
    key(Qt::Key_Back);
    waitClosed("tv-shop-dialog");
    EXPECT_EQ(sentTo("/shop/use").size(), 1);
}

TEST_F(TvShopViewTest, LeaderboardRowsOpenTheirGear) {
    openTv();
    tvLoaded();
    chooseTab("__top");
    ASSERT_TRUE(kxtest::runUntil([&] { return visible("tv-shop-top-0"); }));
    fixture->settle();
    shoot("tv_shop_top.png");
    // Finds a row by the player's name, so the test does not fix anyone's rank. It looks at
    // indexes 0 to 9 and skips those with no row built; with no match it returns an empty string.
    auto rowOf = [&](const QString& name) -> QString {
        for (int i = 0; i < 10; ++i) {
            QQuickItem* row = find(QStringLiteral("tv-shop-top-%1").arg(i));
            if (row && row->property("row").toMap().value("name").toString() == name)
                return row->objectName();
        }
        return {};
    };
    // Neither gear nor pet: nothing opens.
    activateTile(rowOf("Vương Lâm"));
    kxtest::runUntil([] { return false; }, 200);
    EXPECT_EQ(onTop("tv-shop-gear-dialog"), nullptr);

    // A pet alone: one tile, which has the focus.
    activateTile(rowOf("Tiêu Viêm"));
    ASSERT_TRUE(kxtest::runUntil([&] { return onTop("tv-shop-gear-dialog") != nullptr; }));
    fixture->settle();
    EXPECT_EQ(focusName(), "tv-shop-gear-bach-ho");
    EXPECT_EQ(onTop("tv-shop-gear-title")->property("text").toString(), "Pháp bảo của Tiêu Viêm");
    key(Qt::Key_Back);
    waitClosed("tv-shop-gear-dialog");

    activateTile(rowOf("Bạn"));
    ASSERT_TRUE(kxtest::runUntil([&] { return onTop("tv-shop-gear-dialog") != nullptr; }));
    fixture->settle();
    // The user's own row is titled "của bạn" in place of a name, unlike the other player's row
    // above.
    EXPECT_EQ(onTop("tv-shop-gear-title")->property("text").toString(), "Pháp bảo của bạn");
    shoot("tv_shop_gear_dialog.png");
    // A tile shows its picture and title with "Đóng" alone.
    const QString first = focusName();
    ASSERT_TRUE(first.startsWith("tv-shop-gear-"));
    key(Qt::Key_Return);
    waitDialog();
    EXPECT_EQ(onTop("tv-shop-dialog-primary"), nullptr);
    EXPECT_EQ(focusName(), "tv-shop-dialog-close");
    key(Qt::Key_Return);
    waitClosed("tv-shop-dialog");
    EXPECT_EQ(focusName(), first);
}

TEST_F(TvShopViewTest, DownMovesRowByRowThroughALongCategoryBuiltOnlyNearTheView) {
    // Served before the page opens, so the first load already brings the 60 items.
    serveLongCategory(60);
    openTv();
    tvLoaded();
    QQuickItem* scroll = find("tv-shop-scroll");
    ASSERT_TRUE(scroll);
    const int columns = scroll->property("columns").toInt();
    ASSERT_GE(columns, 3);
    // The pattern is anchored and ends in digits, so parts inside a tile with longer names are not
    // counted as tiles.
    const auto tiles = [&] { return itemsMatching(QStringLiteral("^tv-shop-item-vat-pham-\\d+$")); };
    EXPECT_LT(tiles().size(), 30) << "only the rows near the view";
    // The visible area in scene coordinates, the same ones the tiles are mapped to below, so the
    // two can be compared however far the list has scrolled.
    const QRectF area = scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()));

    find("tv-shop-item-vat-pham-1")->forceActiveFocus();
    fixture->settle();
    // Rounds up so that a partly filled last row counts: 60 items in 4 columns give 63 / 4 = 15
    // rows.
    const int rows = (60 + columns - 1) / columns;
    for (int row = 1; row < rows; ++row) {
        key(Qt::Key_Down);
        // Ids count from 1, so with 4 columns row 1 begins at item 5 and the last, row 14, at item
        // 57. Down must stay in the first column.
        const QString wanted = QStringLiteral("tv-shop-item-vat-pham-%1").arg(row * columns + 1);
        ASSERT_EQ(focusName(), wanted) << row;
        QQuickItem* tile = fixture->view().activeFocusItem();
        const QRectF at = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
        // The tile is shrunk by 4 on each side, so a slight overlap at the edge is allowed but a
        // clearly cut-off tile is not.
        EXPECT_TRUE(area.contains(at.adjusted(4, 4, -4, -4)))
            << row << ": " << at.top() << " to " << at.bottom() << " in " << area.top() << " to " << area.bottom();
    }
    EXPECT_LT(tiles().size(), 40) << "the rows that scrolled away were reused";
    key(Qt::Key_Up);
    // One row back from the end: with 15 rows of 4 this is 13 * 4 + 1 = 53.
    EXPECT_EQ(focusName(), QStringLiteral("tv-shop-item-vat-pham-%1").arg((rows - 2) * columns + 1));
    shoot("tv_shop_long_category_end.png");
}

TEST(TvShopGrid, ColumnsFollowTheWidthWithinThreeToFive) {
    // 3000 would fit more and is held at 5, 500 would fit fewer and is held at 3. Between 1200 and
    // 1222 the count goes from 4 to 5, so the pair pins down a change within the limits.
    const std::pair<double, int> cases[] = {{1200, 4}, {3000, 5}, {500, 3}, {1222, 5}};
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(kx::tvShopGridColumns(width), columns) << width;
}

TEST_F(TvShopViewTest, FailuresAndTheSwitch) {
    // Scripted before opening so that the first load fails; it is meant for one request, which
    // lets the retry succeed.
    service->script("GET", "/api/v1/shop/items", DevReply::error(500, "INTERNAL", "Máy chủ bận"), 1);
    openTv();
    ASSERT_TRUE(kxtest::runUntil([&] { return tv() && tv()->bodyView() == "error"; }));
    fixture->settle();
    QQuickItem* error = kxtest::visibleInWindow(fixture->view(), [](QQuickItem* item) {
        return item->property("title").toString() == "Không tải được Tụ Bảo Các";
    });
    EXPECT_TRUE(error);
    // The retry button takes the focus by itself, so OK on the remote is enough to try again.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "kx-error-retry"; })) << focusName().toStdString();
    key(Qt::Key_Return);
    tvLoaded();
    EXPECT_EQ(sentTo("/shop/items").size(), 2);

    // A failed reload keeps the grid.
    service->script("GET", "/api/v1/shop/items", DevReply::error(500, "INTERNAL", "Máy chủ bận"), 1);
    state()->refresh();
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->bodyView() == "error"; }));
    // Here the two states part: the shop state reports the error while the TV view goes on showing
    // the grid it has.
    EXPECT_EQ(tv()->bodyView(), "catalogue");
    EXPECT_TRUE(visible("tv-shop-item-ho-than-ngoc"));

    goOffline();
    open(kx::DeviceKind::tv, {1280, 720});
    // Reopened without a network, the page has no earlier catalogue to keep, so the error is
    // shown. The wait is given up to 15 seconds.
    ASSERT_TRUE(kxtest::runUntil([&] { return tv() && tv()->bodyView() == "error"; }, 15000));
    EXPECT_EQ(state()->errorTitle(), "Không có mạng");

    // Opened with the shop switched off: the page shows its notice in place of the tabs.
    open(kx::DeviceKind::tv, {1280, 720}, false);
    fixture->settle();
    EXPECT_TRUE(visible("tv-shop-off"));
    EXPECT_FALSE(visible("tv-shop-tabs"));
    shoot("tv_shop_off.png");
}

}  // namespace
