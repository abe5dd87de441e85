#pragma once

#include "deviceentry.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>

class HidBackend;
struct HidHandle;
class Sleeper;

namespace commandset {
struct Row;
}

// Why the last transfer failed, for whoever tells the user.
struct TransferFailure {
    enum class Kind {
        None,     // it went through (or never reached the device: no entry, link busy)
        Open,     // the command interface could not be opened
        Exchange, // a report was refused, or a block never came
    };
    Kind kind = Kind::None;
    QByteArray path;          // the command interface concerned
    QString reason;           // as the system put it
    bool nothingCame = false; // Exchange: a block read got nothing in time (no error)
};

// What became of the commands since Transport::clearOutcome(): the first one that did not go
// through, and how far it got. The device worker tells its callers from this.
struct CommandOutcome {
    enum class Kind {
        Done,
        NotStarted,  // nothing reached the wire: the program is ending, or the link stayed busy
        NoDevice,    // the current entry has no command interface (it went away, or never was)
        Open,        // the command interface would not open
        Exchange,    // a report was refused, or a block never came (failure.nothingCame)
        BadChecksum, // a frame answer came whose checksum (a7) does not match its bytes
    };
    Kind kind = Kind::Done;
    TransferFailure failure; // of the transfer concerned
};

// The command side of the device link: opens the command interface of the current device, frames
// and scrambles commands, carries data blocks in reports, waits the protocol's pauses and holds the
// busy token that keeps two commands off the wire at once. It owns the frames, the data block and
// the secrecy code. Every call runs on the thread that uses the link (the GUI thread, or the device
// worker's); only the table is shared.
//
// On the GUI thread, a transfer lets every handler run at two points: in every round of
// waitLinkFree and once at the start of sendCommand (processPendingEvents). Its other waits go
// through the sleeper, which on the GUI thread keeps the window painting; a command started from
// inside such a wait is dropped at once, as one that finds the link busy is after its rounds.
// Handlers that would start commands wait for the command to end instead (inCommand,
// onCommandEnded; see Hid_Thread::afterTransfer).
class Transport {
public:
    // A read of the data block that never comes is given up after this long (ms).
    static constexpr int kBlockReadTimeoutMs = 1000;

    // Borrowed, not owned; all three outlive the transport.
    Transport(HidBackend& backend, Sleeper& sleeper, LinkTable& table);
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    int currentDevice() const { return currentDevice_; }
    void setCurrentDevice(int index) { currentDevice_ = index; }
    bool linkFree() const { return linkFree_; }
    void setLinkFree(bool free) { linkFree_ = free; }

    // Takes the busy token; gives up after 255 rounds of 8 ms, processing events in between.
    bool waitLinkFree();
    // 128 ms, in two halves.
    void settleDelay();
    // The caller has filled commandFrame and the first dataLength bytes of dataBlock.
    bool sendCommand(int dataLength, bool waitSettle);
    // The caller has filled commandFrame and answerFrame; a block read lands in dataBlock.
    bool sendCommandRead(int dataLength);

    // The command pattern over a row: take the token, build the frame, copy the block, transfer.
    // A block of blockLength bytes (the row's length when negative) is copied into dataBlock first.
    // A row sent per on-board profile goes out `repeats` times with b1 = 1 … repeats, the token
    // taken once. A busy link logs the row's failure message and sends nothing. Returns whether
    // every transfer went through; the command slots drop it, outcome() keeps it.
    bool send(const commandset::Row& row, std::initializer_list<uint8_t> args,
              const uint8_t* block = nullptr, int blockLength = -1, int repeats = 1);
    // A read: values are the caller's in/out parameters, in order; a block read fills block.
    // Results come from the frames whether the exchange worked or not.
    bool query(const commandset::Row& row, std::initializer_list<uint8_t*> values,
               uint8_t* block = nullptr);

    // Takes the code of a device's table entry: six characters, or the buffer keeps what it held.
    void setSecrecyCode(const QString& sCode);

    const TransferFailure& lastFailure() const { return failure_; }
    // The first command since clearOutcome() that did not go through; Done when all did.
    const CommandOutcome& outcome() const { return outcome_; }
    void clearOutcome() { outcome_ = {}; }

    // True from the start of a command (send or query, its rounds for the token included) to its
    // end. handler runs each time the outermost command has ended.
    bool inCommand() const { return depth_ > 0; }
    void onCommandEnded(std::function<void()> handler) { commandEnded_ = std::move(handler); }
    // The program is ending: every later command is dropped silently, nothing reaches the wire.
    void shutDown() { shutDown_ = true; }
    bool isShutDown() const { return shutDown_; }

    // Frames and block of the current command, and the secrecy code (bytes 1 … 6; 0 and 7 stay 0)
    // that scrambles the frames of a device that asks for it.
    uint8_t commandFrame[9] = {}; // report id 0, then b0 … b7
    uint8_t answerFrame[9] = {};  // report id 0, then a0 … a7
    uint8_t dataBlock[512] = {};
    uint8_t secrecyBuffer[8] = {};

private:
    class CommandScope;
    static void processPendingEvents();
    // Every wait of a transfer, through the sleeper.
    void pause(int ms);
    // A command may not start: the program is ending, or a wait of another command is under way
    // (the command is then dropped with its failure message).
    bool refused(const commandset::Row& row) const;
    HidHandle* openCommandInterface();
    void closeCommandInterface();
    // Opens the command interface of currentDevice, scrambles the frame where the device asks for
    // it and sends it. False at the first step that fails.
    bool sendFrame(int dataLength, DeviceEntry& entry);
    // A report on the open interface was refused: keeps the reason.
    bool exchangeFailed(const char* what);
    // Every transfer ends here: the interface closed, the token free.
    bool endTransfer(bool ok);
    void buildFrame(const commandset::Row& row, const uint8_t* args, int argCount);
    // Keeps the first failure since clearOutcome().
    void noteOutcome(CommandOutcome::Kind kind);
    void noteTransferFailed();

    HidBackend& backend_;
    Sleeper& sleeper_;
    LinkTable& table_;
    int currentDevice_ = 1;
    HidHandle* commandHandle_ = nullptr;
    bool linkFree_ = true;
    TransferFailure failure_;
    CommandOutcome outcome_;
    int depth_ = 0;
    bool waiting_ = false;
    bool shutDown_ = false;
    std::function<void()> commandEnded_;
};
