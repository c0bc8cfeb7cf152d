/*
 * Starts a helper program and waits, without blocking the thread, until it ends, fails to start or
 * reaches the time limit. The state after the wait decides the result, and openWithXdgOpen turns
 * that result into a yes or no.
 */
#include "platform/links/desktop_program.h"

#include "platform/async/completion.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace kx {

QCoro::Task<ProgramRun> runProgram(QString program, QStringList arguments, std::chrono::milliseconds limit) {
    // Owned by the application, not this frame: a program still running at the limit
    // must not be killed when the wait ends.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Settled when the program ended or never started, or at the limit.
    const std::shared_ptr<Completion> settled = Completion::make();
    // Watches the state because QProcess sends no finished signal for a program that fails to
    // start, though it does fall back to NotRunning. Connected before start(), so even an
    // immediate failure is seen.
    QObject::connect(process, &QProcess::stateChanged, process, [settled](QProcess::ProcessState state) {
        if (state == QProcess::NotRunning)
            settled->complete();
    });
    QTimer::singleShot(limit, process, [settled] { settled->complete(); });
    process->start(program, arguments);
    co_await *settled;
    if (process->state() != QProcess::NotRunning) {
        // The limit came first: the process object must outlive this coroutine and deletes itself
        // once the program ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        co_return ProgramRun{ProgramRun::stillRunning};
    }
    ProgramRun run{ProgramRun::exited, process->exitCode()};
    // Checked before exitStatus(), which stays NormalExit for a program that never ran and would
    // make it look like an ordinary exit.
    if (process->error() == QProcess::FailedToStart)
        run = ProgramRun{};
    else if (process->exitStatus() != QProcess::NormalExit)
        run = ProgramRun{ProgramRun::crashed};
    process->deleteLater();
    co_return run;
}

QCoro::Task<bool> openWithXdgOpen(QString path, std::chrono::milliseconds grace) {
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        co_return false;
    QCoro::Task<ProgramRun> running = runProgram(xdgOpen, {path}, grace);
    const ProgramRun run = co_await std::move(running);
    co_return run.succeeded() || run.outcome == ProgramRun::stillRunning;
}

}  // namespace kx
