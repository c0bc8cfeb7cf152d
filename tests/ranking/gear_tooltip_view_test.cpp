// A gear item's title comes from the service: hovering the item shows it in the tooltip
// as it stands, not as markup, and a picture it names is never fetched.
#include "http_fault_server.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "theme/app_fonts.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QMetaEnum>

namespace {

// Every address the engine's network managers are asked for; pictures load on a thread
// of their own, so the list is locked.
struct AskedAddresses {
    QMutex lock;
    QStringList urls;

    void add(const QUrl& url) {
        QMutexLocker locked(&lock);
        urls.append(url.toString());
    }
    QStringList all() {
        QMutexLocker locked(&lock);
        return urls;
    }
};

class RecordingManager : public QNetworkAccessManager {
public:
    RecordingManager(AskedAddresses& asked, QObject* parent) : QNetworkAccessManager(parent), m_asked(asked) {}

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
        m_asked.add(request.url());
        return QNetworkAccessManager::createRequest(op, request, data);
    }

private:
    AskedAddresses& m_asked;
};

class RecordingFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override { return new RecordingManager(asked, parent); }
    AskedAddresses asked;
};

TEST(GearToolTip, ShowsMarkupInTheTitleLiterallyAndFetchesNothing) {
    kx::applyAppFont();
    kxtest::HttpFaultServer pictures;
    pictures.script({kxtest::FaultAnswer::plain(200, QByteArray("GIF89a"))});
    const QString title = QStringLiteral("<b>Tru Tiên</b><img src=\"%1\">").arg(pictures.url(QStringLiteral("/gear.gif")));

    RecordingFactory factory;
    kxtest::QmlViewFixture fixture(QSize(640, 200));
    fixture.view().engine()->setNetworkAccessManagerFactory(&factory);
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("GearToolTipSample.qml")),
                             {{QStringLiteral("gearTitle"), title}}))
        << fixture.errors().toStdString();
    QQuickItem* gear = fixture.find(QStringLiteral("gear"));
    ASSERT_TRUE(gear);
    ASSERT_TRUE(kxtest::activate(fixture.view()));

    // The tooltip's text: shown in the window, outside the gear item (whose own title
    // line stands in for the missing picture).
    auto shownTip = [&] {
        return kxtest::visibleInWindow(fixture.view(), [&](QQuickItem* item) {
            return item->inherits("QQuickText") && !gear->isAncestorOf(item) &&
                   item->property("text").toString() == title;
        });
    };
    QTest::mouseMove(&fixture.view(), QPoint(2, 2));
    QTest::mouseMove(&fixture.view(), kxtest::centreOf(gear));
    ASSERT_TRUE(kxtest::runUntil([&] { return shownTip() != nullptr; })) << "no tooltip with the title";
    QQuickItem* tip = shownTip();
    const QMetaObject* text = tip->metaObject();
    const QMetaEnum formats = text->enumerator(text->indexOfEnumerator("TextFormat"));
    EXPECT_EQ(tip->property("textFormat").toInt(), formats.keyToValue("PlainText"))
        << formats.valueToKey(tip->property("textFormat").toInt());
    // Laid out as it stands; as markup only the bold span would take room.
    EXPECT_GT(tip->implicitWidth(), 200);

    kxtest::runFor(500);
    fixture.grab(QStringLiteral("gear_tooltip_markup.png"));
    EXPECT_TRUE(pictures.requestHeads().isEmpty()) << pictures.requestHeads().value(0).toStdString();
    EXPECT_TRUE(factory.asked.all().isEmpty()) << factory.asked.all().join(QLatin1Char(' ')).toStdString();
}

}  // namespace
