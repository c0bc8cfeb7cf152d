// The two service errors of the authentication calls that screens read more of than the
// code and message: the device-limit refusal, with the devices it names, and the lock
// after too many wrong security answers. Both keep the error they replace (its message,
// status and error object).
#pragma once

#include "core/network/api_exception.h"
#include "services/session/auth_models.h"

#include <QList>

namespace kx {

class DeviceLimitException : public ApiException {
public:
    // From a "DEVICE_LIMIT" error; the devices come from its error object.
    explicit DeviceLimitException(const ApiException& error);

    // The device of the same kind that holds the slot the sign-in wants.
    const ExistingDevice& existingDevice() const { return m_existingDevice; }
    // The account's signed-in devices (at most 10).
    const QList<ExistingDevice>& devices() const { return m_devices; }

private:
    ExistingDevice m_existingDevice;
    QList<ExistingDevice> m_devices;
};

class AnswerLockedException : public ApiException {
public:
    // From an "ANSWER_LOCKED" error; its error object carries the service's wait hint.
    explicit AnswerLockedException(const ApiException& error);
};

}  // namespace kx
