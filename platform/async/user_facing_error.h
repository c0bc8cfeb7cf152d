// Errors that carry a message meant for the user (in Vietnamese). Layers throw their
// own types; screens show userMessage() of whichever reaches them.
#pragma once

#include <QString>

#include <exception>

namespace kx {

class UserFacingError {
public:
    virtual ~UserFacingError() = default;
    virtual QString userMessage() const = 0;
};

// The user-facing message of any caught exception: the error's own message where it has
// one, else the text of a standard exception, else a general fallback.
QString describeException(const std::exception_ptr& error);

}  // namespace kx
