// The authentication client of this device ("device-1", a desktop) against the stand-in
// service and its sample accounts, with a short best-effort limit, and helpers to start a
// call without awaiting it and to catch the error a call ends with.
#pragma once

#include "../auth_network/auth_fixture.h"
#include "services/session/auth_repository.h"
#include "qt_printers.h"

#include <QJsonArray>

#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace kxtest {

using namespace std::chrono_literals;

// A call started without awaiting it.
struct Started {
    bool done = false;
    std::exception_ptr error;
};

template <typename T>
std::shared_ptr<Started> startCall(QCoro::Task<T> call) {
    auto started = std::make_shared<Started>();
    auto fail = [started](std::exception_ptr error) {
        started->error = error;
        started->done = true;
    };
    if constexpr (std::is_void_v<T>) {
        kx::spawn(std::move(call), [started] { started->done = true; }, fail);
    } else {
        kx::spawn(std::move(call), [started](const T&) { started->done = true; }, fail);
    }
    return started;
}

// The error the call fails with, as `Error`; the test fails when it fails otherwise.
template <typename Error = kx::ApiException, typename T>
Error failureOf(QCoro::Task<T> call) {
    try {
        await(std::move(call));
    } catch (const Error& error) {
        return error;
    } catch (const std::exception& other) {
        throw std::runtime_error(std::string("the call failed with something else: ") + other.what());
    }
    throw std::runtime_error("the call did not fail");
}

// The dynamic type of the exception a call fails with.
template <typename T>
const std::type_info& failureTypeOf(QCoro::Task<T> call) {
    try {
        await(std::move(call));
    } catch (const std::exception& error) {
        return typeid(error);
    }
    return typeid(void);
}

class AuthRepositoryTest : public AuthNetworkTest {
protected:
    void SetUp() override {
        AuthNetworkTest::SetUp();
        api = makeClient();
        repository = makeRepository(api);
    }

    // This device as the stand-in sees it from the tests.
    static kx::DeviceIdentity thisDevice() {
        return kx::DeviceIdentity(QStringLiteral("device-1"), kx::DeviceKind::desktop, QStringLiteral("macos"),
                                  QStringLiteral("Máy thử"), QStringLiteral("0.1.0"), 1, QStringLiteral("14.5"));
    }

    std::shared_ptr<kx::AuthRepository> makeRepository(std::shared_ptr<kx::ApiClient> over) const {
        return std::make_shared<kx::AuthRepository>(std::move(over), thisDevice(), bestEffortLimit);
    }

    // The requests that reached the service at a path under "/api/v1".
    QList<devservice::DevRequest> sentTo(const QString& path) const {
        return service->requestsTo(QStringLiteral("/api/v1") + path);
    }

    // Signs an account in from another device of the given kind, straight through the
    // service client; gives the answer.
    QJsonObject signInElsewhere(const QString& email, const QString& type, const QString& deviceId) {
        const QJsonObject device{{"deviceId", deviceId}, {"type", type}, {"platform", "android"}, {"name", "Máy khác"},
                                 {"appVersion", "2.0.0"}};
        kx::ApiClient::PostOptions options;
        options.auth = false;
        options.body = QJsonObject{{"email", email}, {"password", samplePassword}, {"device", device}};
        return await(api->post(QStringLiteral("/auth/login"), options));
    }

    std::chrono::milliseconds bestEffortLimit = 300ms;
    std::shared_ptr<kx::ApiClient> api;
    std::shared_ptr<kx::AuthRepository> repository;
};

}  // namespace kxtest
