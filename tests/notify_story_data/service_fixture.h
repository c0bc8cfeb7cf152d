// The catalogue tests' stand-in service and client (a database in a temporary folder
// too), signed in, with a look at single requests.
#pragma once

#include "../catalog/catalog_service_fixture.h"

namespace kxtest {

class ServiceTest : public CatalogServiceTest {
protected:
    void SetUp() override {
        CatalogServiceTest::SetUp();
        signIn();
    }

    // The one request logged for a path; fails the test when there is not exactly one.
    devservice::DevRequest onlyRequestTo(const QString& path) const {
        const QList<devservice::DevRequest> sent = service->requestsTo(path);
        EXPECT_EQ(sent.size(), 1) << path.toStdString();
        return sent.isEmpty() ? devservice::DevRequest{} : sent.first();
    }
};

}  // namespace kxtest
