// Runs the desktop's helper programs (xdg-open, package installers) by path with an
// argument list, never through a shell, so a file name is only ever one argument.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>

namespace kx {

struct ProgramRun {
    enum Outcome { notStarted, exited, crashed, stillRunning };
    Outcome outcome = notStarted;
    int exitCode = -1;  // when exited
    bool succeeded() const { return outcome == exited && exitCode == 0; }
};

// Starts `program` with its input, output and errors on the null device and waits up to
// `limit` for it to end. One still running then is left to run on its own.
QCoro::Task<ProgramRun> runProgram(QString program, QStringList arguments, std::chrono::milliseconds limit);

// Opens a file or folder with the desktop's handler through xdg-open. Unlike a detached
// start, a desktop without a handler is reported: xdg-open then exits with an error
// ("no method available"). Some handlers keep xdg-open waiting until they close, so one
// still running after `grace` counts as opened. False without xdg-open on PATH.
QCoro::Task<bool> openWithXdgOpen(QString path, std::chrono::milliseconds grace = std::chrono::seconds(5));

}  // namespace kx
