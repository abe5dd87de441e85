/*
 * Carries one device command at a time over the command interface. A row and its arguments become
 * a frame made of a zero byte, the command id, six parameter bytes and a checksum, which may be
 * scrambled. A send follows it with a data block split into output reports; a query follows it
 * with a feature read and optional block reads. send and query first refuse work during a wait or
 * after shutdown, then take the linkFree_ token, which endTransfer hands back after each transfer.
 * failure_ keeps the last transfer's error, outcome_ keeps the command's first non-Done kind, and
 * CommandScope counts nesting so commandEnded_ runs only at the outermost end.
 */
#include "transport.h"

#include "commandset.h"
#include "hidbackend.h"
#include "logging.h"
#include "scramble.h"
#include "sleeper.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace commandset;

namespace {

// The token is polled up to 255 times, 8 ms apart (about two seconds), before a command gives up
// as not started.
constexpr int kWaitRounds = 255;
constexpr int kWaitRoundMs = 8;
// settleDelay waits 2 × 64 ms. kReportPauseMs follows each output report, and kAfterPauseMs
// follows a successful command whose row asks for it.
constexpr int kSettleHalfMs = 64;
constexpr int kReportPauseMs = 120;
constexpr int kAfterPauseMs = 8;
// Report lengths outside this range can only come from a damaged device table.
constexpr int kMaxReportLength = 1024;

bool usableReportLength(int n)
{
    return n >= 1 && n <= kMaxReportLength;
}

} // namespace

// Marks a command under way for its whole length; the end of the outermost one is announced.
class Transport::CommandScope {
public:
    // depth_ counts the commands under way, so a command started inside another one announces
    // nothing when it ends.
    explicit CommandScope(Transport& t) : t_(t) { ++t_.depth_; }
    ~CommandScope()
    {
        if (--t_.depth_ == 0 && t_.commandEnded_)
            t_.commandEnded_();
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    Transport& t_;
};

Transport::Transport(HidBackend& backend, Sleeper& sleeper, LinkTable& table)
    : backend_(backend), sleeper_(sleeper), table_(table)
{}

Transport::~Transport()
{
    closeCommandInterface();
}

void Transport::processPendingEvents()
{
    // Only the window needs serving. On the device worker's thread the events are the next jobs,
    // which must not start inside this one.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
}

void Transport::noteOutcome(CommandOutcome::Kind kind)
{
    // Once outcome_ has left Done, later notes change nothing, so it names the first thing that
    // went wrong.
    if (outcome_.kind != CommandOutcome::Kind::Done)
        return;
    outcome_.kind = kind;
    // The last transfer is the one concerned only when it failed.
    const bool transferFailed = kind == CommandOutcome::Kind::NoDevice ||
                                kind == CommandOutcome::Kind::Open ||
                                kind == CommandOutcome::Kind::Exchange;
    outcome_.failure = transferFailed ? failure_ : TransferFailure{};
}

void Transport::noteTransferFailed()
{
    using Kind = CommandOutcome::Kind;
    // Kind None means no open or exchange error was recorded. That happens when the table has no
    // entry for currentDevice_, or when an open fails without giving a reason, and it is reported
    // as NoDevice.
    switch (failure_.kind) {
    case TransferFailure::Kind::None:
        noteOutcome(Kind::NoDevice);
        break;
    case TransferFailure::Kind::Open:
        noteOutcome(Kind::Open);
        break;
    case TransferFailure::Kind::Exchange:
        noteOutcome(Kind::Exchange);
        break;
    }
}

void Transport::pause(int ms)
{
    // waiting_ marks the wait so that refused() turns away any command started by events served
    // during it.
    waiting_ = true;
    sleeper_.sleep(ms);
    waiting_ = false;
}

bool Transport::refused(const Row& row) const
{
    if (shutDown_)
        return true;
    if (waiting_) {
        // Started by a handler that ran during a wait: it must not go between a command's steps.
        qDebug("%s", row.failure);
        return true;
    }
    return false;
}

void Transport::setSecrecyCode(const QString& sCode)
{
    // A code that is not exactly six characters leaves the buffer unchanged; six characters fill
    // s[1] to s[6], which mixCode reads.
    if (sCode.size() != 6)
        return;
    const QByteArray code = sCode.toLatin1();
    std::memcpy(secrecyBuffer + 1, code.constData(), 6);
}

// ---- Opening ------------------------------------------------------------------------------------

HidHandle* Transport::openCommandInterface()
{
    // Any earlier handle is closed first, so at most one command handle is open at a time.
    closeCommandInterface();
    QString reason;
    commandHandle_ = table_.open(backend_, currentDevice_, Interface::Command, &reason);
    // A null handle with no reason leaves failure_.kind at None, which noteTransferFailed reports
    // as NoDevice.
    if (!commandHandle_ && !reason.isEmpty()) {
        // The table has just forgotten the path; sendFrame kept it for the report.
        failure_.kind = TransferFailure::Kind::Open;
        failure_.reason = reason;
        qCDebug(lcLink).noquote() << "cannot open" << QString::fromLatin1(failure_.path) << reason;
    }
    return commandHandle_;
}

void Transport::closeCommandInterface()
{
    if (commandHandle_) {
        backend_.close(commandHandle_);
        commandHandle_ = nullptr;
    }
}

// ---- Transfers ----------------------------------------------------------------------------------

bool Transport::waitLinkFree()
{
    for (int round = 0; round < kWaitRounds; ++round) {
        if (linkFree_) {
            linkFree_ = false;
            return true;
        }
        sleeper_.sleep(kWaitRoundMs);
        processPendingEvents();
    }
    return false;
}

void Transport::settleDelay()
{
    pause(kSettleHalfMs);
    pause(kSettleHalfMs);
}

bool Transport::exchangeFailed(const char* what)
{
    failure_.kind = TransferFailure::Kind::Exchange;
    // With no handle open there is no handle to ask for error text, so the reason stays empty.
    failure_.reason = commandHandle_ ? backend_.error(commandHandle_) : QString();
    qCDebug(lcLink).noquote() << what << "failed on" << QString::fromLatin1(failure_.path)
                              << failure_.reason;
    return false;
}

bool Transport::sendFrame(int dataLength, DeviceEntry& entry)
{
    // Each frame starts from a clean failure record, and the path is stored before opening so that
    // an open failure can name it.
    failure_ = {};
    if (!table_.entry(currentDevice_, entry))
        return false;
    failure_.path = entry.commandPath;
    if (!openCommandInterface())
        return false;
    // A negative or oversized block length, or a block whose entry has a report length outside 1
    // to 1024, is refused before anything is sent.
    if (dataLength < 0 || dataLength > int(sizeof dataBlock) ||
        (dataLength > 0 && !usableReportLength(entry.reportLength))) {
        failure_.kind = TransferFailure::Kind::Exchange;
        failure_.reason = QStringLiteral("unusable report length %1").arg(entry.reportLength);
        return false;
    }
    // Only bytes 1 to 8 are scrambled; byte 0 is sent as it is.
    if (entry.isEncode)
        scrambleFrame(commandFrame + 1, secrecyBuffer);
    if (!openCommandInterface())
        return false;
    if (backend_.sendFeatureReport(commandHandle_, commandFrame, sizeof commandFrame) < 0)
        return exchangeFailed("feature report");
    return true;
}

bool Transport::endTransfer(bool ok)
{
    closeCommandInterface();
    linkFree_ = true;
    return ok;
}

bool Transport::sendCommand(int dataLength, bool waitSettle)
{
    processPendingEvents();

    DeviceEntry entry;
    if (!sendFrame(dataLength, entry))
        return endTransfer(false);
    if (waitSettle)
        settleDelay();
    if (dataLength == 0)
        return endTransfer(true);

    // Example: a 64-byte block with report length 32 goes out as two writes, at offsets 0 and 32.
    // Each write is reportLength + 1 bytes, and byte 0 is zero.
    const int chunk = std::min(dataLength, entry.reportLength);
    std::vector<uint8_t> report(size_t(entry.reportLength) + 1, 0);
    for (int offset = 0; offset < dataLength; offset += chunk) {
        report[0] = 0;
        // The last report carries whatever follows the block in dataBlock, never beyond it.
        const int n = std::min(chunk, int(sizeof dataBlock) - offset);
        std::memcpy(report.data() + 1, dataBlock + offset, size_t(n));
        if (!openCommandInterface())
            return endTransfer(false);
        if (backend_.write(commandHandle_, report.data(), report.size()) < 0)
            return endTransfer(exchangeFailed("output report"));
        pause(kReportPauseMs);
    }
    if (waitSettle)
        settleDelay();
    return endTransfer(true);
}

bool Transport::sendCommandRead(int dataLength)
{
    DeviceEntry entry;
    if (!sendFrame(dataLength, entry) || !openCommandInterface())
        return endTransfer(false);
    if (backend_.getFeatureReport(commandHandle_, answerFrame, sizeof answerFrame) < 0)
        return endTransfer(exchangeFailed("feature read"));

    // A frame-only query unscrambles the answer after the handle has been closed and the token
    // handed back.
    if (dataLength == 0) {
        endTransfer(true);
        if (entry.isEncode)
            unscrambleFrame(answerFrame + 1, secrecyBuffer);
        return true;
    }

    const int chunk = std::min(dataLength, entry.reportLength);
    std::vector<uint8_t> report(size_t(entry.reportLength) + 1);
    for (int offset = 0; offset < dataLength; offset += chunk) {
        std::fill(report.begin(), report.end(), 0);
        if (!openCommandInterface())
            return endTransfer(false);
        // Bounded: a device that never delivers must not stop the GUI thread.
        const int got =
            backend_.readTimeout(commandHandle_, report.data(), report.size(), kBlockReadTimeoutMs);
        if (got <= 0) {
            exchangeFailed("block read");
            // nothingCame tells a read that timed out (0) apart from one that failed (negative);
            // exchangeFailed has already set the kind to Exchange.
            failure_.nothingCame = got == 0;
            return endTransfer(false);
        }
        const int n = std::min(chunk, int(sizeof dataBlock) - offset);
        // Incoming bytes are copied from report[0], whereas writes put the data after a leading
        // zero byte.
        std::memcpy(dataBlock + offset, report.data(), size_t(n));
    }
    return endTransfer(true);
}

// ---- Command pattern ----------------------------------------------------------------------------

void Transport::buildFrame(const Row& row, const uint8_t* args, int argCount)
{
    commandFrame[0] = 0;
    commandFrame[1] = row.id;
    for (int i = 0; i < 6; ++i) {
        // Each parameter is either a constant byte or, when isArg says so, an index into args. An
        // index at or past argCount gives 0.
        const uint16_t p = row.params[size_t(i)];
        const int k = argIndex(p);
        commandFrame[2 + i] = isArg(p) ? (k < argCount ? args[k] : 0) : uint8_t(p);
    }
    // The checksum covers bytes 1 to 7 (the command id and the six parameters) and is stored in
    // byte 8.
    commandFrame[8] = commandChecksum(commandFrame + 1);
}

bool Transport::send(const Row& row, std::initializer_list<uint8_t> args, const uint8_t* block,
                     int blockLength, int repeats)
{
    // A refused command takes no token and opens no scope, so commandEnded_ is not called for it.
    if (refused(row)) {
        noteOutcome(CommandOutcome::Kind::NotStarted);
        return false;
    }
    const CommandScope scope(*this);
    if (!waitLinkFree()) {
        qDebug("%s", row.failure);
        noteOutcome(CommandOutcome::Kind::NotStarted);
        return false;
    }
    const int length = blockLength < 0 ? row.dataLength : blockLength;
    std::vector<uint8_t> a(args);
    // repeats matters only for perStage rows; every other row goes out once.
    if (!row.perStage)
        repeats = 1;
    bool ok = true;
    for (int k = 1; k <= repeats; ++k) {
        // A row sent per on-board profile carries the profile k in b1.
        if (row.perStage)
            a.insert(a.begin(), uint8_t(k));
        buildFrame(row, a.data(), int(a.size()));
        if (row.perStage)
            a.erase(a.begin());
        if (length > 0) {
            // The block area is zeroed first, so a command without a block sends zeros.
            std::memset(dataBlock, 0, size_t(length));
            if (block)
                std::memcpy(dataBlock, block, size_t(length));
        }
        // Each repetition gives the token back; the next one goes out without taking it again.
        if (!sendCommand(length, row.settle)) {
            // A failed repetition does not stop the later ones, and ok stays false once any of
            // them fails.
            noteTransferFailed();
            ok = false;
        }
    }
    // A command that did not go through leaves the mouse nothing to digest; after a mouse that went
    // away, the rest of a sequence fails without waiting for it.
    if (row.pauseAfter && ok)
        pause(kAfterPauseMs);
    return ok;
}

bool Transport::query(const Row& row, std::initializer_list<uint8_t*> values, uint8_t* block)
{
    if (refused(row)) {
        noteOutcome(CommandOutcome::Kind::NotStarted);
        return false;
    }
    const CommandScope scope(*this);
    if (!waitLinkFree()) {
        qDebug("%s", row.failure);
        noteOutcome(CommandOutcome::Kind::NotStarted);
        return false;
    }
    uint8_t args[6] = {};
    int n = 0;
    for (uint8_t* v : values)
        args[n++] = *v;
    buildFrame(row, args, n);

    // The answer frame is pre-filled according to row.answer: all zeros, the arguments from byte
    // 2, or the arguments plus the command id in byte 1. A failed exchange therefore hands back
    // these bytes.
    std::memset(answerFrame, 0, sizeof answerFrame);
    if (row.answer == Answer::IdAndArgs)
        answerFrame[1] = row.id;
    if (row.answer != Answer::Zero)
        std::memcpy(answerFrame + 2, args, size_t(std::min(n, 7)));
    if (block)
        std::memcpy(dataBlock, block, size_t(row.dataLength));

    // Without a block, only the feature answer is read; with one, row.dataLength bytes follow
    // through block reads.
    const bool ok = sendCommandRead(block ? row.dataLength : 0);
    if (!ok)
        noteTransferFailed();
    // Only a frame answer is unscrambled and used; the values are returned all the same.
    else if (!block && answerFrame[8] != commandChecksum(answerFrame + 1))
        noteOutcome(CommandOutcome::Kind::BadChecksum);

    // Pre-filled values survive a failed exchange.
    if (block) {
        std::memcpy(block, dataBlock, size_t(row.dataLength));
    } else {
        int i = 0;
        // Values are written back from answer byte 2 onward, one per pointer in the order given,
        // even when the exchange failed.
        for (uint8_t* v : values)
            *v = answerFrame[2 + i++];
    }
    return ok;
}
