// Where a failed registration is reported: under the field the service blamed, or as the
// form's general error.
#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace kx {

struct RegisterErrorPlacement {
    std::optional<QString> field;  // "email", "password" or "answer"; none for the general error
    QString text;

    friend bool operator==(const RegisterErrorPlacement&, const RegisterErrorPlacement&) = default;
};

// The text is authErrorText's; a taken e-mail, a too long password and a too short
// answer go under their fields. Never throws.
RegisterErrorPlacement mapRegisterError(std::exception_ptr error);

}  // namespace kx
