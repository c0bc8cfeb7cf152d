// The small texts of the TV sign-in page: the countdown, the code as shown, the QR data
// and the error screen's message.
#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace kx {

class ApiException;

// "m:ss", seconds rounded up; "0:00" once passed.
QString formatTvCountdown(std::chrono::milliseconds remaining);
// "ABCD EFGH" for "ABCD-EFGH".
QString formatTvCodeDisplay(const QString& code);
// The service's address of the TV sign-in with the code: "<base>/tv?code=<code>".
QString tvLoginQrData(const QString& apiBase, const QString& code);
// What the error screen says about why no code came.
QString tvLoginErrorMessage(const std::optional<ApiException>& error);

}  // namespace kx
