// One running KORVANTA per profile. The first start takes a lock in the profile's data
// folder and listens on a local socket named after that folder; a later start on the same
// profile finds the lock taken, hands its arguments (a link, a route) to the running one
// over the socket and ends. Two profiles (other HOME or XDG folders) never meet.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace korvanta_host {

// The folder the instance is keyed on (the App's data folder) and the socket's path for it:
// in the runtime folder when there is one, else the temporary folder, named by a hash of
// the data folder so that the path stays short.
QString instanceSocketPath(const QString& dataFolder);

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role { primary, handedOver, failed };

    // Takes the profile's lock in `dataFolder` (created, readable by the user only, when
    // missing). Primary: this process runs the app and listens for later starts. Handed
    // over: another process holds the lock and got `arguments`; this one is to end.
    // Failed: the lock is held but the holder could not be reached.
    static std::unique_ptr<SingleInstance> claim(const QString& dataFolder, const QStringList& arguments,
                                                 Role* role);
    ~SingleInstance() override;

signals:
    // A later start on this profile, with its arguments (possibly none).
    void anotherStart(const QStringList& arguments);

private:
    explicit SingleInstance(int lockFd);
    bool listen(const QString& socketPath);
    void acceptPending();

    int m_lockFd;
    QLocalServer m_server;
};

}  // namespace korvanta_host
