// How the transport reads an answer's body: a body over the request's limit fails while
// it is still arriving (the configuration client's limit among them), and a body that
// cannot be written to the download sink fails the download, also when the last piece
// is read after the reply finished.
#include "core/config/config_http_client.h"
#include "core/network/api_client.h"
#include "core/network/token_store.h"
#include "core/storage/memory_secure_store.h"
#include "platform/http/http_client.h"
#include "platform/http/http_failure.h"
#include "platform/http/network_transport.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <variant>

namespace {

using namespace std::chrono_literals;
using kx::http::HttpClient;
using kx::http::HttpFailure;
using kx::http::HttpFailureKind;

// Answers every request on 127.0.0.1 with status 200 and `body`, sent in pieces of
// `piece` bytes every `every`; with `endless`, the declared length is far longer than
// the body and the connection stays open once it is sent, as a stalling server's would.
class PacedServer {
public:
    PacedServer(QByteArray body, qsizetype piece, std::chrono::milliseconds every, bool endless)
        : m_body(std::move(body)), m_piece(piece), m_every(every), m_endless(endless) {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("cannot listen");
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/config").arg(m_server.serverPort()); }
    qint64 sent() const { return m_sent; }
    bool clientHungUp() const { return m_hungUp; }

private:
    void serve(QTcpSocket* socket) {
        const qsizetype declared = m_endless ? m_body.size() * 100 : m_body.size();
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(declared) + "\r\n\r\n");
        auto* timer = new QTimer(socket);
        auto offset = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [this, socket, timer, offset] {
            const QByteArray next = m_body.mid(*offset, m_piece);
            *offset += next.size();
            m_sent += socket->write(next);
            if (*offset >= m_body.size())
                timer->stop();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            m_hungUp = true;
            socket->deleteLater();
        });
        timer->start(m_every);
    }

    QTcpServer m_server;
    QByteArray m_body;
    qsizetype m_piece;
    std::chrono::milliseconds m_every;
    bool m_endless;
    qint64 m_sent = 0;
    bool m_hungUp = false;
};

std::optional<HttpFailure> failureOf(HttpClient& client, kx::http::RequestOptions request) {
    try {
        kxtest::await(client.fetch(std::move(request)), 8000);
    } catch (const HttpFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

TEST(AnswerBody, ABodyOverTheLimitFailsWhileItArrives) {
    kx::http::BaseOptions options;
    options.timeouts = {5s, 5s, 5s};
    options.responseType = kx::http::ResponseType::bytes;
    options.maxBodyBytes = 100000;
    HttpClient client(options, std::make_shared<kx::http::NetworkTransport>());

    struct Case {
        const char* name;
        qsizetype size;
        bool endless;
        bool fails;
    };
    const Case cases[] = {
        {"exactly the limit", 100000, false, false},
        {"one byte more", 100001, false, true},
        {"a server that trickles on and never ends", 4 << 20, true, true},
    };
    for (const Case& c : cases) {
        PacedServer server(QByteArray(c.size, 'x'), 16 << 10, 10ms, c.endless);
        QElapsedTimer clock;
        clock.start();
        const std::optional<HttpFailure> failure = failureOf(client, client.prepare("GET", server.url()));
        ASSERT_EQ(failure.has_value(), c.fails) << c.name;
        if (!c.fails)
            continue;
        EXPECT_EQ(failure->kind(), HttpFailureKind::unknown) << c.name;
        EXPECT_TRUE(failure->message().contains(QLatin1String("100000"))) << c.name << ": " << failure->what();
        // Soon after the limit was passed, not at the end of the body or a time limit.
        EXPECT_LT(clock.elapsed(), 2000) << c.name;
        if (!c.endless)
            continue;
        EXPECT_LT(server.sent(), 1 << 20) << c.name;
        EXPECT_TRUE(kxtest::runUntil([&] { return server.clientHungUp(); })) << c.name << ": the reply was not aborted";
    }
}

// The configuration client takes whole any text of 65,536 characters, even one of
// three-byte characters, and cuts off a longer body while it arrives.
TEST(AnswerBody, TheConfigurationClientReadsNoMoreThanAnEnvelopeCanBe) {
    const std::shared_ptr<HttpClient> configClient =
        kx::makeConfigHttpClient(QStringLiteral("test"), std::make_shared<kx::http::NetworkTransport>());
    HttpClient& client = *configClient;

    const QByteArray widest = QStringLiteral("ệ").repeated(65536).toUtf8();
    ASSERT_EQ(widest.size(), 3 * 65536);
    PacedServer whole(widest, 32 << 10, 5ms, false);
    const kx::http::HttpResponse answer = kxtest::await(client.fetch(client.prepare("GET", whole.url())), 8000);
    ASSERT_TRUE(std::holds_alternative<QString>(answer.data));
    EXPECT_EQ(std::get<QString>(answer.data).size(), 65536);

    PacedServer trickling(QByteArray(4 << 20, ' '), 16 << 10, 10ms, true);
    const std::optional<HttpFailure> failure = failureOf(client, client.prepare("GET", trickling.url()));
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->message().contains(QString::number(3 * 65536))) << failure->what();
    EXPECT_LT(trickling.sent(), 1 << 20);
}

// A reply that has its whole body at once and tells only by finishing: the body is read
// after the end, as a reply may leave it.
class FinishedReply : public QNetworkReply {
public:
    FinishedReply(const QNetworkRequest& request, QByteArray body, QObject* parent)
        : QNetworkReply(parent), m_body(std::move(body)) {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::CustomOperation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QTimer::singleShot(0, this, [this] {
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
            setRawHeader("Content-Type", "application/octet-stream");
            emit metaDataChanged();
            setFinished(true);
            emit finished();
        });
    }

    void abort() override {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = std::min(maxSize, qint64(m_body.size() - m_read));
        std::memcpy(data, m_body.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

class FinishedRepliesManager : public QNetworkAccessManager {
protected:
    QNetworkReply* createRequest(Operation, const QNetworkRequest& request, QIODevice*) override {
        return new FinishedReply(request, QByteArrayLiteral("the whole body"), this);
    }
};

TEST(AnswerBody, ALastPieceTheSinkRefusesFailsTheDownloadAfterTheEnd) {
    auto transport = std::make_shared<kx::http::NetworkTransport>();
    transport->useManager(std::make_unique<FinishedRepliesManager>());
    HttpClient client({}, transport);

    QBuffer file;
    file.open(QIODevice::WriteOnly);
    const kx::http::HttpResponse answer =
        kxtest::await(client.download(client.prepare("GET", QStringLiteral("http://127.0.0.1:9/blob")), &file));
    EXPECT_EQ(answer.statusCode, 200);
    EXPECT_EQ(file.data(), QByteArrayLiteral("the whole body"));

    QBuffer refusing;
    refusing.open(QIODevice::ReadOnly);  // every write fails
    try {
        kxtest::await(client.download(client.prepare("GET", QStringLiteral("http://127.0.0.1:9/blob")), &refusing));
        ADD_FAILURE() << "the download succeeded though nothing was written";
    } catch (const HttpFailure& failure) {
        EXPECT_EQ(failure.kind(), HttpFailureKind::unknown);
        EXPECT_TRUE(failure.message().startsWith(QLatin1String("could not write the answer"))) << failure.what();
    }
}

}  // namespace

// The service client decodes an answer up to its limit; a longer one, whether its stated
// length says so or it trickles on, fails while it arrives with the invalid-answer text
// the user sees, not as a lost connection.
TEST(AnswerBody, TheServiceClientCallsAnAnswerOverItsLimitInvalid) {
    auto tokens = std::make_shared<kx::TokenStore>(std::make_shared<kx::MemorySecureStore>());
    kx::ApiClient client([] { return QStringLiteral("http://127.0.0.1:1"); }, QStringLiteral("device"), tokens,
                         QStringLiteral("test"), std::make_shared<kx::http::NetworkTransport>());
    const qint64 limit = kx::ApiClient::maxAnswerBytes;
    const auto padded = [](qint64 size) {
        QByteArray body = "{\"pad\":\"";
        body += QByteArray(size - body.size() - 2, 'a');
        return body + "\"}";
    };
    struct Case {
        const char* name;
        QByteArray body;
        bool endless;
        bool fails;
    };
    const Case cases[] = {
        {"exactly the limit", padded(limit), false, false},
        {"one byte more", padded(limit + 1), false, true},
        {"a server that trickles on and never ends", padded(limit / 4), true, true},
    };
    for (const Case& c : cases) {
        PacedServer server(c.body, 1 << 20, 2ms, c.endless);
        std::optional<kx::ApiException> failure;
        QJsonObject answer;
        try {
            answer = kxtest::await(client.get(server.url(), {.auth = false}), 20000);
        } catch (const kx::ApiException& error) {
            failure = error;
        }
        ASSERT_EQ(failure.has_value(), c.fails) << c.name << (failure ? ": " + failure->toString().toStdString() : "");
        if (!c.fails) {
            EXPECT_EQ(answer.value(QStringLiteral("pad")).toString().size(), limit - 10) << c.name;
            continue;
        }
        EXPECT_EQ(failure->code(), QStringLiteral("BAD_RESPONSE")) << c.name;
        EXPECT_EQ(failure->message(), QStringLiteral("Phản hồi không hợp lệ.")) << c.name;
        EXPECT_FALSE(failure->statusCode().has_value()) << c.name;
        EXPECT_LT(server.sent(), limit + (2 << 20)) << c.name;
    }
}
