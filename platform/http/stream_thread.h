// A thread with a connection pool of its own where streamed answers are read: the body is
// gathered there into pieces of a few hundred KiB, so the caller's loop wakes a few times
// per megabyte instead of once per network read. The caller's side of each answer stays on
// the caller's thread (time-outs, cancel, discard behave as for a stream read there).
// The thread ends once its owner and every stream it opened are gone.
#pragma once

#include "platform/http/cancel_token.h"
#include "platform/http/request_options.h"
#include "platform/http/response_stream.h"

#include <QCoro/QCoroTask>
#include <QNetworkRequest>
#include <QThread>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace kx::http {

class StreamThread {
public:
    static std::shared_ptr<StreamThread> start();
    ~StreamThread();
    StreamThread(const StreamThread&) = delete;
    StreamThread& operator=(const StreamThread&) = delete;

    // One exchange, redirects not followed: answers once the head has arrived, added to
    // `head` (its address and redirect count given); fails with HttpFailure when none came.
    // The stream keeps the thread alive.
    static QCoro::Task<std::unique_ptr<ResponseStream>> open(std::shared_ptr<StreamThread> thread, QNetworkRequest wire,
                                                             RequestOptions request, QByteArray body, bool sendBody,
                                                             qint64 readBufferBytes, CancelToken closing,
                                                             ResponseHead head);

    // Closes the idle connections of the thread's pool.
    void clearConnectionCache();

    // Runs `work` on the thread, after the work posted before it.
    void post(std::function<void()> work);
    // The pool; on the thread only.
    QNetworkAccessManager& manager();

private:
    StreamThread();

    QThread m_thread;
    // Lives on the thread; the pool and every reply's reader are its children.
    QObject* m_home = nullptr;
    QNetworkAccessManager* m_manager = nullptr;
};

}  // namespace kx::http
