// HOME moved to a folder of the test's own for as long as it runs (the paths the app
// derives from it, downloads and settings, then land there), and put back after; the
// configuration folder follows HOME meanwhile.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace kxtest {

class MovedHome {
public:
    MovedHome() = default;
    MovedHome(const MovedHome&) = delete;
    MovedHome& operator=(const MovedHome&) = delete;
    ~MovedHome() { restore(); }

    void moveTo(const QString& folder) {
        if (!m_moved) {
            m_previousHome = qgetenv("HOME");
            m_previousConfig = qgetenv("XDG_CONFIG_HOME");
            m_moved = true;
        }
        qputenv("HOME", folder.toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
    }

    void restore() {
        if (!m_moved)
            return;
        m_moved = false;
        if (m_previousHome.isNull())
            qunsetenv("HOME");
        else
            qputenv("HOME", m_previousHome);
        if (!m_previousConfig.isNull())
            qputenv("XDG_CONFIG_HOME", m_previousConfig);
    }

private:
    QByteArray m_previousHome;
    QByteArray m_previousConfig;
    bool m_moved = false;
};

}  // namespace kxtest
