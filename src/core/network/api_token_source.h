// What the service client needs of the store of the signed-in token pair.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kx {

class ApiTokenSource {
public:
    virtual ~ApiTokenSource() = default;
    // The stored access token; none while nobody is signed in. A failure to read the
    // secure store fails the request that asked.
    virtual QCoro::Task<std::optional<QString>> accessToken() = 0;
};

}  // namespace kx
