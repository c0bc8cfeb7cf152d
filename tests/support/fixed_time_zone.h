// Sets the process's local time zone for a scope (TZ), and puts the earlier one back.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace kxtest {

class FixedTimeZone {
public:
    explicit FixedTimeZone(const char* zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~FixedTimeZone() {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    FixedTimeZone(const FixedTimeZone&) = delete;
    FixedTimeZone& operator=(const FixedTimeZone&) = delete;

private:
    QByteArray m_old;
    bool m_had;
};

}  // namespace kxtest
