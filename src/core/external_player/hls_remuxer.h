// Runs one ffmpeg process at a time for a local remux: progress from its machine-readable
// output, its last error lines, and cancellation.
#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QProcess;

namespace kx {

struct RemuxResult {
    bool ok = false;
    std::optional<QString> error;
    bool cancelled = false;
};

class HlsRemuxer {
public:
    // Starts `program` with `arguments` on the given process (no shell) and answers
    // whether it started.
    using Start = std::function<QCoro::Task<bool>(QProcess& process, QString program, QStringList arguments)>;

    explicit HlsRemuxer(Start start = {});
    ~HlsRemuxer();

    // Calls `onProgress` with the output position (seconds) of every progress line
    // that has one.
    QCoro::Task<RemuxResult> run(QString ffmpegPath, QStringList arguments, std::function<void(double)> onProgress);

    // Stops the running process with the default termination signal; the run then
    // answers cancelled whatever the exit code.
    void cancel();

    // The last error lines kept of a run.
    static constexpr int keptErrorLines = 8;

private:
    // Shared with a running run, which may outlive the remuxer.
    struct RunState {
        QPointer<QProcess> process;
        bool cancelled = false;
    };

    Start m_start;
    std::shared_ptr<RunState> m_state;
};

}  // namespace kx
