// The question asked when a sign-in meets an account that is waiting to be deleted:
// cancel the deletion and go on, or leave it.
#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace kx {

class ApiException;
class ScreenContext;

// The question's text, with the deletion date when the service named one.
QString cancelDeletionMessage(const std::optional<QDateTime>& scheduledAt);

// Asks over the screen; true once the user confirmed and the deletion was cancelled with
// the e-mail and password of the sign-in attempt, false when they declined (or the
// question could not be shown). A failed cancellation goes to the caller.
QCoro::Task<bool> askCancelDeletion(ScreenContext screen, ApiException error, QString email, QString password);

}  // namespace kx
