// Saving a gallery image over TLS from a scripted server: the size limit on the declared
// length and on the streamed body, redirects (at most 3, each hop HTTPS), empty and
// non-image answers, the dialog coming first, and a failed write leaving the old file.
#include "features/gallery/gallery_logic.h"
#include "http_fault_server.h"
#include "platform/files/save_file_dialog.h"
#include "platform/http/http_client.h"
#include "platform/http/http_failure.h"
#include "platform/http/network_transport.h"
#include "test_support.h"
#include "test_tls.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

using kxtest::FaultAnswer;

QByteArray pngOf(qint64 size) {
    QByteArray bytes("\x89PNG\r\n\x1A\n", 8);
    bytes.append(QByteArray(size - bytes.size(), 'p'));
    return bytes;
}

std::shared_ptr<kx::http::HttpClient> testClient() {
    return std::make_shared<kx::http::HttpClient>(
        kx::http::BaseOptions{},
        std::make_shared<kx::http::NetworkTransport>(kx::http::TlsTrust::platform().withExtraRoots(kxtest::testTls().ca)));
}

FaultAnswer redirectTo(const QString& location) {
    FaultAnswer answer = FaultAnswer::plain(302, {});
    answer.headers.append(std::pair<QByteArray, QByteArray>("Location", location.toUtf8()));
    return answer;
}

// Answers with the path it was given, or none (cancel); counts how often it was asked.
class FakeSaveDialog : public kx::SaveFileDialog {
public:
    std::optional<QString> answer;
    int asked = 0;
    kx::SaveFileRequest last;
    QCoro::Task<std::optional<QString>> askSavePath(kx::SaveFileRequest request) override {
        ++asked;
        last = request;
        co_return answer;
    }
};

class GallerySaver : public ::testing::Test {
protected:
    QString downloadError(const QString& url) {
        try {
            kxtest::await(kx::downloadGalleryImage(*client, url));
        } catch (const kx::GalleryDownloadException& e) {
            return e.code();
        } catch (const kx::http::HttpFailure& e) {
            return QStringLiteral("http:") + e.message();
        }
        return QStringLiteral("none");
    }

    kxtest::HttpFaultServer server{true};
    std::shared_ptr<kx::http::HttpClient> client = testClient();
};

TEST_F(GallerySaver, TwentyMebibytesPassAndOneByteMoreFails) {
    const QByteArray limit = pngOf(kx::galleryImageMaxBytes);
    server.script({FaultAnswer::plain(200, limit)});
    EXPECT_EQ(kxtest::await(kx::downloadGalleryImage(*client, server.url())), limit);

    // Declared too long: refused from the head, before the body is read.
    server.script({FaultAnswer::announcing(200, kx::galleryImageMaxBytes + 1, pngOf(1024))});
    EXPECT_EQ(downloadError(server.url()), "too-large");

    // Not declared (chunked): cut off once the count passes the limit.
    const QByteArray over = pngOf(kx::galleryImageMaxBytes + 1);
    FaultAnswer chunked;
    chunked.headers.append(std::pair<QByteArray, QByteArray>("Transfer-Encoding", "chunked"));
    for (qint64 at = 0; at < over.size(); at += 1 << 20) {
        const QByteArray piece = over.mid(at, 1 << 20);
        chunked.body += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    chunked.body += "0\r\n\r\n";
    server.script({chunked});
    EXPECT_EQ(downloadError(server.url()), "too-large");
}

TEST_F(GallerySaver, AnswersThatAreNotAnImage) {
    const std::pair<FaultAnswer, const char*> cases[] = {
        {FaultAnswer::plain(200, {}), "empty"},
        {FaultAnswer::plain(200, "<html><body>Lỗi</body></html>"), "not-image"},
        {FaultAnswer::plain(200, "GIF89a\x01\x00\x01\x00"), "not-image"},
        {FaultAnswer::plain(404, "nope"), "http:HTTP 404"},
    };
    for (const auto& [answer, code] : cases) {
        server.script({answer});
        EXPECT_EQ(downloadError(server.url()), code);
    }
    EXPECT_EQ(downloadError("http://127.0.0.1:1/a.png"), "not-https");
}

TEST_F(GallerySaver, FollowsThreeRedirectsEachOverHttps) {
    const QByteArray image = pngOf(4096);
    server.script({redirectTo(server.url("/1")), redirectTo(server.url("/2")), redirectTo(server.url("/3")),
                   FaultAnswer::plain(200, image)});
    EXPECT_EQ(kxtest::await(kx::downloadGalleryImage(*client, server.url())), image);

    server.script({redirectTo(server.url("/1")), redirectTo(server.url("/2")), redirectTo(server.url("/3")),
                   redirectTo(server.url("/4")), FaultAnswer::plain(200, image)});
    EXPECT_TRUE(downloadError(server.url()).startsWith("http:"));

    // A hop to a plain address is refused without asking it.
    kxtest::HttpFaultServer plain;
    plain.script({FaultAnswer::plain(200, image)});
    server.script({redirectTo(plain.url("/x.png"))});
    EXPECT_TRUE(downloadError(server.url()).startsWith("http:"));
    EXPECT_TRUE(plain.requestHeads().isEmpty());
}

TEST_F(GallerySaver, AsksFirstThenWritesTheWholeFile) {
    QTemporaryDir dir;
    auto dialog = std::make_shared<FakeSaveDialog>();
    kx::DefaultGalleryImageSaver saver(client, dialog);
    const QByteArray image = pngOf(kx::galleryImageMaxBytes);
    server.script({FaultAnswer::plain(200, image)});

    // An unsafe address: failed, without a dialog or a request.
    for (const char* url : {"http://127.0.0.1/a.png", "https://u:p@127.0.0.1/a.png", "https:///a.png"}) {
        EXPECT_EQ(kxtest::await(saver.save(url, "a-1.png")).status, kx::GallerySaveStatus::failed) << url;
    }
    EXPECT_EQ(dialog->asked, 0);

    // Dismissed: nothing is fetched.
    EXPECT_EQ(kxtest::await(saver.save(server.url("/a.png"), "a-1.png")).status, kx::GallerySaveStatus::cancelled);
    EXPECT_EQ(dialog->asked, 1);
    EXPECT_EQ(kx::saveFileFilter(dialog->last), "Ảnh (*.jpg *.jpeg *.png *.webp)");
    EXPECT_EQ(dialog->last.suggestedName, "a-1.png");
    EXPECT_TRUE(server.requestHeads().isEmpty());

    const QString path = dir.filePath("a-1.png");
    dialog->answer = path;
    const kx::GallerySaveResult saved = kxtest::await(saver.save(server.url("/a.png"), "a-1.png"));
    EXPECT_EQ(saved.status, kx::GallerySaveStatus::saved);
    EXPECT_EQ(saved.path, path);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll() == image);
}

TEST_F(GallerySaver, AFailedWriteLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.png");
    const QByteArray old = pngOf(2048);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    auto dialog = std::make_shared<FakeSaveDialog>();
    dialog->answer = path;
    kx::DefaultGalleryImageSaver saver(client, dialog);
    server.script({FaultAnswer::plain(200, pngOf(64 * 1024))});

    // Files may not grow past 4 KiB for the moment (this works as root too, where a
    // read-only mode would not stop the write): the new image cannot be written.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const kx::GallerySaveResult result = kxtest::await(saver.save(server.url("/a.png"), "old.png"));
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result.status, kx::GallerySaveStatus::failed);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.png"});
}

}  // namespace
