/*
 * Emulates a mouse firmware behind two HID interfaces: a command interface that takes 9-byte
 * feature reports and output reports, and a report interface that carries queued input reports. A
 * feature report may be deciphered, is checksum-checked and is looked up in its family's command
 * table. A set command either writes Memory at once or opens a PendingBlock that later output
 * reports fill. A read command leaves an answer that the next feature read fetches, possibly
 * enciphered, and 8CH also queues a profile block as input reports. Impl state is used under its
 * mutex, `changed` wakes waiting readers, and the generation from open is passed back to alive on
 * every call.
 */
#include "virtualmouse_p.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>

using emu::Frame;
using Memory = VirtualMouse::Memory;
using Fault = VirtualMouse::Fault;

namespace emu {

namespace {

constexpr Frame kTable = {'Q', 'm', 'P', 'z', 'k', 'V', 'u', 'd'};

// Exchanges the high and low four bits, e.g. 0x3A becomes 0xA3; the cast drops the bits shifted
// above bit 7.
uint8_t swapNibbles(uint8_t x)
{
    return uint8_t((x << 4) | (x >> 4));
}

// p[0] is the most significant byte.
uint64_t pack(const Frame& p)
{
    // Folds the frame into one big-endian 64-bit word so the whole frame can be rotated at once;
    // {0x01, 0, …, 0} packs to 0x0100000000000000.
    uint64_t v = 0;
    for (uint8_t b : p)
        v = (v << 8) | b;
    return v;
}

// Inverse of pack: fills from p[7] downward with the low byte at each step, so unpack(pack(p))
// gives p back.
Frame unpack(uint64_t v)
{
    Frame p{};
    for (int i = 7; i >= 0; --i) {
        p[size_t(i)] = uint8_t(v & 0xff);
        v >>= 8;
    }
    return p;
}

// Swaps positions 0↔5, 1↔4, 2↔7 and 3↔6, four disjoint pairs, so applying it twice restores the
// frame; decipher relies on that.
void exchange(Frame& p)
{
    std::swap(p[0], p[5]);
    std::swap(p[1], p[4]);
    std::swap(p[2], p[7]);
    std::swap(p[3], p[6]);
}

// XORs bytes 1 … 6 with the same positions of secret, while bytes 0 and 7 pass through; a second
// call with the same secret undoes the first.
void mix(Frame& p, const Frame& secret)
{
    for (size_t i = 1; i <= 6; ++i)
        p[i] ^= secret[i];
}

} // namespace

// Exchange, secret XOR, a 3-bit left rotation of the whole 64-bit frame (the top three bits of
// byte 0 wrap into the bottom of byte 7), then an addition mod 256 of the nibble-swapped kTable
// byte at each position.
Frame encipher(Frame p, const Frame& secret)
{
    exchange(p);
    mix(p, secret);
    p = unpack(std::rotl(pack(p), 3));
    for (size_t i = 0; i < 8; ++i)
        p[i] = uint8_t(p[i] + swapNibbles(uint8_t(kTable[i])));
    return p;
}

// Runs encipher's steps backwards: subtracts the same per-position bytes (wrapping mod 256),
// rotates right by 3, then repeats mix and exchange, which are self-inverse, so
// decipher(encipher(p, s), s) == p.
Frame decipher(Frame p, const Frame& secret)
{
    for (size_t i = 0; i < 8; ++i)
        p[i] = uint8_t(p[i] - swapNibbles(uint8_t(kTable[i])));
    p = unpack(std::rotr(pack(p), 3));
    mix(p, secret);
    exchange(p);
    return p;
}

// Complement of the low byte of the sum of b[0] … b[6]; b[7] is left out because it carries the
// checksum. Example: 0x01, 0x02 and five zeros sum to 0x03, giving 0xFC.
uint8_t checksum(const Frame& b)
{
    unsigned sum = 0;
    for (size_t i = 0; i < 7; ++i)
        sum += b[i];
    return uint8_t(~sum);
}

} // namespace emu

namespace {

// At least two lowercase hex digits, zero-padded, e.g. 10 becomes "0a".
QString hex2(unsigned v)
{
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0'));
}

// Copies the eight frame bytes into a QByteArray for hex traces in error texts.
QByteArray frameBytes(const Frame& f)
{
    return QByteArray(reinterpret_cast<const char*>(f.data()), 8);
}

// The firmware's command set, one row per command id it knows.
constexpr int kLengthFromB2 = -1;

// One table row. Every row in both tables sets exactly one of apply and answer; runCommand takes
// apply when present and otherwise calls answer without a check.
struct Command {
    // Matched against b[0] by findCommand.
    uint8_t id;
    // Bytes of the data block that follows from the host: 0 none, or kLengthFromB2.
    int block = 0;
    // Why the firmware refuses these parameters, or empty.
    QString (*refuse)(const Frame& b) = nullptr;
    // Set commands: what the command (with its block) writes.
    void (*apply)(Memory& m, const Frame& b, const QByteArray& block) = nullptr;
    // Read commands: the plain answer a0 … a6 (a7, the checksum, is added afterwards).
    Frame (*answer)(const Memory& m, const Frame& b) = nullptr;
    // 8CH: the answer is followed by this 128-byte block as input reports.
    bool sendsProfileBlock = false;
};

// Empty means accepted; otherwise a reason giving the received b[2] and the fixed length the
// command needs, both in hex.
QString lengthByte(const Frame& b, uint8_t expected)
{
    if (b[2] == expected)
        return {};
    return QStringLiteral("length byte %1, expected %2").arg(hex2(b[2]), hex2(expected));
}

// Accepting only 1 … 4 keeps b[1] inside the five-element per-profile arrays whose index 0 is
// unused.
QString profileIndex(const Frame& b) // 560 03H / 04H / 84H: b1 names one of four profiles
{
    if (b[1] >= 1 && b[1] <= 4)
        return {};
    return QStringLiteral("profile %1").arg(b[1]);
}

// Keeps b[1] inside the five profileBlocks; a uint8_t cannot be negative, so no lower bound is
// needed.
QString blockNumber(const Frame& b) // 560 0CH / 8CH: blocks 0 … 4
{
    if (b[1] <= 4)
        return {};
    return QStringLiteral("block number %1").arg(b[1]);
}

// a0 is 0 and b1 … b4 come back unchanged; the remaining bytes are zero until runCommand puts the
// checksum in a7.
Frame echo(const Memory&, const Frame& b)
{
    return {0x00, b[1], b[2], b[3], b[4]};
}

// Plain set rows copy frame bytes straight into Memory. Block rows 10H … 13H only validate the
// frame here, and their apply runs once writeOutput has collected the whole block, keyed by b[1].
const Command kCommands553[] = {
    {.id = 0x00, .answer = echo},
    {.id = 0x01,
     .apply = [](Memory& m, const Frame& b, const QByteArray&) { m.reportRate = b[1]; }},
    {.id = 0x02,
     .apply = [](Memory& m, const Frame& b, const QByteArray&) { m.currentKeyMatrix = b[1]; }},
    {.id = 0x03,
     .apply =
         [](Memory& m, const Frame& b, const QByteArray&) {
             // Stored as b1 … b4; 83H answers them back in the same order.
             m.options = {b[1], b[2], b[3], b[4]};
         }},
    {.id = 0x04,
     .apply =
         [](Memory& m, const Frame& b, const QByteArray&) {
             // Takes b2 … b5 and skips b1.
             m.gunData = {b[2], b[3], b[4], b[5]};
         }},
    {.id = 0x0B,
     .apply = [](Memory& m, const Frame& b, const QByteArray&) { m.currentDpi = b[1]; }},
    {.id = 0x0D,
     .apply =
         [](Memory& m, const Frame& b, const QByteArray&) {
             m.ledEffect = {b[1], b[2], b[3]};
         }},
    {.id = 0x10,
     .block = kLengthFromB2,
     .refuse =
         [](const Frame& b) {
             // Only 4- or 24-byte colour blocks pass, and the accepted b[2] then also sets the
             // block length through kLengthFromB2.
             return b[2] == 4 || b[2] == 24 ? QString()
                                            : QStringLiteral("colour block of %1 bytes").arg(b[2]);
         },
     .apply = [](Memory& m, const Frame& b, const QByteArray& d) { m.ledColors[b[1]] = d; }},
    {.id = 0x11,
     .block = 8,
     .refuse = [](const Frame& b) { return lengthByte(b, 0x08); },
     .apply = [](Memory& m, const Frame& b, const QByteArray& d) { m.dpiSets[b[1]] = d; }},
    {.id = 0x12,
     .block = 64,
     .refuse = [](const Frame& b) { return lengthByte(b, 0x40); },
     .apply = [](Memory& m, const Frame& b, const QByteArray& d) { m.keyMatrices[b[1]] = d; }},
    {.id = 0x13,
     .block = 128,
     .refuse = [](const Frame& b) { return lengthByte(b, 0x80); },
     .apply = [](Memory& m, const Frame& b, const QByteArray& d) { m.macros[b[1]] = d; }},
    {.id = 0x83,
     .answer = [](const Memory& m, const Frame&) -> Frame {
         return {0x83, m.options[0], m.options[1], m.options[2], m.options[3]};
     }},
    {.id = 0x8B,
     .answer = [](const Memory& m, const Frame&) -> Frame {
         return {0x8B, m.currentDpi};
     }},
};

// Per-profile rows refuse a profile outside 1 … 4 before it indexes the arrays, and 0CH / 8CH
// refuse block numbers above 4.
const Command kCommands560[] = {
    {.id = 0x00, .answer = echo},
    {.id = 0x01,
     .apply =
         [](Memory& m, const Frame& b, const QByteArray&) {
             m.options560 = {b[1], b[2]};
         }},
    {.id = 0x02,
     .apply = [](Memory& m, const Frame& b, const QByteArray&) { m.currentProfile = b[1]; }},
    {.id = 0x03,
     .refuse = profileIndex,
     .apply = [](Memory& m, const Frame& b, const QByteArray&) { m.reportRates[b[1]] = b[2]; }},
    {.id = 0x04,
     .refuse = profileIndex,
     .apply = [](Memory& m, const Frame& b, const QByteArray&) { m.currentDpis[b[1]] = b[2]; }},
    {.id = 0x0C,
     .block = 128,
     .refuse =
         [](const Frame& b) {
             // The block number is checked first, so a frame with both a bad number and a bad
             // length reports only the number.
             const QString why = blockNumber(b);
             return why.isEmpty() ? lengthByte(b, 0x80) : why;
         },
     .apply = [](Memory& m, const Frame& b, const QByteArray& d) { m.profileBlocks[b[1]] = d; }},
    {.id = 0x0D,
     .block = 128,
     .refuse = [](const Frame& b) { return lengthByte(b, 0x80); },
     .apply = [](Memory& m, const Frame& b, const QByteArray& d) { m.keyMatrices[b[1]] = d; }},
    {.id = 0x0F,
     .block = 128,
     .refuse = [](const Frame& b) { return lengthByte(b, 0x80); },
     .apply = [](Memory& m, const Frame& b, const QByteArray& d) { m.macros[b[1]] = d; }},
    {.id = 0x81,
     .answer = [](const Memory& m, const Frame&) -> Frame {
         return {0x81, m.options560[0], m.options560[1]};
     }},
    {.id = 0x82,
     .answer = [](const Memory& m, const Frame&) -> Frame {
         return {0x82, m.currentProfile};
     }},
    {.id = 0x84,
     .refuse = profileIndex,
     .answer = [](const Memory& m, const Frame& b) -> Frame {
         // b[1] is already within 1 … 4, because runCommand returns on a refusal before it calls
         // answer.
         return {0x84, b[1], m.currentDpis[b[1]]};
     }},
    {.id = 0x8C,
     .refuse = blockNumber,
     .answer = [](const Memory&, const Frame& b) -> Frame {
         // The answer only echoes the block number; the 128 bytes follow as input reports because
         // sendsProfileBlock is set.
         return {0x8C, b[1]};
     },
     .sendsProfileBlock = true},
};

// Linear search of the family's table, where the first matching id wins and nullptr means the id
// is unknown. The generic lambda accepts either array, so the two tables may differ in length.
const Command* findCommand(VirtualMouse::Family family, uint8_t id)
{
    const auto find = [id](const auto& table) -> const Command* {
        for (const Command& c : table) {
            if (c.id == id)
                return &c;
        }
        return nullptr;
    };
    return family == VirtualMouse::Family::F560 ? find(kCommands560) : find(kCommands553);
}

// queueReport drops the oldest report once this many wait, so a listener that stops reading cannot
// make the queue grow without bound.
constexpr size_t kMaxQueuedReports = 64; // like the kernel's hidraw buffer

} // namespace

// Copies at most six code bytes into secret[1 … 6], the positions mix uses; a longer code is cut
// off at six bytes.
VirtualMouse::Impl::Impl(const Config& c) : config(c), memory(factoryMemory(c.family))
{
    for (qsizetype i = 0; i < 6 && i < c.sCode.size(); ++i)
        secret[size_t(i) + 1] = uint8_t(c.sCode.at(i));
}

// The trace pointer is read atomically; with no trace attached nothing is recorded.
void VirtualMouse::Impl::record(WireTrace::Kind kind, const QByteArray& bytes, const QString& text,
                                int ms)
{
    if (WireTrace* t = trace.load())
        t->record(WireTrace::Entry{kind, bytes, ms, text});
}

// The generation is handed out even when the open fails. An unplugged mouse reports ENODEV before
// any refusal reason is considered.
bool VirtualMouse::Impl::open(quint64* gen, QString* why)
{
    std::unique_lock lock(mutex);
    *gen = generation;
    if (!plugged)
        *why = qt_error_string(ENODEV);
    else if (!openRefusal.isEmpty())
        *why = openRefusal;
    else
        return true;
    return false;
}

bool VirtualMouse::Impl::isPlugged() const
{
    std::unique_lock lock(mutex);
    return plugged;
}

// Caller holds the mutex. A second unplug returns early, so generation rises only once per unplug.
// Zeroing the countdowns cancels a pending self-unplug or hang, and notify_all wakes blocked
// readers and waitForInput so they see the device gone.
void VirtualMouse::Impl::unplugLocked()
{
    if (!plugged)
        return;
    plugged = false;
    ++generation;
    unplugAfter = 0;
    muteAtFrame = 0;
    // Power is gone: whatever was under way is lost, the stored memory stays.
    block.reset();
    answer.reset();
    input.clear();
    reports.clear();
    note(QStringLiteral("unplugged"));
    changed.notify_all();
}

// Caller holds the mutex; notify_all wakes a reader blocked on the report interface.
void VirtualMouse::Impl::queueReport(const QByteArray& report)
{
    if (reports.size() >= kMaxQueuedReports)
        reports.pop_front();
    reports.push_back(report);
    changed.notify_all();
}

int VirtualMouse::Impl::sendFeature(quint64 gen, bool command, const uint8_t* data, size_t length)
{
    std::unique_lock lock(mutex);
    if (!alive(gen)) {
        note(QStringLiteral("feature report failed: no device"));
        return -1;
    }
    // Only command-interface frames count. The frame that brings the count to zero is itself
    // dropped: with muteAtFrame 2, the first frame runs, and the second sets mute and fails.
    if (muteAtFrame > 0 && command && --muteAtFrame == 0) {
        mute = true;
        // Whatever was under way stays unfinished.
        block.reset();
        answer.reset();
        input.clear();
    }
    if (mute) {
        note(QStringLiteral("feature report not answered: ") +
             WireTrace::hex(emu::bytes(data, length)));
        return -1;
    }
    if (fault == Fault::RefuseFeature) {
        note(QStringLiteral("feature report refused: ") + WireTrace::hex(emu::bytes(data, length)));
        return -1;
    }
    record(WireTrace::FeatureOut, emu::bytes(data, length));
    if (!command) {
        error(QStringLiteral("feature report on the report interface"));
        return -1;
    }
    if (length != 9) {
        error(QStringLiteral("feature report of %1 bytes").arg(length));
        return -1;
    }
    if (data[0] != 0) {
        error(QStringLiteral("feature report with report id %1").arg(hex2(data[0])));
        return -1;
    }
    // A new frame abandons any unfinished block, unread block reports and unfetched answer, each
    // logged, so one command's leftovers never reach the next.
    if (block) {
        error(QStringLiteral("block of command %1 incomplete: %2 of %3 bytes, dropped")
                  .arg(hex2(block->frame[0]))
                  .arg(block->data.size())
                  .arg(block->length));
        block.reset();
    }
    if (!input.empty()) {
        error(QStringLiteral("%1 input reports left unread").arg(input.size()));
        input.clear();
    }
    if (answer) {
        note(QStringLiteral("answer of command %1 not fetched").arg(hex2((*answer)[0])));
        answer.reset();
    }

    // Skips the report id in data[0] and takes the eight frame bytes.
    Frame b;
    std::memcpy(b.data(), data + 1, 8);
    if (config.isEncode)
        b = emu::decipher(b, secret);
    if (b[7] != emu::checksum(b)) {
        error(QStringLiteral("bad checksum ") + WireTrace::hex(frameBytes(b)));
        // The write itself still succeeds; only the command is dropped.
        return 9;
    }
    runCommand(b);
    return 9;
}

// Caller holds the mutex. For the kLengthFromB2 row the length is b[2], e.g. 10H with b[2] 24
// expects 24 bytes in chunks of min(24, reportLength).
void VirtualMouse::Impl::runCommand(const Frame& b)
{
    const Command* c = findCommand(config.family, b[0]);
    if (!c) {
        error(QStringLiteral("unknown command ") + WireTrace::hex(frameBytes(b)));
        return;
    }
    const QString why = c->refuse ? c->refuse(b) : QString();
    const int length = c->block == kLengthFromB2 ? int(b[2]) : c->block;
    if (!why.isEmpty()) {
        error(QStringLiteral("command %1 refused: %2").arg(hex2(b[0]), why));
        // Take the block in anyway so that its reports are not mistaken for strays.
        if (c->block > 0)
            block = PendingBlock{b, length, std::min(length, config.reportLength), {}, false};
        return;
    }
    if (c->apply) {
        if (length > 0)
            block = PendingBlock{b, length, std::min(length, config.reportLength), {}, true};
        else
            c->apply(memory, b, {});
        return;
    }

    // Read path: the checksum is computed over the real answer, and GarbageAnswers then overwrites
    // all eight bytes, a7 included.
    Frame a = c->answer(memory, b);
    a[7] = emu::checksum(a);
    if (fault == Fault::GarbageAnswers) {
        for (uint8_t& x : a)
            x = uint8_t(rng.generate());
    }
    answer = a;
    // Under SilentBlocks the answer stays, but no block reports are queued, so the host's block
    // reads time out.
    if (!c->sendsProfileBlock || fault == Fault::SilentBlocks)
        return;
    // An unwritten block reads as 128 zero bytes; resize pads a shorter stored block with zeros
    // and cuts a longer one.
    QByteArray data = memory.profileBlocks[b[1]];
    data.resize(128, '\0');
    if (fault == Fault::GarbageAnswers) {
        for (char& x : data)
            x = char(rng.generate());
    }
    // Each report carries one chunk, zero-padded to reportLength. With reportLength 48 the offsets
    // are 0, 48 and 96, copying 48, 48 and 32 bytes.
    const int chunk = std::min(128, config.reportLength);
    for (int offset = 0; offset < 128; offset += chunk) {
        QByteArray report(config.reportLength, '\0');
        std::memcpy(report.data(), data.constData() + offset,
                    size_t(std::min(chunk, 128 - offset)));
        input.push_back(report);
    }
    changed.notify_all();
}

int VirtualMouse::Impl::getFeature(quint64 gen, bool command, uint8_t* data, size_t length)
{
    std::unique_lock lock(mutex);
    if (!alive(gen)) {
        note(QStringLiteral("feature read failed: no device"));
        return -1;
    }
    if (mute) {
        note(QStringLiteral("feature read not answered"));
        return -1;
    }
    if (fault == Fault::RefuseGetFeature) {
        note(QStringLiteral("feature read refused"));
        return -1;
    }
    if (!command) {
        error(QStringLiteral("feature read on the report interface"));
        return -1;
    }
    // Any buffer of at least 9 bytes is accepted, but exactly 9 are filled and returned.
    if (length < 9) {
        error(QStringLiteral("feature read of %1 bytes").arg(length));
        return -1;
    }
    if (data[0] != 0) {
        error(QStringLiteral("feature read with report id %1").arg(hex2(data[0])));
        return -1;
    }
    if (block) {
        error(QStringLiteral("feature read during the block of command %1")
                  .arg(hex2(block->frame[0])));
        return -1;
    }
    if (!answer) {
        error(QStringLiteral("feature read without a read command"));
        return -1;
    }
    // The answer is consumed: a second feature read without a new read command is an error.
    Frame a = *answer;
    answer.reset();
    changed.notify_all(); // a block waits for its answer to be fetched (waitForInput)
    // Under GarbageAnswers the random bytes reach the host unciphered.
    if (config.isEncode && fault != Fault::GarbageAnswers)
        a = emu::encipher(a, secret);
    data[0] = 0;
    std::memcpy(data + 1, a.data(), 8);
    record(WireTrace::FeatureIn, emu::bytes(data, 9));
    return 9;
}

int VirtualMouse::Impl::writeOutput(quint64 gen, bool command, const uint8_t* data, size_t length)
{
    std::unique_lock lock(mutex);
    if (!alive(gen)) {
        note(QStringLiteral("output report failed: no device"));
        return -1;
    }
    if (mute) {
        note(QStringLiteral("output report not answered: ") +
             WireTrace::hex(emu::bytes(data, length)));
        return -1;
    }
    if (fault == Fault::RefuseWrite) {
        note(QStringLiteral("output report refused: ") + WireTrace::hex(emu::bytes(data, length)));
        return -1;
    }
    record(WireTrace::Output, emu::bytes(data, length));
    if (!command) {
        error(QStringLiteral("output report on the report interface"));
        return -1;
    }
    // Exactly reportLength + 1 bytes with report id 0 are accepted; a malformed report also drops
    // any pending block.
    const size_t expected = size_t(config.reportLength) + 1;
    if (length != expected || data[0] != 0) {
        error(
            length != expected
                ? QStringLiteral("output report of %1 bytes, expected %2").arg(length).arg(expected)
                : QStringLiteral("output report with report id %1").arg(hex2(data[0])));
        if (block) {
            error(QStringLiteral("block of command %1 dropped").arg(hex2(block->frame[0])));
            block.reset();
        }
        return -1;
    }
    if (!block) {
        error(QStringLiteral("output report with no data block pending"));
    } else {
        // Each report contributes at most chunk bytes and never more than remain. An 8-byte 11H
        // block with reportLength 32 completes on its first report, while a 128-byte block needs
        // four.
        const int take = std::min(block->chunk, block->length - int(block->data.size()));
        block->data.append(reinterpret_cast<const char*>(data + 1), take);
        if (block->data.size() == block->length) {
            const PendingBlock done = *block;
            block.reset();
            // apply is looked up again by the frame's id; a refused block, marked false, is just
            // dropped.
            if (done.apply)
                findCommand(config.family, done.frame[0])->apply(memory, done.frame, done.data);
        }
    }
    // Every well-formed output report counts, even one that arrived with no block pending.
    if (unplugAfter > 0 && --unplugAfter == 0)
        unplugLocked();
    // Reports the full length written, not the bytes taken into the block.
    return int(length);
}

int VirtualMouse::Impl::readInput(quint64 gen, bool command, uint8_t* data, size_t length, int ms,
                                  bool realTime)
{
    std::unique_lock lock(mutex);
    if (!alive(gen)) {
        note(QStringLiteral("read failed: no device"));
        return -1;
    }
    std::deque<QByteArray>& queue = command ? input : reports;
    if (queue.empty()) {
        // Without realTime, a blocking read (ms < 0) on an empty queue is an error on either
        // interface, since nothing could ever arrive.
        if (ms < 0 && !realTime) {
            error(QStringLiteral("blocking read with nothing to deliver"));
            return -1;
        }
        // The command side waits only in realTime; the report side waits up to ms either way.
        // blockedReaders counts the wait so tests can see it.
        if (ms != 0 && (realTime || !command)) {
            const auto ready = [&] { return !queue.empty() || !alive(gen); };
            ++blockedReaders;
            if (ms < 0)
                changed.wait(lock, ready);
            else
                changed.wait_for(lock, std::chrono::milliseconds(ms), ready);
            --blockedReaders;
        }
        // Checked before the queue, so an unplug during the wait ends the read with -1 even if
        // reports were queued.
        if (!alive(gen)) {
            note(QStringLiteral("read ended: no device"));
            return -1;
        }
        if (queue.empty()) {
            // The listener's idle time-outs would flood the trace; only the command side's count.
            if (command)
                record(WireTrace::Timeout, {}, {}, ms);
            return 0;
        }
    }
    QByteArray report = queue.front();
    queue.pop_front();
    if (fault == Fault::ShortReports)
        report.truncate(std::max<qsizetype>(1, report.size() / 2));
    // A buffer shorter than the report loses the tail, and the trace records only what was copied.
    const size_t n = std::min(size_t(report.size()), length);
    std::memcpy(data, report.constData(), n);
    record(command ? WireTrace::Input : WireTrace::Report, report.left(qsizetype(n)));
    return int(n);
}

// Impl keeps its own copy of the configuration, and config_ serves config() and tableEntry().
VirtualMouse::VirtualMouse(Config config)
    : d(std::make_shared<Impl>(config)), config_(std::move(config))
{}

// Returns a copy taken under the mutex, so the caller reads it without racing device calls.
VirtualMouse::Memory VirtualMouse::memory() const
{
    std::unique_lock lock(d->mutex);
    return d->memory;
}

void VirtualMouse::setMemory(const Memory& memory)
{
    std::unique_lock lock(d->mutex);
    d->memory = memory;
}

void VirtualMouse::unplug()
{
    std::unique_lock lock(d->mutex);
    d->unplugLocked();
}

// Clears mute, ending a hang from stopAnsweringAtFrame; the queues and muteAtFrame were already
// emptied at unplug.
void VirtualMouse::plug()
{
    std::unique_lock lock(d->mutex);
    if (d->plugged)
        return;
    d->plugged = true;
    d->mute = false; // powered up afresh
    d->note(QStringLiteral("plugged"));
}

bool VirtualMouse::plugged() const
{
    return d->isPlugged();
}

void VirtualMouse::refuseOpen(const QString& reason)
{
    std::unique_lock lock(d->mutex);
    d->openRefusal = reason;
}

void VirtualMouse::unplugAfterOutputReports(int n)
{
    std::unique_lock lock(d->mutex);
    // A negative n becomes 0, which disables the countdown, because writeOutput counts only while
    // it is positive.
    d->unplugAfter = std::max(0, n);
}

void VirtualMouse::stopAnsweringAtFrame(int n)
{
    std::unique_lock lock(d->mutex);
    // Clearing mute here lets a call with 0 revive a hung mouse; with n 3, the third command frame
    // from now on hangs it.
    d->muteAtFrame = std::max(0, n);
    d->mute = false;
}

void VirtualMouse::setFault(Fault fault)
{
    std::unique_lock lock(d->mutex);
    d->fault = fault;
}

void VirtualMouse::pressDpiButton(int stage)
{
    std::unique_lock lock(d->mutex);
    if (!d->plugged) {
        d->note(QStringLiteral("dpi button %1 pressed while unplugged").arg(stage));
        return;
    }
    // The stage is cut to a byte, so 257 becomes 1.
    const auto v = uint8_t(stage);
    bool reportsOn = false;
    if (config_.family == Family::F560) {
        // With the current profile outside 1 … 4, no DPI is stored, but the report below may still
        // be sent.
        if (d->memory.currentProfile >= 1 && d->memory.currentProfile <= 4)
            d->memory.currentDpis[d->memory.currentProfile] = v;
        reportsOn = d->memory.options560[0] & 0x08;
    } else {
        d->memory.currentDpi = v;
        reportsOn = d->memory.options[3] & 0x40;
    }
    d->note(reportsOn ? QStringLiteral("dpi button %1").arg(stage)
                      : QStringLiteral("dpi button %1, reports off").arg(stage));
    if (reportsOn)
        d->queueReport(QByteArray::fromRawData("\x06\x07\x00", 3) + char(v));
}

void VirtualMouse::sendReport(const QByteArray& report)
{
    std::unique_lock lock(d->mutex);
    if (!d->plugged) {
        d->note(QStringLiteral("report dropped while unplugged"));
        return;
    }
    d->queueReport(report);
}

int VirtualMouse::blockedReaders() const
{
    std::unique_lock lock(d->mutex);
    return d->blockedReaders;
}

bool VirtualMouse::waitForInput(bool command, int ms) const
{
    std::unique_lock lock(d->mutex);
    // Only checks readiness and takes nothing off the queue.
    const std::deque<QByteArray>& queue = command ? d->input : d->reports;
    // A block follows the answer of its read command: not before the host has fetched that.
    const auto ready = [&] { return !queue.empty() && !(command && d->answer); };
    d->changed.wait_for(lock, std::chrono::milliseconds(ms),
                        [&] { return ready() || !d->plugged; });
    // False both on time-out and on unplug.
    return d->plugged && ready();
}

namespace {

// The two assign overloads let copyIdentity move sCode between QByteArray and QString as Latin-1
// in either direction.
void assign(QString& to, const QByteArray& from)
{
    to = QString::fromLatin1(from);
}
void assign(QByteArray& to, const QString& from)
{
    to = from.toLatin1();
}

// What a device-table entry and the mouse's configuration share, either way round.
template<typename From, typename To> void copyIdentity(const From& from, To& to)
{
    to.vid = from.vid;
    to.pid = from.pid;
    to.usagePage = from.usagePage;
    to.usage = from.usage;
    to.usagePage2 = from.usagePage2;
    to.usage2 = from.usage2;
    to.reportLength = from.reportLength;
    to.isEncode = from.isEncode;
    // The only field whose type may differ between the two structs, so it goes through assign
    // rather than plain assignment.
    assign(to.sCode, from.sCode);
}

} // namespace

// Fixed type 1, with identity fields from the configuration; paths are left to whoever completes
// the table.
DeviceEntry VirtualMouse::tableEntry() const
{
    DeviceEntry e;
    e.type = 1;
    copyIdentity(config_, e);
    return e;
}

// copyIdentity fills the identity fields, and family and name come from the arguments.
VirtualMouse::Config VirtualMouse::Config::forEntry(const DeviceEntry& entry, Family family,
                                                    const QByteArray& name)
{
    Config c;
    copyIdentity(entry, c);
    c.family = family;
    c.name = name;
    return c;
}
