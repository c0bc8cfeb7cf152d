#include "devservice/dev_service.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QCoro/QCoroNetworkReply>

namespace {

QCoro::Task<int> statusOf(QNetworkAccessManager& network, QUrl url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(co_await network.get(request));
    co_return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

TEST(DevService, ListensOnLoopbackAndAnswersUnknownPathsWith404) {
    devservice::DevService service;
    const quint16 port = service.listen(0);
    ASSERT_NE(port, 0);
    QNetworkAccessManager network;
    const int status = kxtest::await(
        statusOf(network, QUrl(QStringLiteral("http://127.0.0.1:%1/nothing-here").arg(port))));
    EXPECT_EQ(status, 404);
}

}  // namespace
