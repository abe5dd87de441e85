/*
 * Receives and sends framed copy-data messages over a per-user local socket. CopyDataServer
 * accepts every pending connection, rejects peers running as another user, and keeps one
 * Connection per socket in connections_. readFrom fills each Connection header first, then body,
 * and hands each finished record to the handler through the event loop. A single-shot deadline
 * timer per connection is restarted by beginMessage at the start of every message, and the
 * ever-growing messagesBegun_ counter stamps that start so evictLongestWaiting can free a slot
 * when all are taken. drop is the one place a connection leaves the map; sendCopyData is the
 * matching client, which checks the server's user before writing one frame.
 */
#include "copydatachannel.h"

#include "instancekey.h"
#include "logging.h"

#include <QDir>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The tag and the byte count, four little-endian bytes each.
constexpr int kHeaderBytes = 8;
// Connections the system may hold for us between two turns of the event loop; every one of them
// is taken at once, so a burst of them does not shut a sender out.
constexpr int kPendingConnections = 4 * CopyDataServer::kMaxConnections;

// The user a connected local socket's other end runs as, or -1.
int64_t peerUid(const QLocalSocket& socket)
{
    // Zeroed so a failed query leaves nothing behind; on failure -1 is returned, which never
    // equals a real uid once widened, so an unknown peer counts as another user.
    ucred cred{};
    socklen_t length = sizeof cred;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return -1;
    return int64_t(cred.uid);
}

bool peerIsSameUser(const QLocalSocket& socket)
{
    // Both sides are widened to 64 bits, so the -1 of a failed query cannot compare equal to any
    // effective uid.
    return peerUid(socket) == int64_t(geteuid());
}

QString nameIn(const QString& folder, const QString& key)
{
    // No runtime folder gives an empty name, which listen and sendCopyData both refuse.
    if (folder.isEmpty())
        return {};
    // Example: folder F and key K give F/K.copydata.
    return folder + QLatin1Char('/') + key + QStringLiteral(".copydata");
}

} // namespace

QByteArray copyDataHeader(uint32_t tag, uint32_t byteCount)
{
    // Example: tag 1 and byteCount 3 give the bytes 01 00 00 00 03 00 00 00.
    QByteArray header(kHeaderBytes, '\0');
    qToLittleEndian(tag, header.data());
    qToLittleEndian(byteCount, header.data() + 4);
    return header;
}

CopyDataServer::CopyDataServer(QObject* parent) : QObject(parent)
{
    // UserAccessOption restricts the socket file to its owner; the uid check in acceptPending
    // covers the peer itself.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.setMaxPendingConnections(kPendingConnections);
    connect(&server_, &QLocalServer::newConnection, this, &CopyDataServer::acceptPending);
}

CopyDataServer::~CopyDataServer()
{
    // close drops every live connection, and drop unhooks each socket from this, so no socket
    // signal reaches these lambdas after destruction.
    close();
}

QString CopyDataServer::defaultServerName()
{
    return nameIn(userRuntimeDirectory(), instanceKey());
}

QString CopyDataServer::serverNameFor(const QString& executablePath)
{
    return nameIn(userRuntimeDirectory(), instanceKey(executablePath));
}

bool CopyDataServer::listen(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        qCWarning(lcPlatform).noquote()
            << "No copy-data channel: no private folder for its socket" << path;
        return false;
    }
    // Listening with user-only access renames the new socket over any file of that name, so a
    // live server has to be found first; a socket file nobody answers behind is left over.
    QLocalSocket probe;
    probe.connectToServer(path);
    // A peer answering within 500 ms means a live server; its socket is left alone and listening
    // fails.
    if (probe.waitForConnected(500)) {
        probe.abort();
        return false;
    }
    // Reached only when nobody answered, so the file removed is a leftover.
    QLocalServer::removeServer(path);
    return server_.listen(path);
}

void CopyDataServer::close()
{
    server_.close();
    // drop erases the entry it is given, so taking begin() each round empties the map.
    while (!connections_.empty())
        drop(connections_.begin()->first);
}

void CopyDataServer::acceptPending()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // A socket from another user is aborted before any Connection exists for it, so none of
        // its bytes are read.
        if (!peerIsSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Eviction happens before the new entry is inserted, keeping the map at most
        // kMaxConnections long.
        if (int(connections_.size()) >= kMaxConnections)
            evictLongestWaiting();
        // Caps what is buffered for this peer at one header plus one largest body.
        socket->setReadBufferSize(kHeaderBytes + kMaxMessageBytes);
        Connection& c = connections_[socket];
        // Parented to the socket, so the timer is deleted along with it.
        c.deadline = new QTimer(socket);
        c.deadline->setSingleShot(true);
        connect(c.deadline, &QTimer::timeout, this, [this, socket] {
            qCDebug(lcPlatform) << "copy-data message not complete in time; connection dropped";
            drop(socket);
        });
        // Starts the first message's deadline at accept time, so a peer that connects and sends
        // nothing is dropped after messageDeadline().
        beginMessage(c);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        connect(socket, &QLocalSocket::errorOccurred, this, [this, socket] { drop(socket); });
        // A sender usually has its whole message written by now.
        readFrom(socket);
        // A peer that wrote and closed quickly may already be gone; its buffered bytes were read
        // just above, and its slot is freed here.
        if (socket->state() == QLocalSocket::UnconnectedState)
            drop(socket);
    }
}

void CopyDataServer::beginMessage(Connection& c)
{
    // The counter only grows, so a smaller waitingSince means an earlier start; restarting the
    // timer gives each message the full deadline.
    c.waitingSince = ++messagesBegun_;
    c.deadline->start(deadlineMs_);
}

void CopyDataServer::evictLongestWaiting()
{
    // Example: stamps 3, 7 and 5 evict the one stamped 3; on a tie the first in map order stays
    // chosen.
    auto victim = connections_.begin();
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        if (it->second.waitingSince < victim->second.waitingSince)
            victim = it;
    }
    qCDebug(lcPlatform) << "all copy-data connections taken; the longest waiting one is dropped";
    drop(victim->first);
}

void CopyDataServer::readFrom(QLocalSocket* socket)
{
    auto it = connections_.find(socket);
    if (it == connections_.end())
        return;
    Connection& c = it->second;
    // Loops so that several messages already buffered on one connection are all taken in one call;
    // it stops when the socket runs dry.
    for (;;) {
        if (c.header.size() < kHeaderBytes) {
            // Reads only what the header still lacks; example: 5 bytes now, the other 3 on a later
            // readyRead.
            const QByteArray part = socket->read(kHeaderBytes - c.header.size());
            if (part.isEmpty())
                break;
            c.header += part;
            if (c.header.size() < kHeaderBytes)
                break;
            c.tag = qFromLittleEndian<uint32_t>(c.header.constData());
            c.count = qFromLittleEndian<uint32_t>(c.header.constData() + 4);
            // The claim is checked before any body is reserved or read, so an oversized count
            // never allocates.
            if (c.count > kMaxMessageBytes) {
                qCWarning(lcPlatform)
                    << "copy-data message too large:" << c.count << "bytes; dropped";
                drop(socket);
                return;
            }
            // A count of 0 skips the body step below and emits an empty record at once.
            c.body.reserve(qsizetype(c.count));
        }
        if (uint32_t(c.body.size()) < c.count) {
            // Reads no more than the body still lacks, leaving the next message's bytes in the
            // socket for the next round.
            const QByteArray part = socket->read(qint64(c.count) - c.body.size());
            if (part.isEmpty())
                break;
            c.body += part;
            if (uint32_t(c.body.size()) < c.count)
                break;
        }
        CopyDataRecord record{c.tag, c.body, c.count};
        c.header.clear();
        c.body.clear();
        c.tag = c.count = 0;
        // The next message's deadline is counted from the end of this one.
        beginMessage(c);
        // The lambda holds its own copy of the record, so clearing the buffers above does not
        // affect what the handler receives.
        QMetaObject::invokeMethod(
            this,
            [this, record] {
                if (handler_)
                    handler_(record);
            },
            Qt::QueuedConnection);
    }
}

void CopyDataServer::drop(QLocalSocket* socket)
{
    auto it = connections_.find(socket);
    if (it == connections_.end())
        return;
    // Stopped first, since erasing the entry does not delete the timer, which goes with the
    // socket.
    it->second.deadline->stop();
    connections_.erase(it);
    // Unhooked from this before abort, so the disconnected and errorOccurred lambdas cannot call
    // drop again.
    socket->disconnect(this);
    socket->abort();
    // Deleted later, because drop can run from within one of this socket's own signals.
    socket->deleteLater();
}

bool sendCopyData(const QString& serverName, uint32_t tag, const QByteArray& bytes, int timeoutMs,
                  QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The limit is checked before connecting, so an oversized message never opens a connection.
    if (uint64_t(bytes.size()) > CopyDataServer::kMaxMessageBytes)
        return fail(QStringLiteral("the message is larger than %1 bytes")
                        .arg(CopyDataServer::kMaxMessageBytes));
    if (serverName.isEmpty() || !QDir::isAbsolutePath(serverName))
        return fail(QStringLiteral("no private runtime folder"));
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return fail(QStringLiteral("nobody listens at %1").arg(serverName));
    // Whoever made the socket receives what is sent; it must be this user's own program.
    const int64_t owner = peerUid(socket);
    // A failed credential query gives -1 and is refused the same way.
    if (owner != int64_t(geteuid())) {
        socket.abort();
        return fail(
            QStringLiteral("the server at %1 runs as user %2, not as this user; nothing sent")
                .arg(serverName)
                .arg(owner));
    }
    const QByteArray frame = copyDataHeader(tag, uint32_t(bytes.size())) + bytes;
    if (socket.write(frame) != frame.size())
        return fail(QStringLiteral("the transfer failed"));
    // write only queues the frame; these waits push it out, each one limited to timeoutMs.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return fail(QStringLiteral("the transfer failed"));
    }
    socket.disconnectFromServer();
    return true;
}
