/*
 * Rebuilds two service errors as types of their own, which handlers for ApiException still catch.
 */
#include "services/session/auth_exceptions.h"

namespace kx {

// Without these details the existing device keeps default fields and the list is empty.
DeviceLimitException::DeviceLimitException(const ApiException& error)
    : ApiException(QStringLiteral("DEVICE_LIMIT"), error.message(), error.statusCode(), error.details()),
      m_existingDevice(ExistingDevice::fromJson(error.details().value(QLatin1String("existingDevice")))),
      m_devices(existingDevicesFromJson(error.details().value(QLatin1String("devices")))) {}

AnswerLockedException::AnswerLockedException(const ApiException& error)
    : ApiException(QStringLiteral("ANSWER_LOCKED"), error.message(), error.statusCode(), error.details()) {}

}  // namespace kx
