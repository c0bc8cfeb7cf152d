// The external player sheet as drawn over a title page, on the desktop window and on a
// phone: loading, a load error, the server preparing with a percent, the ready line,
// a Matroska download running and done. Each is saved as a picture for people to look at.
#include "platform/async/spawn.h"

#include "external_sheet_fixture.h"
#include "input_events.h"
#include "qml_view_fixture.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>

using namespace kx;
using namespace kxtest;

namespace {

class ExternalSheetView : public ExternalSheetFixture {
protected:
    struct Shown {
        std::unique_ptr<QmlViewFixture> fixture;
        // Set when the flow returns and also when it throws, so waiting on it cannot tell a
        // failure from a normal end.
        bool done = false;
    };

    // Opens the sheet for `episodeId` over a fresh page of `size`.
    std::unique_ptr<Shown> show(QSize size, const QString& episodeId) {
        // Built once and then reused, so every sheet in the test sees the same controller and the
        // downloads it knows.
        if (!container)
            container = makeContainer();
        auto shown = std::make_unique<Shown>();
        shown->fixture = std::make_unique<QmlViewFixture>(size);
        if (!shown->fixture->load(besideTest(__FILE__, QStringLiteral("ExternalSheetHost.qml")))) {
            ADD_FAILURE() << shown->fixture->errors().toStdString();
            return shown;
        }
        shown->fixture->view().show();
        // Points into the heap object, so it stays valid when the unique_ptr is returned and moved
        // around; both callbacks below keep this raw pointer.
        bool* done = &shown->done;
        spawn(showExternalPlayerSheet(ScreenContext(shown->fixture->root(), container.get(), nullptr), episodeId,
                                      QStringLiteral("Kiếm Ảnh Sương Mai - Tập 1"),
                                      QStringLiteral("Kiếm Ảnh Sương Mai · Tập 1")),
              [done] { *done = true; }, [done](std::exception_ptr) { *done = true; });
        return shown;
    }

    // Looks the item up afresh on each pass, since the page creates and hides items as its state
    // changes. On a timeout the result is null, which callers check before they use the item.
    QQuickItem* waitFor(Shown& shown, const QString& name) {
        QQuickItem* found = nullptr;
        runUntil([&] { return (found = kxtest::visibleInWindow(shown.fixture->view(), name)) != nullptr; }, 10000);
        return found;
    }

    // Saves the picture, also under /tmp/shots-85 for people to look at.
    static void keep(Shown& shown, const QString& name) {
        // Lets the page come to rest first, so the picture does not catch it halfway through a
        // change.
        shown.fixture->settle();
        const QString path = shown.fixture->grab(name);
        QDir().mkpath(QStringLiteral("/tmp/shots-85"));
        // QFile::copy refuses to overwrite, so a picture left by an earlier run would otherwise
        // stay in place.
        QFile::remove(QStringLiteral("/tmp/shots-85/") + name);
        QFile::copy(path, QStringLiteral("/tmp/shots-85/") + name);
    }

    // The page goes away; the sheet's flow ends.
    static void dismiss(std::unique_ptr<Shown>& shown) {
        // Destroying the page is what ends the flow, and its callback still writes to `done`
        // afterwards. So the fixture goes first, then the flag is awaited, and only then is the
        // `Shown` freed.
        bool* done = &shown->done;
        shown->fixture.reset();
        EXPECT_TRUE(runUntil([&] { return *done; }));
        shown.reset();
    }
};

TEST_F(ExternalSheetView, EveryStateOfTheSheetAsDrawn) {
    const QString remux = await(stand.links->fetch(QStringLiteral("m01-e1"))).remuxUrl.value_or(QString());
    // Uses up the polls the service wants before it calls this file ready, so the sheet for m01-e1
    // further down opens straight on the ready line.
    for (int i = 0; i < devservice::DevMedia::remuxPollsUntilReady; ++i)
        await(parts.remuxStatus(remux, true));

    const QList<std::pair<QString, QSize>> screens{{QStringLiteral("desktop"), QSize(1280, 800)},
                                                   {QStringLiteral("phone"), QSize(390, 844)}};
    // Counts the screens from 1 and picks the Matroska episode: m03-e1 on the desktop, m03-e2 on
    // the phone. The second pass needs another episode because the first one's is already
    // downloaded in the shared controller.
    int round = 0;
    for (const auto& [kind, size] : screens) {
        SCOPED_TRACE(kind.toStdString());
        ++round;
        const QString shot = QStringLiteral("external-sheet-") + kind + QLatin1Char('-');

        // Loading: the service holds its answer.
        devservice::DevReply held;
        held.cut = devservice::DevReply::Cut::stallBeforeAnswer;
        stand.service->script("POST", QStringLiteral("/api/v1/play"), held, 1);
        auto shown = show(size, QStringLiteral("m03-e1"));
        ASSERT_NE(waitFor(*shown, QStringLiteral("external-loading")), nullptr);
        // While the link is still on its way there is nothing to copy, so the copy row must not be
        // visible.
        EXPECT_EQ(kxtest::visibleInWindow(shown->fixture->view(), QStringLiteral("external-copy")), nullptr);
        keep(*shown, shot + QStringLiteral("loading.png"));
        dismiss(shown);

        // A title without VIP.
        shown = show(size, QStringLiteral("m37-e1"));
        QQuickItem* retry = waitFor(*shown, QStringLiteral("external-retry"));
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(kxtest::visibleInWindow(shown->fixture->view(), QStringLiteral("external-error"))->property("text").toString(),
                  QStringLiteral("Cần gói VIP để xem bằng player ngoài."));
        EXPECT_EQ(attached(retry, "Accessible.name").toString(), QStringLiteral("Thử lại"));
        keep(*shown, shot + QStringLiteral("load-error.png"));
        dismiss(shown);

        // The server preparing.
        shown = show(size, QStringLiteral("m07-e1"));
        QQuickItem* progress = waitFor(*shown, QStringLiteral("external-prepare-progress"));
        ASSERT_NE(progress, nullptr);
        QQuickItem* progressText = waitFor(*shown, QStringLiteral("external-prepare-text"));
        // The text item may be visible before the percent reaches 40, so the exact line is waited
        // for, not read once.
        ASSERT_TRUE(runUntil([&] {
            return progressText->property("text").toString() == QStringLiteral("Máy chủ đang chuẩn bị file… 40%");
        }));
        EXPECT_EQ(kxtest::visibleInWindow(shown->fixture->view(), QStringLiteral("external-prepare-start")), nullptr);
        keep(*shown, shot + QStringLiteral("preparing.png"));
        dismiss(shown);

        // The server's file ready; copying through the row.
        shown = show(size, QStringLiteral("m01-e1"));
        ASSERT_NE(waitFor(*shown, QStringLiteral("external-prepared")), nullptr);
        EXPECT_EQ(kxtest::visibleInWindow(shown->fixture->view(), QStringLiteral("external-prepare")), nullptr);
        QQuickItem* pot = waitFor(*shown, QStringLiteral("external-open-potPlayer"));
        ASSERT_NE(pot, nullptr);
        // A player this device cannot open keeps its row, disabled, and the accessible name
        // carries the reason.
        EXPECT_FALSE(pot->isEnabled());
        EXPECT_EQ(attached(pot, "Accessible.name").toString(),
                  QStringLiteral("Mở bằng PotPlayer. Không hỗ trợ trên thiết bị này"));
        QQuickItem* copy = waitFor(*shown, QStringLiteral("external-copy"));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(attached(copy, "Accessible.name").toString(),
                  QStringLiteral("Sao chép link. Dán vào VLC, PotPlayer, KMPlayer…"));
        shown->fixture->settle();
        // Taken after settling and before the click, as the reference for the check that the row
        // has not moved.
        const QPointF copyAt = copy->mapToScene(QPointF(0, 0));
        clickItem(&shown->fixture->view(), copy);
        QQuickItem* note = waitFor(*shown, QStringLiteral("external-note"));
        ASSERT_NE(note, nullptr);
        // The note item counts as visible even while its text is empty, so finding it does not
        // prove the copy has happened; the text does.
        ASSERT_TRUE(runUntil([&] { return !note->property("text").toString().isEmpty(); }));
        // Only the paths are compared: the sheet fetched its own link, and the rest of the address
        // may differ from the one fetched at the top.
        EXPECT_EQ(QUrl(QGuiApplication::clipboard()->text()).path(), QUrl(remux).path());
        // The note has its line already: the row under the pointer stays where it was.
        shown->fixture->settle();
        EXPECT_EQ(copy->mapToScene(QPointF(0, 0)), copyAt);
        keep(*shown, shot + QStringLiteral("ready.png"));
        dismiss(shown);

        // A Matroska download running, started before the sheet opened.
        const QString episode = QStringLiteral("m03-e%1").arg(round);
        // Slows the file to 262144 bytes a second, so the download is still running when the sheet
        // opens and its picture is taken.
        stand.media->setFault(devservice::DevMediaFault{.bytesPerSec = 256 * 1024});
        bool ended = false;
        QCoro::Task<> running = startDetached(controller, QStringLiteral("Kiếm Ảnh Sương Mai - Tập 1"), episode, ended);
        // Waits for the first bytes, so the sheet meets a download already under way; the
        // controller may have no state for the episode until then.
        ASSERT_TRUE(runUntil([&] { return controller->stateOf(episode) && controller->stateOf(episode)->offset > 0; }));
        shown = show(size, episode);
        QQuickItem* cancel = waitFor(*shown, QStringLiteral("external-download-cancel"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(kxtest::visibleInWindow(shown->fixture->view(), QStringLiteral("external-download-text"))
                        ->property("text")
                        .toString()
                        .startsWith(QStringLiteral("Đang tải… ")));
        keep(*shown, shot + QStringLiteral("mkv-running.png"));

        // Stopped from the sheet, then saved at full speed.
        shown->fixture->settle();
        clickItem(&shown->fixture->view(), cancel);
        // `ended` belongs to the run started above, outside the sheet, so this shows that the
        // sheet's cancel button stops a download it did not start.
        ASSERT_TRUE(runUntil([&] { return ended; }));
        QQuickItem* again = waitFor(*shown, QStringLiteral("external-download-start"));
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(attached(again, "Accessible.name").toString().startsWith(QStringLiteral("Tải lại file MKV. ")));
        ASSERT_NE(waitFor(*shown, QStringLiteral("external-download-stopped")), nullptr);
        // Lifted before the click, so the second run starts without the slow rate.
        stand.media->setFault({});
        shown->fixture->settle();
        clickItem(&shown->fixture->view(), again);
        ASSERT_NE(waitFor(*shown, QStringLiteral("external-download-reveal")), nullptr);
        EXPECT_FALSE(waitFor(*shown, QStringLiteral("external-download-path"))->property("text").toString().isEmpty());
        keep(*shown, shot + QStringLiteral("mkv-done.png"));
        dismiss(shown);
    }
}

}  // namespace
