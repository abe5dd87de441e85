#include "hid_thread.h"

#include "commandset.h"
#include "hidbackend.h"
#include "linkowner.h"
#include "logging.h"
#include "scramble.h"
#include "sleeper.h"
#include "tracinghidbackend.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>

using namespace commandset;

Hid_Thread::Hid_Thread(HidBackend* backend, Sleeper* sleeper, QObject* parent)
    : QThread(parent), ownBackend_(backend ? nullptr : createHidapiBackend()),
      ownSleeper_(sleeper ? nullptr : std::make_unique<ResponsiveSleeper>()),
      backend_(backend ? backend : ownBackend_.get()),
      sleeper_(sleeper ? sleeper : ownSleeper_.get()), transport_(wireLogged(), *sleeper_, table_),
      listener_(*backend_, table_)
{
    connect(&listener_, &ReportListener::dpiStageReported, this, [this](int stage) {
        afterTransfer([this, stage] {
            if (owner_)
                owner_->dpiStageReported(stage);
        });
    });
    connect(&listener_, &ReportListener::removed, this,
            [this](unsigned index) { afterTransfer([this, index] { onRemoved(index); }); });
    transport_.onCommandEnded([this] { commandEnded(); });
}

HidBackend& Hid_Thread::wireLogged()
{
    // A real mouse's wire, when asked for; the virtual mouse logs its own. Runs before the
    // transport and the listener are built, so that both use the logged backend and sleeper.
    if (ownBackend_ && lcWire().isDebugEnabled()) {
        wireLog_ = std::make_unique<WireLog>(*backend_, *sleeper_, [this](const QByteArray& path) {
            for (const DeviceEntry& e : table_.table())
                if (e.reportPath == path)
                    return true;
            return false;
        });
        backend_ = &wireLog_->backend();
        sleeper_ = &wireLog_->sleeper();
    }
    return *backend_;
}

Hid_Thread::~Hid_Thread()
{
    // The listener task uses the table and the backend; it ends within one read cycle.
    listener_.setListening(false);
    listener_.wait();
}

void Hid_Thread::setModel(Family family, bool isGun)
{
    family_ = family;
    isGun_ = isGun;
}

void Hid_Thread::rebuildDeviceTable(const QString& iniPath)
{
    DeviceTable table = readDeviceTable(iniPath);
    completeDeviceTable(table, *backend_);
    setDeviceTable(table);
}

// ---- What runs while a command is under way ----------------------------------------------------

void Hid_Thread::afterTransfer(std::function<void()> f)
{
    if (!transport_.inCommand() && deferred_.empty()) {
        f();
        return;
    }
    deferred_.push_back(std::move(f));
    if (!transport_.inCommand())
        commandEnded();
}

bool Hid_Thread::deferWhileBusy(std::function<void()> f)
{
    if (!transport_.inCommand())
        return false;
    afterTransfer(std::move(f));
    return true;
}

void Hid_Thread::shutDownAfterCommand(std::function<void()> f)
{
    transport_.shutDown();
    if (!transport_.inCommand()) {
        f();
        return;
    }
    atShutDown_ = std::move(f);
}

void Hid_Thread::commandEnded()
{
    if (atShutDown_)
        std::exchange(atShutDown_, {})();
    // From the event loop, not from inside the caller of the command that just ended.
    if (!deferred_.empty() && !deferredPosted_) {
        deferredPosted_ = true;
        QMetaObject::invokeMethod(this, &Hid_Thread::runDeferred, Qt::QueuedConnection);
    }
}

void Hid_Thread::runDeferred()
{
    deferredPosted_ = false;
    while (!deferred_.empty()) {
        if (transport_.inCommand())
            return; // the end of that command posts the rest again
        std::function<void()> f = std::move(deferred_.front());
        deferred_.erase(deferred_.begin());
        f();
    }
}

// ---- Device check -------------------------------------------------------------------------------

DeviceStatus Hid_Thread::findDevice(const QString& iniPath)
{
    using State = DeviceStatus::State;
    rebuildDeviceTable(iniPath);
    const DeviceTable table = deviceTable();
    DeviceStatus found;
    for (int j = 0; j < table.size(); ++j) {
        const QString path = QString::fromLatin1(table[j].commandPath);
        if (path.isEmpty())
            continue;
        if (chkDeviceIsEnCode(j)) {
            found = {State::Connected, j, path, {}};
            break;
        }
        // A mouse that cannot be opened says most about what is wrong; the first one is told. One
        // that went away since the enumeration is just not there.
        const TransferFailure failure = transport_.lastFailure();
        if (failure.kind == TransferFailure::Kind::Open) {
            if (found.state != State::NotOpenable && stillPresent(table[j]))
                found = {State::NotOpenable, j, path, failure.reason};
        } else if (found.state == State::NoMouse) {
            found = {State::NoAnswer, j, path, failure.reason};
        }
    }
    setStatus(found);
    return found;
}

bool Hid_Thread::stillPresent(const DeviceEntry& entry)
{
    const QList<HidInterfaceInfo> found = backend_->enumerate(entry.vid, entry.pid);
    return std::any_of(found.begin(), found.end(),
                       [&](const HidInterfaceInfo& i) { return i.path == entry.commandPath; });
}

void Hid_Thread::setStatus(const DeviceStatus& status)
{
    if (statusKnown_ && status == status_)
        return;
    statusKnown_ = true;
    status_ = status;
    // Once per change, not at every device check.
    switch (status.state) {
    case DeviceStatus::State::NotOpenable:
    case DeviceStatus::State::NoAnswer:
        qCWarning(lcLink).noquote() << describe(status);
        break;
    case DeviceStatus::State::NoMouse:
    case DeviceStatus::State::Connected:
        qCInfo(lcLink).noquote() << describe(status);
        break;
    case DeviceStatus::State::Removed:
        break; // "Device removed" says it
    }
    emit statusChanged(status_);
}

void Hid_Thread::onRemoved(unsigned index)
{
    if (status_.state == DeviceStatus::State::Connected && status_.entry == int(index))
        setStatus({DeviceStatus::State::Removed, status_.entry, status_.path, {}});
    if (owner_)
        owner_->deviceRemoved();
}

// ---- Checksum, scrambling, handshake ------------------------------------------------------------

uchar Hid_Thread::hidCS(uchar* cmd)
{
    return commandChecksum(cmd);
}

void Hid_Thread::USBDataEncryption(uchar* FIFOBuf, uchar* SecrecyCode)
{
    scrambleFrame(FIFOBuf, SecrecyCode);
}

void Hid_Thread::USBDataDecipher(uchar* FIFOBuf, uchar* SecrecyCode)
{
    unscrambleFrame(FIFOBuf, SecrecyCode);
}

bool Hid_Thread::chkDeviceIsEnCode(int index)
{
    setCurrentDevice(index);

    // Seeded from the time; the count keeps two handshakes in one second apart.
    std::minstd_rand random(static_cast<unsigned>(QDateTime::currentSecsSinceEpoch()) ^
                            (++handshakes_ * 2654435761u));
    uchar r[4];
    for (uchar& b : r)
        b = uchar(random() & 0xFF);

    DeviceEntry entry;
    if (table_.entry(index, entry))
        transport_.setSecrecyCode(entry.sCode);

    uchar echo[4] = {r[0], r[1], r[2], r[3]};
    hid553_00H_GetSecrecyCode(echo[0], echo[1], echo[2], echo[3]);
    return std::equal(echo, echo + 4, r);
}

// ---- Report listener ----------------------------------------------------------------------------

void Hid_Thread::startReportListener(unsigned int index)
{
    listener_.setListening(false);

    // Write back only what was actually read: a failed read would otherwise clear the mouse's
    // other option bits.
    const DpiReportOption& option = familyOps(family_).dpiReports;
    // Four bytes either way: the 560 rows use the first two.
    uchar b[4] = {};
    if (transport_.query(*option.read, {&b[0], &b[1], &b[2], &b[3]})) {
        b[option.byte] |= option.bit;
        transport_.send(*option.write, {b[0], b[1], b[2], b[3]});
    }
    listener_.start(index);
}

// ---- 553 family ---------------------------------------------------------------------------------

void Hid_Thread::hid553_00H_GetSecrecyCode(uchar& byte1, uchar& byte2, uchar& byte3, uchar& byte4)
{
    transport_.query(k553_00H_GetSecrecyCode, {&byte1, &byte2, &byte3, &byte4});
}

void Hid_Thread::hid553_01H_SetReportRate(uchar rate)
{
    transport_.send(k553_01H_SetReportRate, {rate});
}

void Hid_Thread::hid553_02H_SetCurrentKeyMatrix(uchar currentKeyMatrix)
{
    transport_.send(k553_02H_SetCurrentKeyMatrix, {currentKeyMatrix});
}

void Hid_Thread::hid553_03H_SetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4)
{
    transport_.send(k553_03H_SetKeyboardoption, {byte1, byte2, byte3, byte4});
}

void Hid_Thread::hid553_04H_SetGunData(uchar byte1, uchar byte2, uchar byte3, uchar byte4)
{
    transport_.send(k553_04H_SetGunData, {byte1, byte2, byte3, byte4});
}

void Hid_Thread::hid553_0BH_SetCurrentDPI(uchar stage)
{
    transport_.send(k553_0BH_SetCurrentDPI, {stage});
}

void Hid_Thread::hid553_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2)
{
    transport_.send(k553_0DH_SetRGBLedEffect, {effect, option1, option2});
}

void Hid_Thread::hid553_10H_SetLED8StageColor(uchar type, uchar* src24)
{
    const uchar n = type == 2 ? 4 : 24;
    transport_.send(k553_10H_SetLED8StageColor, {type, n}, src24, n);
}

void Hid_Thread::hid553_11H_SetDPISet(uchar dpiStage, uchar* src8)
{
    transport_.send(k553_11H_SetDPISet, {dpiStage}, src8);
}

void Hid_Thread::hid553_12H_SetKeyMatrix(uchar* src64, uchar indexAddOne)
{
    transport_.send(k553_12H_SetKeyMatrix, {indexAddOne}, src64);
}

void Hid_Thread::hid553_13H_SetMacroKey(uchar macroId, uchar* src128)
{
    transport_.send(k553_13H_SetMacroKey, {macroId}, src128);
}

void Hid_Thread::hid553_83H_GetKeyboardoption(uchar& byte1, uchar& byte2, uchar& byte3,
                                              uchar& byte4)
{
    transport_.query(k553_83H_GetKeyboardoption, {&byte1, &byte2, &byte3, &byte4});
}

void Hid_Thread::hid553_8BH_GetCurrentDPI(uchar& byte1)
{
    transport_.query(k553_8BH_GetCurrentDPI, {&byte1});
}

// ---- 560 family ---------------------------------------------------------------------------------

void Hid_Thread::hid560_01H_SetKeyboardoption(uchar byte1, uchar byte2)
{
    transport_.send(k560_01H_SetKeyboardoption, {byte1, byte2});
}

void Hid_Thread::hid560_02H_SetCurrentProfile(uchar profile)
{
    transport_.send(k560_02H_SetCurrentProfile, {profile});
}

void Hid_Thread::hid560_03H_SetReportRate(uchar rate)
{
    transport_.send(k560_03H_SetReportRate, {rate}, nullptr, -1, onBoardProfiles());
}

void Hid_Thread::hid560_04H_SetCurrentDPI(uchar stage)
{
    transport_.send(k560_04H_SetCurrentDPI, {stage}, nullptr, -1, onBoardProfiles());
}

void Hid_Thread::hid560_0CH_setProfile(uchar* src128, uchar profileData)
{
    transport_.send(k560_0CH_setProfile, {profileData}, src128);
}

void Hid_Thread::hid560_0DH_SetKeyMatrix(uchar* src64, uchar indexAddOne)
{
    // The matrix fills the first half of a 128-byte block.
    uchar block[128] = {};
    if (src64)
        std::memcpy(block, src64, 64);
    transport_.send(k560_0DH_SetKeyMatrix, {indexAddOne}, block);
}

void Hid_Thread::hid560_0FH_SetMacroKey(uchar macroId, uchar* src128)
{
    transport_.send(k560_0FH_SetMacroKey, {macroId}, src128);
}

void Hid_Thread::hid560_81H_GetKeyboardoption(uchar& byte1, uchar& byte2)
{
    transport_.query(k560_81H_GetKeyboardoption, {&byte1, &byte2});
}

void Hid_Thread::hid560_82H_GetCurrentProfile(uchar& byte1)
{
    transport_.query(k560_82H_GetCurrentProfile, {&byte1});
}

void Hid_Thread::hid560_84H_GetCurrentDPI(uchar& byte1, uchar& byte2)
{
    transport_.query(k560_84H_GetCurrentDPI, {&byte1, &byte2});
}

void Hid_Thread::hid560_8CH_readProfile(uchar* src128, uchar profileNo)
{
    uchar scratch[128] = {};
    transport_.query(k560_8CH_readProfile, {&profileNo}, src128 ? src128 : scratch);
}
