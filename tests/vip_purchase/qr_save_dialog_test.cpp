// Where "Lưu ảnh QR" asks for a place: the desktop's own dialog through the desktop
// portal on a private bus (a stand-in chooser answering as the portal does), titled in
// Vietnamese and starting in Pictures; the app's own dialog when no portal answers, in
// Vietnamese, inside a phone-sized window and starting in Pictures too.
#include "devservice/account_store.h"
#include "services/vip/qr_image.h"
#include "input_events.h"
#include "platform/async/spawn.h"
#include "platform/files/portal_save_file_dialog.h"
#include "platform/files/save_file_dialog.h"
#include "private_session_bus.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "ui/app_save_file_dialog.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace kx;

// The portal's well-known bus name and object path. Caller and chooser have to agree on them to
// meet on the bus.
const QString kPortalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

QString qrPayload() {
    return devservice::transferPayload("970436", "0011004455667", 299000, "KV2503010007");
}

// Counts the requests it gets and answers none.
class CountingSaveDialog : public SaveFileDialog {
public:
    // The number of requests tells whether the portal handed over, which the outcome alone can't
    // show.
    int asked = 0;
    SaveFileRequest last;
    QCoro::Task<std::optional<QString>> askSavePath(SaveFileRequest request) override {
        ++asked;
        last = request;
        // No path means a cancel, so a hand-over to this dialog ends as cancelled and writes
        // nothing.
        co_return std::nullopt;
    }
};

// The portal's file chooser as a desktop answers it: the request's object on the path
// the portal names from the caller and its token, then its Response there.
class StandInChooser : public QDBusVirtualObject {
public:
    // The portal's response code: 0 for a choice, 1 for a dismissal by the user, 2 for a request
    // that ended in some other way.
    uint response = 0;
    QString chosen;
    // When false, the call still gets its reply with the request's path, but no Response follows,
    // so the caller is left waiting.
    bool answers = true;
    QList<QDBusMessage> calls;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Returning false leaves other messages to QtDBus as unhandled; true claims the call,
        // which is then answered below.
        if (message.interface() != QStringLiteral("org.freedesktop.portal.FileChooser") ||
            message.member() != QStringLiteral("SaveFile"))
            return false;
        calls << message;
        // SaveFile takes the parent window, the title and the options, in that order. The options
        // arrive as a still packed D-Bus value, hence the qdbus_cast.
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(2));
        // The caller's unique name becomes a path element: ":1.42" loses its colon and turns into
        // "1_42". With the token "t" the request is
        // /org/freedesktop/portal/desktop/request/1_42/t, a path the caller can work out before it
        // calls.
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        const QString request =
            kPortalPath + QStringLiteral("/request/") + sender + u'/' + options.value("handle_token").toString();
        QDBusConnection bus = connection;
        // The reply with the request's path goes out before the Response signal, in the order a
        // caller expects them.
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        if (answers) {
            QDBusMessage signal =
                QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            // The uris go along with every code, also 1 and 2, so a caller that ignored the code
            // would write a file and be caught by the tests.
            signal << response << QVariantMap{{QStringLiteral("uris"), QStringList{QUrl::fromLocalFile(chosen).toString()}}};
            bus.send(signal);
        }
        return true;
    }
};

// The portal's side lives on the peer connection and the dialog connects through the bus address,
// so the two talk over a real bus that belongs to the test.
class QrSavePortalTest : public kxtest::PrivateSessionBusTest {
protected:
    void SetUp() override {
        PrivateSessionBusTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        // The bus holds a plain pointer to the chooser, a member of this fixture, so it is taken
        // off while both still exist. An empty address means that no bus was started.
        if (!address.isEmpty())
            peer().unregisterObject(kPortalPath);
        PrivateSessionBusTest::TearDown();
    }
    void offerPortal() {
        // The object is registered before the name: once the name is on the bus a call may come,
        // and it must find the chooser in place.
        ASSERT_TRUE(peer().registerVirtualObject(kPortalPath, &chooser));
        ASSERT_TRUE(peer().registerService(kPortalName));
    }
    // Every call builds a new dialog, so nothing a portal dialog may remember passes from one case
    // to the next, while the fallback is shared and keeps counting.
    QrImageSaver saver() { return makeQrImageSaver(std::make_shared<PortalSaveFileDialog>(fallback, address)); }

    StandInChooser chooser;
    std::shared_ptr<CountingSaveDialog> fallback = std::make_shared<CountingSaveDialog>();
    QTemporaryDir dir;
};

TEST_F(QrSavePortalTest, ThePortalAsksInVietnameseFromPicturesAndItsAnswerIsKept) {
    offerPortal();
    // The space and the Vietnamese letter check that the path survives its trip through a file
    // URL.
    chooser.chosen = dir.filePath(QStringLiteral("mã qr.png"));
    EXPECT_EQ(kxtest::await(saver()(qrPayload(), "korvanta-qr-KV1")), QrSaveOutcome::saved);
    EXPECT_EQ(QImage(chooser.chosen).size(), QSize(1020, 1020)) << "written where the portal said";
    EXPECT_EQ(fallback->asked, 0);

    ASSERT_EQ(chooser.calls.size(), 1);
    const QList<QVariant> args = chooser.calls.first().arguments();
    // A fatal check, because the elements are taken by index next.
    ASSERT_EQ(args.size(), 3);
    EXPECT_EQ(args.at(1).toString(), "Lưu ảnh QR");
    const QVariantMap options = qdbus_cast<QVariantMap>(args.at(2));
    EXPECT_EQ(options.value("current_name").toString(), "korvanta-qr-KV1.png");
    EXPECT_EQ(options.value("accept_label").toString(), "Lưu");
    // The portal takes the folder as bytes ending in a NUL, not as a string, so the terminator is
    // part of the value compared.
    EXPECT_EQ(options.value("current_folder").toByteArray(), qrSaveFolder().toUtf8() + '\0');
    EXPECT_FALSE(qrSaveFolder().isEmpty());
    EXPECT_EQ(qrSaveFolder(), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    // The signature stands for a list of filters, each a label with a list of pairs of a number
    // and a pattern. A differently packed value would not match the portal's interface.
    EXPECT_EQ(options.value("filters").value<QDBusArgument>().currentSignature(), "a(sa(us))");
}

// How each way of not choosing ends: a dismissal is final; a portal that cannot ask
// (none on the bus, no chooser behind it, gone while asking) hands over to the app's dialog.
TEST_F(QrSavePortalTest, ADismissalIsFinalAndAPortalThatCannotAskHandsOver) {
    struct Case {
        const char* name;
        bool portal;
        uint response;
        bool answers;
        // All four rows end as cancelled, because the fallback gives no path either. This count is
        // what separates a final dismissal (0) from a hand-over (1).
        int fallbackAsks;
    };
    const Case cases[] = {
        {"dismissed in the portal", true, 1, true, 0},
        {"no chooser behind the portal", true, 2, true, 1},
        {"portal gone while asking", true, 0, false, 1},
        {"no portal on the bus", false, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fallback->asked = 0;
        chooser.calls.clear();
        chooser.response = c.response;
        chooser.answers = c.answers;
        chooser.chosen = dir.filePath(QStringLiteral("x.png"));
        // What the previous row left on the bus goes first, so that the row without a portal
        // really finds none and the others can register again.
        peer().unregisterService(kPortalName);
        peer().unregisterObject(kPortalPath);
        if (c.portal)
            offerPortal();
        // Shared with the callback, which may run after this loop turn has been left by a failed
        // check. Empty means that the save hasn't ended.
        auto run = std::make_shared<std::optional<QrSaveOutcome>>();
        // The save is started without waiting for it, so the portal can be taken away while it is
        // pending. An exception leaves run empty and shows up as a failed wait below.
        spawn(saver()(qrPayload(), "korvanta-qr-KV1"), [run](QrSaveOutcome outcome) { *run = outcome; },
              [](std::exception_ptr) {});
        if (c.portal && !c.answers) {
            // The name may go only once the call has arrived; sooner, this row would repeat the
            // one with no portal on the bus. The 50 ms then show that silence alone doesn't
            // trigger the fallback.
            ASSERT_TRUE(kxtest::runUntil([&] { return chooser.calls.size() == 1; }));
            kxtest::runFor(50);
            EXPECT_FALSE(run->has_value()) << "still waiting for the portal";
            peer().unregisterService(kPortalName);
        }
        ASSERT_TRUE(kxtest::runUntil([&] { return run->has_value(); }));
        EXPECT_EQ(**run, QrSaveOutcome::cancelled);
        EXPECT_EQ(fallback->asked, c.fallbackAsks);
        if (c.fallbackAsks) {
            EXPECT_EQ(fallback->last.title, "Lưu ảnh QR");
            EXPECT_EQ(fallback->last.startFolder, qrSaveFolder());
        }
        // The Response did name this path, so the file would exist if a refused or unanswered
        // request were taken for a choice.
        EXPECT_FALSE(QFile::exists(chooser.chosen));
    }
}

// Spaces at the ends are trimmed, and the type is added unless the name already ends in it,
// whatever the case: "ma.PNG" stays, "ma.jpg" becomes "ma.jpg.png". An empty name, "." and "..",
// or one with a slash gives an empty path, so the result can't leave the folder.
TEST(QrSaveName, ANameBecomesOneFileInTheFolderWithItsType) {
    struct Case {
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        {"ma-qr", "/anh/ma-qr.png"},   {"  ma qr  ", "/anh/ma qr.png"}, {"ma.PNG", "/anh/ma.PNG"},
        {"ma.jpg", "/anh/ma.jpg.png"}, {"", ""},                        {".", ""},
        {"..", ""},                    {"a/b", ""},                     {"../ma", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(savePathIn("/anh", QString::fromUtf8(c.name), {"png"}), QString::fromUtf8(c.path)) << c.name;
}

// What a person meets without a portal: the app's dialog over a phone-sized window.
TEST(AppSaveDialogView, VietnameseWithinAPhoneWindowFromPicturesAndAnswersTheNamedFile) {
    QTemporaryDir dir;
    const QString pictures = dir.filePath(QStringLiteral("Ảnh"));
    // Creates Pictures and a subfolder in one go. The subfolder is needed later: without it there
    // is no folder row to find or to reach with Tab.
    ASSERT_TRUE(QDir().mkpath(pictures + QStringLiteral("/Màn hình")));
    const QSize window(390, 844);
    kxtest::QmlViewFixture fixture(window);
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("SaveDialogHost.qml"))))
        << fixture.errors().toStdString();
    fixture.view().show();

    AppSaveFileDialog dialog;
    // Two levels: the outer optional says whether the dialog has answered, the inner one whether
    // it answered with a path or with a cancel.
    auto chosen = std::make_shared<std::optional<std::optional<QString>>>();
    spawn(dialog.askSavePath(SaveFileRequest{QStringLiteral("Ảnh PNG"), {QStringLiteral("png")},
                                              QStringLiteral("korvanta-qr-KV1.png"), QStringLiteral("Lưu ảnh QR"), pictures}),
          [chosen](std::optional<QString> path) { *chosen = path; }, [](std::exception_ptr) {});
    QQuickItem* accept = nullptr;
    // The dialog shows up only as the event loop runs, so its button is polled for and kept for
    // the later checks and the click.
    ASSERT_TRUE(kxtest::runUntil([&] {
        accept = kxtest::visibleInWindow(fixture.view(), QStringLiteral("kx-save-dialog-accept"));
        return accept != nullptr;
    }));
    fixture.settle();
    // An item that isn't visible gives an empty text, so the comparison fails with a message
    // instead of following a null pointer.
    const auto shownText = [&](const char* name) {
        QQuickItem* item = kxtest::visibleInWindow(fixture.view(), QString::fromUtf8(name));
        return item ? item->property("text").toString() : QString();
    };
    EXPECT_EQ(shownText("kx-save-dialog-title"), "Lưu ảnh QR");
    EXPECT_EQ(shownText("kx-save-dialog-path"), pictures) << "starts in Pictures";
    EXPECT_EQ(accept->property("label").toString(), "Lưu");
    QQuickItem* cancel = kxtest::visibleInWindow(fixture.view(), QStringLiteral("kx-save-dialog-cancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->property("label").toString(), "Hủy");
    QQuickItem* name = kxtest::visibleInWindow(fixture.view(), QStringLiteral("kx-save-dialog-name"));
    ASSERT_NE(name, nullptr);
    // The field's text and focus belong to an inner input, so that is what is read, typed into and
    // compared with the focused item.
    QQuickItem* input = name->findChild<QQuickItem*>(QStringLiteral("kx-text-field-input"));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->property("text").toString(), "korvanta-qr-KV1.png");
    EXPECT_EQ(kxtest::accessibleName(input), "Tên tệp");
    // Every part lies inside the window, the buttons side by side.
    const QRectF inside(QPointF(0, 0), QSizeF(window));
    for (QQuickItem* part : {accept, cancel, name}) {
        // Each part's own rectangle is mapped to scene coordinates, where the window starts at (0,
        // 0), so nested positions can be compared with it directly.
        const QRectF rect = part->mapRectToScene(QRectF(QPointF(0, 0), part->size()));
        EXPECT_TRUE(inside.contains(rect)) << part->objectName().toStdString();
    }
    EXPECT_NE(kxtest::visibleInWindow(fixture.view(), QStringLiteral("kx-save-dialog-folder")), nullptr)
        << "the folder's subfolders are listed";
    fixture.grab(QStringLiteral("app-save-dialog-390x844.png"));

    // Tab walks the dialog as it stands on screen: the name, the way up, the folders,
    // then its two buttons, and round to the name.
    ASSERT_TRUE(kxtest::activate(fixture.view()));
    input->forceActiveFocus(Qt::TabFocusReason);
    QStringList walked;
    // Five steps cover the four other stops and the return to the name, which shows that the focus
    // goes round and doesn't leave the dialog.
    for (int step = 0; step < 5; ++step) {
        kxtest::pressKey(&fixture.view(), Qt::Key_Tab);
        fixture.settle();
        QQuickItem* focused = fixture.view().activeFocusItem();
        // The inner input is written as "name" for a readable list; "-" marks a step on which
        // nothing had the focus.
        walked << (focused == input ? QStringLiteral("name") : focused ? focused->objectName() : QStringLiteral("-"));
    }
    EXPECT_EQ(walked, QStringList({"kx-save-dialog-up", "kx-save-dialog-folder", "kx-save-dialog-cancel",
                                   "kx-save-dialog-accept", "name"}));

    // The new name has spaces, Vietnamese letters and no type, so the answer below also shows that
    // the dialog adds ".png" itself.
    input->setProperty("text", QStringLiteral("mã của tôi"));
    kxtest::clickItem(&fixture.view(), accept);
    ASSERT_TRUE(kxtest::runUntil([&] { return chosen->has_value(); }));
    // The first star opens the outer optional, the second the answer; a cancel would be an empty
    // inner value and fail the comparison.
    EXPECT_EQ(**chosen, pictures + QStringLiteral("/mã của tôi.png"));
}

}  // namespace
