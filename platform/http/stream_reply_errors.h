// How a streamed reply's Qt error reads as an HTTP failure, and how a running reply is
// ended; shared by the streams read on the caller's thread and those read on the stream
// thread.
#pragma once

#include "platform/http/http_failure.h"

#include <QNetworkReply>

namespace kx::http {

// Qt's reply errors that stand for an HTTP status that arrived (the answer is still read).
inline bool streamIsStatusError(QNetworkReply::NetworkError error) {
    return error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownServerError &&
           !(error >= QNetworkReply::ProtocolUnknownError && error <= QNetworkReply::ProtocolFailure);
}

inline HttpFailureKind streamFailureKind(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::TimeoutError: return HttpFailureKind::receiveTimeout;
    case QNetworkReply::OperationCanceledError: return HttpFailureKind::cancel;
    case QNetworkReply::SslHandshakeFailedError: return HttpFailureKind::badCertificate;
    case QNetworkReply::NoError: return HttpFailureKind::unknown;
    default: return HttpFailureKind::connectionError;
    }
}

// Aborts `reply` while it runs. A reply that already met an error of its own is finishing
// with it: an abort then would report a second error for the same reply (Qt warns that
// its error may be set only once), so such a reply is only left to finish.
inline void abortRunningReply(QNetworkReply* reply) {
    if (reply && !reply->isFinished() && reply->error() == QNetworkReply::NoError)
        reply->abort();
}

}  // namespace kx::http
