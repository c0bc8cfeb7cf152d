// The centre's shared rules: display order, merging polled items, routes, titles and
// kinds, and the list model that inserts only the rows that are new.
#include "features/notifications/notification_centre.h"
#include "features/notifications/notification_list_model.h"
#include "qt_printers.h"
#include "ui/icons/kx_icons.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

using kx::AppNotification;
using kx::NotificationType;
namespace centre = kx::centre;

// Builds a notification whose text is just its type's label, which the title test relies on to
// tell a stock message from the item's own text. Dates count back from a fixed noon, 2025-06-01
// UTC, so the order of items never depends on the clock: 300 gives 07:00 that day.
AppNotification note(const QString& id, NotificationType type, std::optional<int> minutesAgo = 0) {
    AppNotification item;
    item.id = id;
    item.type = type;
    item.message = kx::notificationTypeLabel(type);
    // Tests whether a value is present, not whether it is non-zero: the default 0 dates the item
    // at noon exactly, and only std::nullopt leaves it undated.
    if (minutesAgo)
        item.createdAt = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC).addSecs(-60 * *minutesAgo);
    return item;
}

// Reduces a list to its ids, so one comparison checks order, length and duplicates at once, and a
// failure prints short names.
QStringList idsOf(const QList<AppNotification>& items) {
    QStringList ids;
    for (const AppNotification& item : items)
        ids.append(item.id);
    return ids;
}

// The input mixes the groups on purpose. The account group comes out as order (20 minutes), pw
// (500), then undated-vip, so an undated notice is last within its own group, not last overall. In
// the rest, tie-a and tie-b share 100 minutes and keep their input order, as do the two undated
// items, so the sort has to be stable.
TEST(NotificationCentreTest, AccountNoticesFirstThenNewestFirstUndatedLastTiesInOrder) {
    const QList<AppNotification> items{
        note("ep-old", NotificationType::movieUpdated, 300),
        note("undated-1", NotificationType::commentReply, std::nullopt),
        note("pw", NotificationType::passwordChanged, 500),
        note("ep-new", NotificationType::movieUpdated, 10),
        note("tie-a", NotificationType::scheduleReminder, 100),
        note("undated-vip", NotificationType::vipExpired, std::nullopt),
        note("tie-b", NotificationType::unknown, 100),
        note("order", NotificationType::orderApproved, 20),
        note("undated-2", NotificationType::movieUpdated, std::nullopt),
    };
    EXPECT_EQ(idsOf(centre::sortNotifications(items)),
              QStringList({"order", "pw", "undated-vip", "ep-new", "tie-a", "tie-b", "ep-old", "undated-1", "undated-2"}));
}

TEST(NotificationCentreTest, MergingPutsOnlyUnseenIdsInOnceAndReportsNothingNew) {
    const QList<AppNotification> current =
        centre::sortNotifications({note("a", NotificationType::movieUpdated, 5), note("b", NotificationType::movieUpdated, 50)});

    // The only incoming id is already held, so the merge must report no change and return the list
    // as it was.
    const centre::MergedNotifications same = centre::mergeIncoming(current, {note("a", NotificationType::movieUpdated, 5)});
    EXPECT_FALSE(same.changed);
    EXPECT_EQ(same.items, current);

    // Four items come in but two are added: y appears twice in the same batch and goes in once,
    // and b is already held. Duplicates therefore have to be caught within the batch as well as
    // against the current list.
    const centre::MergedNotifications merged = centre::mergeIncoming(
        current, {note("x", NotificationType::vipExpired, 60), note("y", NotificationType::movieUpdated, 1),
                  note("y", NotificationType::movieUpdated, 1), note("b", NotificationType::movieUpdated, 50)});
    EXPECT_TRUE(merged.changed);
    // The VIP notice lands in the first group although it is the oldest.
    EXPECT_EQ(idsOf(merged.items), QStringList({"x", "y", "a", "b"}));

    // The current list is const, so marking returns a changed copy and leaves the source item
    // unread. Marking the same source again must give an equal item.
    const AppNotification read = centre::markedRead(current[0]);
    EXPECT_TRUE(read.read);
    EXPECT_EQ(centre::markedRead(current[0]), read);
}

TEST(NotificationCentreTest, RoutesByType) {
    // Takes the item by value, so each case gets its own copy with a movie attached. The alias is
    // the part that ends up in the route.
    const auto withMovie = [](AppNotification item, const QString& alias, const QString& title = {}) {
        item.movie = kx::MovieRef{QStringLiteral("m1"), alias, title, QString()};
        return item;
    };
    AppNotification reply = withMovie(note("r", NotificationType::commentReply), "a b");
    reply.parentId = QStringLiteral("p1");
    reply.commentId = QStringLiteral("c9");
    // With a null parent id the luong parameter is left out and the query starts at bl. The space
    // in this comment id becomes a plus sign in the query, whereas a space in an alias becomes %20
    // in the path.
    AppNotification replyNoParent = withMovie(note("r2", NotificationType::commentReply), "phim");
    replyNoParent.parentId = QString();
    replyNoParent.commentId = QStringLiteral("c 1");
    struct Case {
        AppNotification item;
        std::optional<QString> route;
    };
    // The movie decides much of the outcome. A schedule reminder goes to its movie's page, or to
    // /lich-chieu without one. A reply or an episode update without a movie has no route at all,
    // which is std::nullopt and not an empty string. An unknown type still opens its movie.
    const Case cases[] = {
        {reply, QStringLiteral("/phim/a%20b/binh-luan?luong=p1&bl=c9")},
        {replyNoParent, QStringLiteral("/phim/phim/binh-luan?bl=c+1")},
        {withMovie(note("r3", NotificationType::commentReply), "phim"), QStringLiteral("/phim/phim/binh-luan")},
        {note("r4", NotificationType::commentReply), std::nullopt},
        {note("s", NotificationType::scheduleReminder), QStringLiteral("/lich-chieu")},
        {withMovie(note("s2", NotificationType::scheduleReminder), "hải tặc"), QStringLiteral("/phim/h%E1%BA%A3i%20t%E1%BA%B7c")},
        {note("pw", NotificationType::passwordChanged), QStringLiteral("/bao-mat")},
        {note("v7", NotificationType::vipExpiring7), QStringLiteral("/mua-vip")},
        {note("va", NotificationType::vipAdjusted), QStringLiteral("/mua-vip")},
        {note("o", NotificationType::orderApproved), QStringLiteral("/tu-bao-cac")},
        {note("m", NotificationType::movieUpdated), std::nullopt},
        {withMovie(note("m2", NotificationType::movieUpdated), "kiem-khach"), QStringLiteral("/phim/kiem-khach")},
        {withMovie(note("u", NotificationType::unknown), "x"), QStringLiteral("/phim/x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.id.toStdString());
        EXPECT_EQ(centre::notificationRoute(c.item), c.route);
    }
}

// The series name is put in front only when the message equals the type's own label, the type is
// known and the movie has a title. Text of the item's own is shown as it stands, and an empty
// movie title must not leave a stray colon before the label.
TEST(NotificationCentreTest, TitlesPutTheSeriesBeforeItsOwnLabelOnly) {
    AppNotification episode = note("e", NotificationType::movieUpdated);
    episode.movie = kx::MovieRef{QStringLiteral("m1"), QStringLiteral("kk"), QStringLiteral("Kiếm Khách"), QString()};
    EXPECT_EQ(centre::notificationTitle(episode), "Kiếm Khách: " + kx::notificationTypeLabel(NotificationType::movieUpdated));

    AppNotification ownText = episode;
    ownText.message = QStringLiteral("Tập 12 đã có.");
    EXPECT_EQ(centre::notificationTitle(ownText), "Tập 12 đã có.");

    AppNotification unknown = note("u", NotificationType::unknown);
    unknown.movie = episode.movie;
    EXPECT_EQ(centre::notificationTitle(unknown), kx::notificationTypeLabel(NotificationType::unknown));

    AppNotification untitled = note("t", NotificationType::scheduleReminder);
    untitled.movie = kx::MovieRef{QStringLiteral("m1"), QStringLiteral("kk"), QString(), QString()};
    EXPECT_EQ(centre::notificationTitle(untitled), kx::notificationTypeLabel(NotificationType::scheduleReminder));
}

TEST(NotificationCentreTest, KindsAndIcons) {
    using centre::NotificationKind;
    // Password and order notices are of the account kind while VIP notices have a kind of their
    // own, although the sort puts them all in the same leading group. An unknown type falls back
    // to the episode kind.
    const std::pair<NotificationType, NotificationKind> cases[] = {
        {NotificationType::commentReply, NotificationKind::reply},
        {NotificationType::scheduleReminder, NotificationKind::schedule},
        {NotificationType::passwordChanged, NotificationKind::account},
        {NotificationType::orderApproved, NotificationKind::account},
        {NotificationType::vipExpiring1, NotificationKind::vip},
        {NotificationType::vipAdjusted, NotificationKind::vip},
        {NotificationType::movieUpdated, NotificationKind::episode},
        {NotificationType::unknown, NotificationKind::episode},
    };
    for (const auto& [type, kind] : cases)
        EXPECT_EQ(centre::notificationKindOf(type), kind) << int(type);
    EXPECT_EQ(centre::notificationIconSvg(NotificationKind::schedule), kx::KxIcons::calendar());
    EXPECT_EQ(centre::notificationIconSvg(NotificationKind::account), kx::KxIcons::bell());
    // These icons are recognised by a piece of their path data, so redrawing one means updating
    // the string here.
    EXPECT_TRUE(centre::notificationIconSvg(NotificationKind::reply).contains("M4 5h16v11H9l-5 4z"));
    EXPECT_TRUE(centre::notificationIconSvg(NotificationKind::vip).contains("M3 8l4 4 5-7 5 7 4-4-2 11H5z"));
    EXPECT_TRUE(centre::notificationIconSvg(NotificationKind::episode).contains("M7 4l13 8-13 8z"));
    EXPECT_TRUE(centre::notificationIconSvg(NotificationKind::episode).contains("stroke-linejoin=\"round\""));
}

TEST(NotificationListModelTest, NewItemsInsertOnlyTheirRowsAndChangedOnesUpdateInPlace) {
    kx::NotificationListModel model;
    // Attached before the first fill so that it watches every change to the model. In Fatal mode,
    // an insert or reset signalled inconsistently aborts the run instead of only logging.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<AppNotification> items;
    for (int i = 0; i < 50; ++i)
        items.append(note(QStringLiteral("n%1").arg(i), NotificationType::movieUpdated, 10 + i));
    model.setItems(items);
    EXPECT_EQ(model.rowCount(), 50);
    // Baseline taken after the first fill, so the later difference counts only rows built by the
    // second setItems.
    const qint64 built = model.rowsBuilt();

    // The spies are created after the first fill, so however the model announces its initial 50
    // rows, it does not count here.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    const centre::MergedNotifications merged = centre::mergeIncoming(
        items, {note("new1", NotificationType::movieUpdated, 1), note("new2", NotificationType::movieUpdated, 2)});
    QList<AppNotification> next = merged.items;
    // The two new items take rows 0 and 1, so row 10 now holds n8, an item the model already has.
    // Only its read state differs, which should give one dataChanged and no rebuilt row.
    next[10] = centre::markedRead(next[10]);
    model.setItems(next);
    // Two rows for new1 and new2; the other 50 are kept, including the one that was marked read.
    EXPECT_EQ(model.rowsBuilt() - built, 2);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model.items(), next);
    EXPECT_EQ(model.data(model.index(0), kx::NotificationListModel::IdRole).toString(), "new1");
    EXPECT_EQ(model.data(model.index(10), kx::NotificationListModel::UnreadRole).toBool(), false);

    // A reordered list starts over.
    std::reverse(next.begin(), next.end());
    model.setItems(next);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.items(), next);
}

// The label is built from an unread prefix, the title with a full stop, and the age. An undated
// item has no age, so its label ends in the space after the stop.
TEST(NotificationListModelTest, OneSpokenLabelPerTile) {
    AppNotification item = note("a", NotificationType::passwordChanged, std::nullopt);
    item.message = QStringLiteral("Mật khẩu đã đổi");
    EXPECT_EQ(kx::NotificationListModel::spokenLabel(item), "Chưa đọc. Mật khẩu đã đổi. ");
    item.read = true;
    // The age is worked out against the present time, so the fixed date from note() would not do
    // here. Two hours back from now stays at two hours for the moment the test takes.
    item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600);
    EXPECT_EQ(kx::NotificationListModel::spokenLabel(item), "Mật khẩu đã đổi. 2 giờ trước");
    // A title that ends its own sentence is not given a second stop.
    for (const QString& ending : {QStringLiteral("."), QStringLiteral("!"), QStringLiteral("?")}) {
        // For each of the three endings, only a space may separate the title from the age.
        item.message = QStringLiteral("VIP của bạn đã hết hạn") + ending;
        EXPECT_EQ(kx::NotificationListModel::spokenLabel(item), "VIP của bạn đã hết hạn" + ending + " 2 giờ trước");
    }
}

}  // namespace
