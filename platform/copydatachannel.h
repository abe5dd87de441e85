#pragma once

#include "copydata.h"

#include <QLocalServer>
#include <QObject>

#include <functional>
#include <map>

class QLocalSocket;
class QTimer;

// A per-user local socket through which another process hands the program copy-data messages.
// On the wire a message is the tag (32 bits), the byte count (32 bits), both little-endian, and
// then that many bytes; one connection may carry several messages.
//
// Only the same user can connect (the socket lives in the user's private runtime folder, is made
// with user-only access, and each peer's credentials are checked). A message that claims more than
// kMaxMessageBytes, and a peer that disconnects early, are dropped. Each message (the first one
// counted from the connection, every later one from the end of the one before) must arrive whole
// within messageDeadline(), however its bytes trickle in. When all kMaxConnections slots are taken,
// a new connection takes the slot of the one that has waited longest for its current message, so
// no set of peers can keep a sender out. Nothing ever blocks the GUI thread.
class CopyDataServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const CopyDataRecord&)>;

    static constexpr uint32_t kMaxMessageBytes = 64 * 1024;
    static constexpr int kMaxConnections = 8;

    explicit CopyDataServer(QObject* parent = nullptr);
    ~CopyDataServer() override;

    // Receives every complete message, queued to the event loop (never inside socket handling).
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // Starts listening at path, which must be absolute (a bare name would land in the shared
    // temporary folder). A socket file left behind by a server that is gone is replaced; a live
    // server is not.
    bool listen(const QString& path = defaultServerName());
    void close();
    bool isListening() const { return server_.isListening(); }
    QString fullServerName() const { return server_.fullServerName(); }

    int messageDeadline() const { return deadlineMs_; }
    void setMessageDeadline(int ms) { deadlineMs_ = ms; }
    int connectionCount() const { return int(connections_.size()); }

    // In the user's private runtime folder, named after the user and the executable; empty when
    // there is no such folder.
    static QString defaultServerName();
    // The name the program at executablePath listens under, for senders.
    static QString serverNameFor(const QString& executablePath);

private:
    struct Connection {
        QTimer* deadline = nullptr;
        QByteArray header;
        QByteArray body;
        uint32_t tag = 0;
        uint32_t count = 0;
        uint64_t waitingSince = 0; // order in which the current message began
    };

    void acceptPending();
    void readFrom(QLocalSocket* socket);
    void beginMessage(Connection& c);
    void evictLongestWaiting();
    void drop(QLocalSocket* socket);

    QLocalServer server_;
    std::map<QLocalSocket*, Connection> connections_;
    Handler handler_;
    int deadlineMs_ = 5000;
    uint64_t messagesBegun_ = 0;
};

// Sends one message and waits until it is handed to the system, at most timeoutMs for each step.
// Before anything is sent it checks that the server runs as this same user. False, with the reason
// in *error when given, when no server listens, the server belongs to another user, the bytes
// exceed the limit or the transfer fails.
bool sendCopyData(const QString& serverName, uint32_t tag, const QByteArray& bytes,
                  int timeoutMs = 3000, QString* error = nullptr);

// The eight header bytes of a message, for senders that build their own frames.
QByteArray copyDataHeader(uint32_t tag, uint32_t byteCount);
