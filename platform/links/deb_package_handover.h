// Hands a downloaded Debian package (".deb") to the system's package installer: a
// graphical package installer when there is one, else apt-get as administrator through
// pkexec (which asks for the password), else the desktop's handler for the file (usually
// the software centre). Each is looked up on PATH before it is tried.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>

namespace kx {

enum class DebHandover {
    installed,     // apt-get installed it
    opened,        // an installer window shows it; the user finishes there
    notInstalled,  // apt-get ran but did not install (password dialog dismissed, apt error)
    unavailable,   // nothing on this system could take it
};

struct DebHandoverSetup {
    // Where apt-get is taken from: it runs as root, so never from a folder on the user's
    // PATH that another program could have put an "apt-get" into.
    QStringList systemDirs{QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
    // How long a desktop handler may keep xdg-open waiting before it counts as opened.
    std::chrono::milliseconds openerGrace = std::chrono::seconds(5);
    // How long apt-get (with the password dialog before it) is waited for.
    std::chrono::milliseconds installLimit = std::chrono::minutes(10);
};

// `file` is an absolute path; it is passed as one argument, never through a shell.
QCoro::Task<DebHandover> handOverDebPackage(QString file, DebHandoverSetup setup = {});

// The command a person runs in a terminal to install `file`, the path quoted for the shell.
QString debInstallCommand(const QString& file);

}  // namespace kx
