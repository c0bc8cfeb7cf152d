#include "single_instance.h"

#include "private_folders.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korvanta_host {

namespace {

constexpr char lockFileName[] = "instance.lock";
constexpr char acknowledgement[] = "ok\n";
// A start's arguments are a few links; anything longer is no start of ours.
constexpr qint64 messageLimitBytes = 64 * 1024;
// A first start that holds the lock listens a moment later; a second start waits that long.
constexpr int reachTimeoutMs = 10'000;

QByteArray encodeArguments(const QStringList& arguments) {
    return QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QStringList> decodeArguments(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList arguments;
    for (const QJsonValue& value : document.array()) {
        if (value.isString())
            arguments << value.toString();
    }
    return arguments;
}

// Hands the arguments to the process that listens on the socket; true once it confirmed.
bool handOver(const QString& socketPath, const QStringList& arguments) {
    const QDeadlineTimer deadline(reachTimeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(1000)) {
            socket.write(encodeArguments(arguments));
            if (!socket.waitForBytesWritten(3000))
                return false;
            QByteArray answer;
            while (!answer.endsWith('\n') && socket.waitForReadyRead(3000))
                answer += socket.readAll();
            return answer == acknowledgement;
        }
        // Not listening yet: the other start is just beginning.
        QThread::msleep(100);
    }
    return false;
}

}  // namespace

QString instanceSocketPath(const QString& dataFolder) {
    const QByteArray key = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()).toUtf8();
    const QString name = QStringLiteral("korvanta-%1.sock")
                             .arg(QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24)));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    return QDir(folder).filePath(name);
}

std::unique_ptr<SingleInstance> SingleInstance::claim(const QString& dataFolder, const QStringList& arguments,
                                                      Role* role) {
    makePrivateFolder(dataFolder);
    const QByteArray lockPath = QFile::encodeName(QDir(dataFolder).filePath(QLatin1String(lockFileName)));
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const QString socketPath = instanceSocketPath(dataFolder);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            *role = handOver(socketPath, arguments) ? Role::handedOver : Role::failed;
            return nullptr;
        }
        // A file system without locks: run as the only one rather than not at all.
        std::unique_ptr<SingleInstance> instance(new SingleInstance(-1));
        instance->listen(socketPath);
        *role = Role::primary;
        return instance;
    }
    // Without a lock file (a folder that cannot be written) the app starts and says why.
    std::unique_ptr<SingleInstance> instance(new SingleInstance(fd));
    if (fd >= 0)
        instance->listen(socketPath);
    *role = Role::primary;
    return instance;
}

SingleInstance::SingleInstance(int lockFd) : m_lockFd(lockFd) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptPending);
}

SingleInstance::~SingleInstance() {
    m_server.close();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool SingleInstance::listen(const QString& socketPath) {
    // A socket file left by a run that died: this process holds the lock, so it is stale.
    QLocalServer::removeServer(socketPath);
    return m_server.listen(socketPath);
}

void SingleInstance::acceptPending() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > messageLimitBytes || !socket->canReadLine()) {
                if (socket->bytesAvailable() > messageLimitBytes)
                    socket->abort();
                return;
            }
            const std::optional<QStringList> arguments = decodeArguments(socket->readLine(messageLimitBytes));
            if (!arguments) {
                socket->abort();
                return;
            }
            socket->write(acknowledgement);
            socket->flush();
            socket->disconnectFromServer();
            emit anotherStart(*arguments);
        });
    }
}

}  // namespace korvanta_host
