#include "platform/links/deb_package_handover.h"

#include "platform/links/desktop_program.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kx {

namespace {

// pkexec's own exit code when it could not ask (no authentication agent, not allowed):
// another installer may still work. Every other failure was the user's or apt-get's answer.
constexpr int pkexecCouldNotAsk = 127;

}  // namespace

QCoro::Task<DebHandover> handOverDebPackage(QString file, DebHandoverSetup setup) {
    const QString gdebi = QStandardPaths::findExecutable(QStringLiteral("gdebi-gtk"));
    if (!gdebi.isEmpty() && QProcess::startDetached(gdebi, {file}))
        co_return DebHandover::opened;

    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    const QString aptGet = QStandardPaths::findExecutable(QStringLiteral("apt-get"), setup.systemDirs);
    if (!pkexec.isEmpty() && !aptGet.isEmpty()) {
        // "-y": nobody is at a terminal to answer apt-get; the password dialog is the consent.
        QCoro::Task<ProgramRun> running =
            runProgram(pkexec, {aptGet, QStringLiteral("install"), QStringLiteral("-y"), file}, setup.installLimit);
        const ProgramRun run = co_await std::move(running);
        if (run.succeeded())
            co_return DebHandover::installed;
        if (run.outcome == ProgramRun::stillRunning ||
            (run.outcome == ProgramRun::exited && run.exitCode != pkexecCouldNotAsk))
            co_return DebHandover::notInstalled;
    }

    QCoro::Task<bool> opening = openWithXdgOpen(file, setup.openerGrace);
    if (co_await std::move(opening))
        co_return DebHandover::opened;
    co_return DebHandover::unavailable;
}

QString debInstallCommand(const QString& file) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
    QString quoted = file;
    if (!plain.match(file).hasMatch())
        quoted = u'\'' + QString(file).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
    return QStringLiteral("sudo apt install ") + quoted;
}

}  // namespace kx
