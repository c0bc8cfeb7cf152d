// A PATH of stand-in programs for one test: each records the arguments it got, one a
// line, and goes on as told. The real PATH comes back when it goes.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace kxtest {

class FakeTools {
public:
    FakeTools() : m_savedPath(qgetenv("PATH")) {
        EXPECT_TRUE(m_bin.isValid() && m_records.isValid());
        qputenv("PATH", QFile::encodeName(m_bin.path()));
    }
    ~FakeTools() { qputenv("PATH", m_savedPath); }
    FakeTools(const FakeTools&) = delete;
    FakeTools& operator=(const FakeTools&) = delete;

    // A program `name` in the PATH that records its arguments, then runs `then` (shell
    // text, such as "exit 3"). Answers its path.
    QString tool(const QString& name, const QString& then = QStringLiteral("exit 0")) {
        QFile::remove(argsFile(name));
        const QString path = m_bin.filePath(name);
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        const QByteArray args = QFile::encodeName(argsFile(name));
        // Written aside, then moved: a test waiting for the record never reads half of it.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + args + ".part'\n/bin/mv '" + args + ".part' '" + args +
                     "'\n" + then.toUtf8() + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    // What `name` was last started with; empty while it has not run.
    QStringList argsOf(const QString& name) const {
        QFile file(argsFile(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    bool ran(const QString& name) const { return QFile::exists(argsFile(name)); }
    // The folder of the programs, and a folder for the test's own files.
    QString binPath() const { return m_bin.path(); }
    QString filePath(const QString& name) const { return m_records.filePath(name); }

private:
    QString argsFile(const QString& name) const { return m_records.filePath(name + QStringLiteral(".args")); }

    QByteArray m_savedPath;
    QTemporaryDir m_bin;
    QTemporaryDir m_records;
};

}  // namespace kxtest
