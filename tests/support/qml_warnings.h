// The QML warnings logged while one of these lives (worker threads' too), for tests that
// a view says nothing is wrong with itself.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kxtest {

class QmlWarnings {
public:
    QmlWarnings() {
        {
            const QMutexLocker lock(&s_mutex);
            s_lines.clear();
        }
        m_previous = qInstallMessageHandler(&QmlWarnings::handle);
        s_previous = m_previous;
    }
    ~QmlWarnings() { qInstallMessageHandler(m_previous); }
    QStringList lines() const {
        const QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg &&
            (message.contains(QStringLiteral(".qml")) || QByteArray(context.category) == "qml")) {
            // Worker threads log too.
            const QMutexLocker lock(&s_mutex);
            s_lines << message;
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
    QtMessageHandler m_previous = nullptr;
};

}  // namespace kxtest
