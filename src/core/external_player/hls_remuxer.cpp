/*
 * Runs ffmpeg as a coroutine from start to exit and turns the outcome into a RemuxResult. Standard
 * output is cut into lines that feed the progress callback, while the last lines of standard error
 * are kept as the failure message. The run and cancel() meet in a shared RunState, which the
 * coroutine holds itself so that it can outlast the remuxer. That state has room for one process,
 * so runs must not overlap.
 */
#include "core/external_player/hls_remuxer.h"

#include "core/external_player/hls_remux_args.h"

#include <QCoro/QCoroSignal>
#include <QProcess>
#include <QStringDecoder>

#include <coroutine>
#include <memory>

namespace kx {

namespace {

// Resumes once the process has started or failed to start (a missing program must not
// wait out a start time-out).
class RemuxStartSettled {
public:
    explicit RemuxStartSettled(QProcess& process) : m_process(process) {}
    // A start that has already settled inside start() has sent its signal, and waiting for another
    // could last for ever.
    bool await_ready() const { return m_process.state() != QProcess::Starting; }
    void await_suspend(std::coroutine_handle<> waiting) {
        // Resumed from the event loop, not inside the process's own signal: the run may
        // end and delete the process right away.
        const auto settle = [this, waiting] {
            // Both connections go before the resume is queued, so that a second signal cannot
            // resume the same coroutine twice.
            QObject::disconnect(m_started);
            QObject::disconnect(m_failed);
            QMetaObject::invokeMethod(&m_process, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        };
        m_started = QObject::connect(&m_process, &QProcess::started, &m_process, settle);
        m_failed = QObject::connect(&m_process, &QProcess::errorOccurred, &m_process, settle);
    }
    void await_resume() const {}

private:
    QProcess& m_process;
    QMetaObject::Connection m_started;
    QMetaObject::Connection m_failed;
};

QCoro::Task<bool> remuxerDefaultStart(QProcess& process, QString program, QStringList arguments) {
    process.start(program, arguments, QIODevice::ReadOnly);
    co_await RemuxStartSettled(process);
    co_return process.state() == QProcess::Running;
}

// Splits a byte stream into UTF-8 lines; invalid bytes end the stream.
class RemuxLineReader {
public:
    explicit RemuxLineReader(std::function<void(const QString&)> onLine) : m_onLine(std::move(onLine)) {}

    // Chunks may break anywhere: "out_ti" followed by "me=..." and a newline still yields one
    // line, because the unfinished tail stays in m_pending.
    void feed(const QByteArray& bytes) {
        if (m_ended)
            return;
        m_pending += bytes;
        qsizetype end = 0;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            if (!emitLine(line))
                return;
        }
    }

    // What is left once the stream has closed.
    void finish() {
        // A last line without a newline is still delivered. After this the reader takes nothing
        // more, and a second call does nothing.
        if (!m_ended && !m_pending.isEmpty())
            emitLine(m_pending);
        m_pending.clear();
        m_ended = true;
    }

private:
    bool emitLine(QByteArray line) {
        if (line.endsWith('\r'))
            line.chop(1);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() converts only when its result becomes a QString, so the text must be made
        // before hasError() is asked.
        const QString text = decoder.decode(line);
        if (decoder.hasError()) {
            m_ended = true;
            m_pending.clear();
            return false;
        }
        m_onLine(text);
        return true;
    }

    std::function<void(const QString&)> m_onLine;
    QByteArray m_pending;
    bool m_ended = false;
};

}  // namespace

HlsRemuxer::HlsRemuxer(Start start)
    : m_start(start ? std::move(start) : Start(remuxerDefaultStart)), m_state(std::make_shared<RunState>()) {}

HlsRemuxer::~HlsRemuxer() {
    // A remuxer that goes away leaves no ffmpeg behind.
    if (m_state->process)
        m_state->process->kill();
}

QCoro::Task<RemuxResult> HlsRemuxer::run(QString ffmpegPath, QStringList arguments,
                                         std::function<void(double)> onProgress) {
    // Copied into the coroutine before its first suspension: the remuxer may be gone when it
    // resumes, so nothing below may touch m_state or m_start.
    const std::shared_ptr<RunState> state = m_state;
    const Start start = m_start;
    state->cancelled = false;
    QStringList errorLines;
    RemuxLineReader errors([&errorLines](const QString& line) {
        if (line.trimmed().isEmpty())
            return;
        errorLines.append(line);
        // A ninth line pushes out the oldest, so the message holds the end of ffmpeg's output.
        if (errorLines.size() > keptErrorLines)
            errorLines.removeFirst();
    });
    RemuxLineReader progress([&onProgress](const QString& line) {
        if (const std::optional<double> seconds = parseFfmpegProgress(line); seconds && onProgress)
            onProgress(*seconds);
    });
    // Declared after the two readers and so destroyed before them, because the signal handlers
    // below hold references to both.
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QProcess* raw = process.get();
    QObject::connect(raw, &QProcess::readyReadStandardOutput, raw,
                     [raw, &progress] { progress.feed(raw->readAllStandardOutput()); });
    QObject::connect(raw, &QProcess::readyReadStandardError, raw,
                     [raw, &errors] { errors.feed(raw->readAllStandardError()); });

    QCoro::Task<bool> starting = start(*raw, ffmpegPath, arguments);
    const bool started = co_await std::move(starting);
    if (!started || raw->error() == QProcess::FailedToStart) {
        co_return RemuxResult{false, QStringLiteral("Không chạy được ffmpeg: ") + raw->errorString(), false};
    }
    // Until here cancel() finds no process and can only set the flag, so a cancellation made
    // during the start is carried out by the check that follows.
    state->process = raw;
    if (state->cancelled)
        raw->terminate();
    // At its exit the process object reads what its pipes still hold and closes them, so
    // a child of ffmpeg that keeps them open cannot hold the run.
    if (raw->state() != QProcess::NotRunning)
        co_await qCoro(raw, &QProcess::finished);
    // Whatever is still buffered must be fed before finish(), which closes the readers to further
    // input.
    progress.feed(raw->readAllStandardOutput());
    errors.feed(raw->readAllStandardError());
    progress.finish();
    errors.finish();
    state->process = nullptr;
    QObject::disconnect(raw, nullptr, nullptr, nullptr);

    // Asked before the exit code, so a run cancelled just as ffmpeg ends with 0 still answers
    // cancelled.
    if (state->cancelled)
        co_return RemuxResult{false, std::nullopt, true};
    const bool normalExit = raw->exitStatus() == QProcess::NormalExit;
    const int exitCode = raw->exitCode();
    if (normalExit && exitCode == 0)
        co_return RemuxResult{true, std::nullopt, false};
    if (!errorLines.isEmpty())
        co_return RemuxResult{false, errorLines.join(QLatin1Char('\n')), false};
    // Reached when ffmpeg failed without a word. The exit code means nothing after a crash, so -1
    // is shown instead.
    co_return RemuxResult{false, QStringLiteral("ffmpeg thoát mã ") + QString::number(normalExit ? exitCode : -1),
                          false};
}

void HlsRemuxer::cancel() {
    m_state->cancelled = true;
    // This only asks the process to end; run() answers once it has really exited.
    if (m_state->process && m_state->process->state() != QProcess::NotRunning)
        m_state->process->terminate();
}

}  // namespace kx
