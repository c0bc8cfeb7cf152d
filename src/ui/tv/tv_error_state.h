// The TV error panel's texts, shared by the TV genre and search results and other TV
// pages: always "Không tải được dữ liệu", the service's message for a service error, and
// the no-network icon when that error is of network kind.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>

namespace kx {

class TvErrorTexts {
    Q_GADGET
    QML_VALUE_TYPE(tvErrorTexts)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(bool offline MEMBER offline)

public:
    QString title;
    QString message;       // empty for anything but a service error
    bool offline = false;  // shows the no-network icon
    friend bool operator==(const TvErrorTexts&, const TvErrorTexts&) = default;
};

TvErrorTexts tvErrorState(const std::exception_ptr& error);

}  // namespace kx
