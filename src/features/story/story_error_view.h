// What a story screen shows for a failed load: a not-found state with "Thử lại" for a
// story or chapter the service does not know, else the error state with the network or
// the default icon and the service's message.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>

namespace kx {

class StoryErrorTexts {
    Q_GADGET
    QML_VALUE_TYPE(storyErrorTexts)
    Q_PROPERTY(bool notFound MEMBER notFound)
    Q_PROPERTY(bool offline MEMBER offline)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString message MEMBER message)

public:
    bool notFound = false;  // the empty state with the film icon
    bool offline = false;   // the error state with the no-network icon
    QString title;
    QString message;

    static QString defaultNotFoundTitle() { return QStringLiteral("Không tìm thấy truyện"); }
    static StoryErrorTexts of(const std::exception_ptr& error, const QString& notFoundTitle = defaultNotFoundTitle());
    friend bool operator==(const StoryErrorTexts&, const StoryErrorTexts&) = default;
};

}  // namespace kx
