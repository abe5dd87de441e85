// The copy-data channel between processes of the same user, and the check of the text it carries.
#include "platform/copydatachannel.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds one message as it goes over the wire: the header from copyDataHeader for the tag and byte
// count, then the bytes. The tests use it to write raw messages through a plain QLocalSocket
// instead of sendCopyData.
QByteArray frame(uint32_t tag, const QByteArray& bytes)
{
    return copyDataHeader(tag, uint32_t(bytes.size())) + bytes;
}

} // namespace

class TestCopyDataChannel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void textCheck_data();
    void textCheck();
    void messagesArrive_data();
    void messagesArrive();
    void severalMessagesOnOneConnection();
    void largestMessagePasses();
    void hugeClaimIsDropped();
    void clientDyingMidMessageIsDropped();
    void slowClientIsDroppedAtTheDeadline_data();
    void slowClientIsDroppedAtTheDeadline();
    void slowConnectionsDoNotKeepASenderOut();
    void socketIsPrivateToTheUser();
    void otherUserCannotConnect();
    void senderRefusesAServerOfAnotherUser();
    void staleSocketIsReplacedLiveOneIsNot();
    void sendingWithoutServerFails();
    void bareNamesAreRefused();

private:
    void waitUntilDropped(QLocalSocket& socket);

    // Created fresh for every test function, so each server listens at its own path and no socket
    // file carries over from one test to the next.
    QTemporaryDir* dir_ = nullptr;
    CopyDataServer* server_ = nullptr;
    // Filled by the server's handler in arrival order; the tests poll its size to see what the
    // server delivered.
    QList<CopyDataRecord> records_;
    QString name_;
};

void TestCopyDataChannel::init()
{
    dir_ = new QTemporaryDir;
    QVERIFY(dir_->isValid());
    // The name is a full path inside the temporary folder, because listen refuses bare names (see
    // bareNamesAreRefused).
    name_ = dir_->filePath(QStringLiteral("copydata"));
    server_ = new CopyDataServer;
    records_.clear();
    // Every record the server passes on lands here, whatever its tag or text, and this is what the
    // tests compare against.
    server_->setHandler([this](const CopyDataRecord& r) { records_.append(r); });
    QVERIFY(server_->listen(name_));
}

void TestCopyDataChannel::cleanup()
{
    // The server is deleted before the folder, so it closes its socket while the folder that holds
    // it still exists.
    delete server_;
    server_ = nullptr;
    delete dir_;
    dir_ = nullptr;
}

void TestCopyDataChannel::waitUntilDropped(QLocalSocket& socket)
{
    // When the server closes a connection, the client reaches UnconnectedState. Polling for up to
    // ten seconds lets the server's reads and timers run in the meantime.
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 10000);
}

void TestCopyDataChannel::textCheck_data()
{
    // The count is kept apart from the bytes so a row can claim a length that disagrees with the
    // data it carries.
    QTest::addColumn<uint>("tag");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("count");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");

    const QString none;
    // Only tag 9487 is read as text: the rows with 9486 and with 0 carry valid text and are still
    // refused.
    QTest::newRow("plain text") << 9487u << QByteArray("hello") << 5u << true
                                << QStringLiteral("hello");
    // Seven UTF-8 bytes become five characters, because the count is in bytes, not characters.
    QTest::newRow("UTF-8 text") << 9487u
                                << QByteArray("gr\xC3\xBC\xC3\x9F"
                                              "e")
                                << 7u << true << QStringLiteral("gr\u00FC\u00DFe");
    QTest::newRow("four-byte character") << 9487u << QByteArray("\xF0\x9F\x98\x80") << 4u << true
                                         << QString::fromUtf8("\xF0\x9F\x98\x80");
    // No bytes and a count of zero still count as text, giving the empty string.
    QTest::newRow("empty") << 9487u << QByteArray() << 0u << true << QString();
    QTest::newRow("byte-order mark is kept")
        << 9487u << QByteArray("\xEF\xBB\xBFhi") << 5u << true << QStringLiteral("\uFEFFhi");
    QTest::newRow("wrong tag") << 9486u << QByteArray("hello") << 5u << false << none;
    QTest::newRow("tag zero") << 0u << QByteArray("hello") << 5u << false << none;
    // A count that includes a trailing zero byte is refused. The next row refuses a zero byte
    // inside the counted bytes in the same way.
    QTest::newRow("terminator counted") << 9487u << QByteArray("hello", 6) << 6u << false << none;
    QTest::newRow("text ends early") << 9487u << QByteArray("hel\0lo", 6) << 6u << false << none;
    // A count of 100 over two bytes is refused rather than read past the end.
    QTest::newRow("count beyond the bytes") << 9487u << QByteArray("hi") << 100u << false << none;
    // A count shorter than the data reads only that prefix: 5 of the 11 bytes give "hello".
    QTest::newRow("only the claimed bytes are read")
        << 9487u << QByteArray("hello world") << 5u << true << QStringLiteral("hello");
    // Bytes that are not valid UTF-8 make the whole message refused, instead of being decoded with
    // replacement characters.
    QTest::newRow("invalid byte") << 9487u
                                  << QByteArray("a\xFF"
                                                "b")
                                  << 3u << false << none;
    // Replacement characters would make these look the right length.
    QTest::newRow("cut four-byte sequence")
        << 9487u << QByteArray("\xF0\x9F\x98") << 3u << false << none;
    // Overlong encodings and encoded surrogates are refused as invalid UTF-8 in the same way.
    QTest::newRow("overlong slash") << 9487u
                                    << QByteArray("\xC0\xAF"
                                                  "x")
                                    << 3u << false << none;
    QTest::newRow("surrogate") << 9487u << QByteArray("\xED\xA0\x80") << 3u << false << none;
}

void TestCopyDataChannel::textCheck()
{
    QFETCH(uint, tag);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, count);
    QFETCH(bool, shown);
    QFETCH(QString, text);

    // The record is built with its fields in the order tag, bytes, byte count; copyDataText
    // returns no value when it refuses the record.
    const std::optional<QString> result = copyDataText({tag, bytes, count});
    QCOMPARE(result.has_value(), shown);
    // The text is compared only when the record is accepted, since a refused result holds no text.
    if (shown)
        QCOMPARE(*result, text);
}

void TestCopyDataChannel::messagesArrive_data()
{
    QTest::addColumn<uint>("tag");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("shown");

    QTest::newRow("text") << 9487u << QByteArray("Hallo \xE2\x82\xAC") << true;
    QTest::newRow("wrong tag") << 1u << QByteArray("hello") << false;
    QTest::newRow("count is not the text's length") << 9487u << QByteArray("hi\0", 3) << false;
    QTest::newRow("invalid UTF-8") << 9487u << QByteArray("\xC3\x28") << false;
}

void TestCopyDataChannel::messagesArrive()
{
    QFETCH(uint, tag);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, shown);

    // The server records each message as it arrives, whatever its tag or content. Whether it
    // counts as text is left to copyDataText, so every row gives exactly one record.
    QVERIFY(sendCopyData(server_->fullServerName(), tag, bytes));
    QTRY_COMPARE_WITH_TIMEOUT(records_.size(), 1, 10000);
    const CopyDataRecord& r = records_.first();
    QCOMPARE(r.tag, tag);
    QCOMPARE(r.bytes, bytes);
    QCOMPARE(r.byteCount, uint32_t(bytes.size()));
    // sendCopyData sets the count to the full length, so "hi\0" arrives with a count of 3 that
    // includes its terminator, and it is refused as text.
    QCOMPARE(copyDataText(r).has_value(), shown);
}

void TestCopyDataChannel::severalMessagesOnOneConnection()
{
    QLocalSocket client;
    client.connectToServer(name_);
    QVERIFY(client.waitForConnected(5000));
    // Split across writes at awkward places: inside the header and inside the bytes.
    const QByteArray all = frame(9487, "one") + frame(7, "") + frame(9487, "three");
    client.write(all.left(5));
    QVERIFY(client.waitForBytesWritten(5000));
    // The pauses let the server read each piece separately, so it has to keep a partial header,
    // and then a partial message, across reads.
    QTest::qWait(20);
    client.write(all.mid(5, 4));
    QVERIFY(client.waitForBytesWritten(5000));
    QTest::qWait(20);
    client.write(all.mid(9));
    QVERIFY(client.waitForBytesWritten(5000));
    QTRY_COMPARE_WITH_TIMEOUT(records_.size(), 3, 10000);
    QCOMPARE(records_[0].bytes, QByteArray("one"));
    // A zero-length message with a different tag still makes a record, kept in order between the
    // other two.
    QCOMPARE(records_[1].tag, 7u);
    QCOMPARE(records_[1].byteCount, 0u);
    QCOMPARE(records_[2].bytes, QByteArray("three"));
}

void TestCopyDataChannel::largestMessagePasses()
{
    // Exactly kMaxMessageBytes is accepted, and the message arrives byte for byte and still passes
    // as text.
    const QByteArray big(int(CopyDataServer::kMaxMessageBytes), 'x');
    QVERIFY(sendCopyData(name_, 9487, big));
    QTRY_COMPARE_WITH_TIMEOUT(records_.size(), 1, 10000);
    QCOMPARE(records_[0].bytes, big);
    QVERIFY(copyDataText(records_[0]).has_value());
    // One byte more is refused by the sender.
    QVERIFY(!sendCopyData(name_, 9487, big + 'x'));
}

void TestCopyDataChannel::hugeClaimIsDropped()
{
    QLocalSocket client;
    client.connectToServer(name_);
    QVERIFY(client.waitForConnected(5000));
    // The header claims 0x7FFFFFFF bytes but only 100 follow. The server has to close the
    // connection based on the claim alone, instead of waiting for data that never comes.
    client.write(copyDataHeader(9487, 0x7FFFFFFF) + QByteArray(100, 'x'));
    QVERIFY(client.waitForBytesWritten(5000));
    waitUntilDropped(client);
    QTRY_COMPARE(server_->connectionCount(), 0);

    // After dropping that connection, the server still takes new messages.
    QVERIFY(sendCopyData(name_, 9487, "after"));
    QTRY_COMPARE_WITH_TIMEOUT(records_.size(), 1, 10000);
    QCOMPARE(records_[0].bytes, QByteArray("after"));
}

void TestCopyDataChannel::clientDyingMidMessageIsDropped()
{
    {
        QLocalSocket client;
        client.connectToServer(name_);
        QVERIFY(client.waitForConnected(5000));
        client.write(copyDataHeader(9487, 10) + "abc");
        QVERIFY(client.waitForBytesWritten(5000));
        // Waiting until the server counts the connection makes the abort hit an accepted
        // connection in the middle of a message, not one still waiting in the queue.
        QTRY_COMPARE(server_->connectionCount(), 1);
        client.abort();
    }
    QTRY_COMPARE_WITH_TIMEOUT(server_->connectionCount(), 0, 10000);
    {
        // Half a header, then gone.
        QLocalSocket client;
        client.connectToServer(name_);
        QVERIFY(client.waitForConnected(5000));
        client.write("\x0F\x25\x00", 3);
        QVERIFY(client.waitForBytesWritten(5000));
        client.disconnectFromServer();
    }
    QTRY_COMPARE_WITH_TIMEOUT(server_->connectionCount(), 0, 10000);
    // A short wait gives any wrongly completed message time to reach the handler before records_
    // is checked.
    QTest::qWait(50);
    QVERIFY(records_.isEmpty());

    QVERIFY(sendCopyData(name_, 9487, "still here"));
    QTRY_COMPARE_WITH_TIMEOUT(records_.size(), 1, 10000);
}

void TestCopyDataChannel::slowClientIsDroppedAtTheDeadline_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("trickle"); // sent one byte at a time, every 20 ms
    // Two hundred bytes at one byte every 20 ms take about 4 seconds, far longer than the 300 ms
    // deadline the test sets.
    const QByteArray body(200, 'x');
    QTest::newRow("stalls in the header") << QByteArray("\x0F\x25", 2) << QByteArray();
    QTest::newRow("stalls in the bytes") << copyDataHeader(9487, 5) + "ab" << QByteArray();
    // A client that connects and sends nothing is dropped by the same deadline.
    QTest::newRow("says nothing") << QByteArray() << QByteArray();
    // Every byte is progress, but the message as a whole is late.
    QTest::newRow("trickles") << copyDataHeader(9487, uint32_t(body.size())) << body;
    // The first message completes in time and may be recorded; the deadline then applies to the
    // second message, which never completes.
    QTest::newRow("trickles after a message")
        << frame(9487, "first") + copyDataHeader(9487, uint32_t(body.size())) << body;
}

void TestCopyDataChannel::slowClientIsDroppedAtTheDeadline()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, trickle);

    // The deadline is 300 ms per message, much shorter than any trickle takes.
    server_->setMessageDeadline(300);
    QLocalSocket client;
    client.connectToServer(name_);
    QVERIFY(client.waitForConnected(5000));
    client.write(start);
    // An empty start leaves nothing to write, and waitForBytesWritten would then report failure,
    // so it is only called when bytes are still pending.
    QVERIFY(client.bytesToWrite() == 0 || client.waitForBytesWritten(5000));
    QTimer trickler;
    qsizetype sent = 0;
    QObject::connect(&trickler, &QTimer::timeout, [&] {
        // Writing stops once the server has dropped the connection, so sent counts only the bytes
        // offered while connected.
        if (sent < trickle.size() && client.state() == QLocalSocket::ConnectedState)
            client.write(trickle.mid(sent++, 1));
    });
    trickler.start(20);
    waitUntilDropped(client);
    trickler.stop();
    QCOMPARE(server_->connectionCount(), 0);
    // With 200 bytes to trickle, sent stays below 200 only if the drop came before the last byte.
    QVERIFY(sent < trickle.size() || trickle.isEmpty()); // dropped before the message was whole
    // The only message that may have been recorded is the completed first message of the last row.
    for (const CopyDataRecord& r : std::as_const(records_))
        QCOMPARE(r.bytes, QByteArray("first"));
}

void TestCopyDataChannel::slowConnectionsDoNotKeepASenderOut()
{
    // Eight peers hold every slot, each sending a byte of a long message now and then and coming
    // back at once when dropped.
    std::vector<std::unique_ptr<QLocalSocket>> slow;
    const QByteArray header = copyDataHeader(9487, 1000);
    // One position per peer into the repeating header, advanced by one byte on each tick.
    std::vector<qsizetype> sent(CopyDataServer::kMaxConnections, 0);
    for (int i = 0; i < CopyDataServer::kMaxConnections; ++i) {
        slow.push_back(std::make_unique<QLocalSocket>());
        QLocalSocket* s = slow.back().get();
        // Reconnecting as soon as the server drops a peer keeps every slot contested, so the
        // sender only gets in if the server frees a slot for it.
        QObject::connect(s, &QLocalSocket::disconnected, s, [s] { s->connectToServer(); });
        s->setServerName(name_);
        s->connectToServer();
        QVERIFY(s->waitForConnected(5000));
    }
    // All kMaxConnections slots are taken before the sender tries to connect.
    QTRY_COMPARE_WITH_TIMEOUT(server_->connectionCount(), CopyDataServer::kMaxConnections, 10000);
    QTimer trickler;
    QObject::connect(&trickler, &QTimer::timeout, [&] {
        for (size_t i = 0; i < slow.size(); ++i) {
            // The modulo repeats the header bytes, so after the first header each peer feeds body
            // bytes of the claimed 1000. At one byte every 50 ms, that message would take 50
            // seconds to complete.
            if (slow[i]->state() == QLocalSocket::ConnectedState)
                slow[i]->write(header.mid(sent[i]++ % header.size(), 1));
        }
    });
    trickler.start(50);

    // The connection that has waited longest for its message gives way, so every message of the
    // legitimate sender arrives, and the slots stay limited.
    for (int n = 1; n <= 3; ++n) {
        const QByteArray text = QByteArray("legitimate ") + QByteArray::number(n);
        QString error;
        // If sending fails, the error text appears in the failure message.
        QVERIFY2(sendCopyData(name_, 9487, text, 3000, &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(records_.size(), n, 10000);
        QCOMPARE(records_.last().bytes, text);
        // Reconnecting peers must never push the count above kMaxConnections.
        QVERIFY(server_->connectionCount() <= CopyDataServer::kMaxConnections);
    }
    trickler.stop();
    // No slow peer ever completes a message, so every record must be one of the sender's.
    for (const CopyDataRecord& r : std::as_const(records_))
        QVERIFY(r.bytes.startsWith("legitimate"));
}

void TestCopyDataChannel::socketIsPrivateToTheUser()
{
    const QFileInfo info(server_->fullServerName());
    QVERIFY(info.exists());
    // The socket file belongs to the running user and has no group or other permission bits set.
    QCOMPARE(info.ownerId(), uint(getuid()));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(info.permissions() & others, QFile::Permissions());
    // The default name lies in the user's runtime folder and names user and executable.
    const QString name = CopyDataServer::defaultServerName();
    QVERIFY(name.contains(QString::number(getuid())));
    // Two calls return the same name, so the default does not change from one call to the next.
    QCOMPARE(name, CopyDataServer::defaultServerName());
}

void TestCopyDataChannel::otherUserCannotConnect()
{
    // Switching to another user id needs root; without it the test is skipped.
    if (getuid() != 0)
        QSKIP("needs root to act as another user");
    // A folder everybody may enter, so only the socket's own protection is left.
    QVERIFY(QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ExeGroup |
                                                    QFile::ExeOther));
    CopyDataServer server;
    QList<CopyDataRecord> got;
    server.setHandler([&got](const CopyDataRecord& r) { got.append(r); });
    const QString name = dir_->filePath(QStringLiteral("open"));
    QVERIFY(server.listen(name));

    const QByteArray path = QFile::encodeName(name);
    const QByteArray message = frame(9487, "intruder");
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The group is changed before the user, because after setuid the process may no longer
        // change its group. Exit code 2 means the change failed.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        // A raw socket in the child, so the connection attempt is made under the new ids without
        // going through Qt.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
        // Exit code 0 reports a refused connection; 1 means the connection got through and the
        // message was written.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            _exit(0);
        (void)!::write(fd, message.constData(), size_t(message.size()));
        _exit(1);
    }
    int status = 0;
    // The parent waits for the child and requires exit code 0.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0); // the connection was refused
    QTest::qWait(50);
    // Nothing from the other user may reach the handler.
    QVERIFY(got.isEmpty());
}

void TestCopyDataChannel::senderRefusesAServerOfAnotherUser()
{
    if (getuid() != 0)
        QSKIP("needs root to act as another user");
    // Somebody else's server at the name, in a folder where that user may make it.
    QVERIFY(QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ReadOther |
                                                    QFile::WriteOther | QFile::ExeOther));
    const QString name = dir_->filePath(QStringLiteral("squatter"));
    const QByteArray path = QFile::encodeName(name);
    // The child writes one byte into this pipe once it is listening, so the parent sends only
    // after the other user's socket exists.
    int ready[2];
    QCOMPARE(pipe(ready), 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        ::close(ready[0]);
        // Exit codes 2 and 3 mean the child could not become the other user or could not start
        // listening.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd, 4) != 0)
            _exit(3);
        (void)!::write(ready[1], "r", 1);
        pollfd wait{fd, POLLIN, 0};
        // The child gives the sender twenty seconds to connect, and exits with code 4 if it never
        // does.
        if (::poll(&wait, 1, 20000) != 1)
            _exit(4); // the sender never even connected
        const int peer = ::accept(fd, nullptr, nullptr);
        char buffer[64];
        ssize_t got = 0, n;
        // Reads until the sender closes; the exit code is 0 only if not a single byte arrived.
        while ((n = ::read(peer, buffer, sizeof buffer)) > 0)
            got += n;
        _exit(got == 0 ? 0 : 1);
    }
    ::close(ready[1]);
    char signal = 0;
    // Blocks until the child's byte arrives.
    QCOMPARE(::read(ready[0], &signal, 1), ssize_t(1));
    ::close(ready[0]);

    QString error;
    // sendCopyData must return false, with an error naming user id 65534, while the child confirms
    // the connection carried no bytes.
    const bool sent = sendCopyData(name, 9487, "for my own program only", 3000, &error);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(!sent);
    QVERIFY2(error.contains(QStringLiteral("65534")), qPrintable(error));
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0); // connected, received nothing
}

void TestCopyDataChannel::staleSocketIsReplacedLiveOneIsNot()
{
    // A second server on a live name fails and leaves the first one working.
    CopyDataServer second;
    // Listening on a name where a server is alive fails.
    QVERIFY(!second.listen(name_));
    QVERIFY(sendCopyData(name_, 9487, "first"));
    QTRY_COMPARE_WITH_TIMEOUT(records_.size(), 1, 10000);

    // A socket file whose owner died without removing it.
    const QString stale = dir_->filePath(QStringLiteral("stale"));
    {
        // bind creates the socket file, and closing without unlinking leaves the file with no
        // listener behind it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(stale);
        qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
    }
    QVERIFY(QFile::exists(stale));
    CopyDataServer replacement;
    QList<CopyDataRecord> got;
    replacement.setHandler([&got](const CopyDataRecord& r) { got.append(r); });
    // listen takes over a socket file that nobody listens at, and the new server then receives
    // messages at that name.
    QVERIFY(replacement.listen(stale));
    QVERIFY(sendCopyData(stale, 9487, "new"));
    QTRY_COMPARE_WITH_TIMEOUT(got.size(), 1, 10000);
}

void TestCopyDataChannel::sendingWithoutServerFails()
{
    QString error;
    // A path with no socket at all behind it; the failure is reported in the error text that the
    // test matches.
    QVERIFY(!sendCopyData(dir_->filePath(QStringLiteral("nobody")), 9487, "x", 500, &error));
    QVERIFY(error.contains(QStringLiteral("nobody listens")));
}

void TestCopyDataChannel::bareNamesAreRefused()
{
    // A bare name would mean a socket in the shared temporary folder.
    CopyDataServer server;
    // ignoreMessage expects the warning that each refused listen emits; the test also fails if the
    // warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No copy-data channel")));
    QVERIFY(!server.listen(QStringLiteral("meridax-mouse-bare")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No copy-data channel")));
    // An empty name is refused in the same way.
    QVERIFY(!server.listen(QString()));
    QVERIFY(!server.isListening());
    // The sender refuses a bare name as well.
    QVERIFY(!sendCopyData(QStringLiteral("meridax-mouse-bare"), 9487, "x", 500));
}

QTEST_GUILESS_MAIN(TestCopyDataChannel)
#include "tst_copydatachannel.moc"
