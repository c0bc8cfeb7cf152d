// The rules and texts of changing the password: the checks before sending, the texts
// for the service's refusals, and the success text.
#pragma once

#include "features/account/security/form_errors.h"

#include <QString>

#include <exception>
#include <optional>

namespace kx {

// The check of a current password given as proof: not empty, at most 200 UTF-16 code
// units; none when acceptable.
std::optional<QString> currentPasswordError(const QString& current);

// Never sets a message. "confirm" is checked only when a repeated value is given.
FormErrors validateChangePassword(const std::optional<QString>& repeated, const QString& current,
                                  const QString& next);

// The errors for a failed change: fields for the refusals that belong to one, else a
// message (with sign-in-again when the session has ended or may have).
FormErrors changePasswordErrors(std::exception_ptr error);

QString passwordChangedMessage(int otherDevicesSignedOut);

}  // namespace kx
