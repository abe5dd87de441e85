#pragma once

#include "deviceentry.h"
#include "devicestatus.h"
#include "family.h"
#include "reportlistener.h"
#include "transport.h"

#include <QThread>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class HidBackend;
class LinkOwner;
class Sleeper;
class WireLog;

// The device link: every exchange with the mouse, behind the slots the scene and the bridge call.
// It is a facade of one-line slots over the command rows (commandset.h). The work is done by its
// parts: the Transport (opening, framing, scrambling, chunking, waits and the busy token) and the
// ReportListener (the report interface, on a pool thread). Derives from QThread for its
// meta-object only; its operations run on the calling (GUI) thread.
class Hid_Thread : public QThread {
    Q_OBJECT

    // First, in this order: the views into the transport below must see it constructed.
    std::unique_ptr<HidBackend> ownBackend_;
    std::unique_ptr<Sleeper> ownSleeper_;
    HidBackend* backend_;
    Sleeper* sleeper_;
    std::unique_ptr<WireLog> wireLog_;
    LinkTable table_;
    Transport transport_;
    ReportListener listener_;

public:
    // Both seams default to production: hidapi and real waits that keep the window painting
    // (ResponsiveSleeper), with the wire logged when
    // mouse.wire debug output is on. Borrowed, not owned.
    explicit Hid_Thread(HidBackend* backend = nullptr, Sleeper* sleeper = nullptr,
                        QObject* parent = nullptr);
    ~Hid_Thread() override;

    // Receives what the report listener finds, on the GUI thread.
    void setOwner(LinkOwner* owner) { owner_ = owner; }
    LinkOwner* owner() const { return owner_; }
    // The model as the scene host read it at start: the family picks the command forms, the gun
    // feature how many on-board profiles the per-profile commands reach.
    void setModel(Family family, bool isGun);
    Family family() const { return family_; }
    bool isGun() const { return isGun_; }

    HidBackend& backend() const { return *backend_; }
    Sleeper& sleeper() const { return *sleeper_; }
    Transport& transport() { return transport_; }
    ReportListener& listener() { return listener_; }

    DeviceTable deviceTable() const { return table_.table(); }
    void setDeviceTable(const DeviceTable& table) { table_.setTable(table); }
    // Builds the table from the global settings file and completes it by enumeration.
    void rebuildDeviceTable(const QString& iniPath);

    // The device check: a new table, then the handshake on each present entry in table order; the
    // first that passes becomes current. The outcome is also kept as status(), and logged
    // (category mouse.link) and signalled when it differs from the last one.
    DeviceStatus findDevice(const QString& iniPath);
    const DeviceStatus& status() const { return status_; }

    int currentDevice() const { return transport_.currentDevice(); }
    void setCurrentDevice(int index) { transport_.setCurrentDevice(index); }
    bool linkFree() const { return transport_.linkFree(); }
    void setLinkFree(bool free) { transport_.setLinkFree(free); }
    bool listening() const { return listener_.listening(); }
    void setListening(bool on) { listener_.setListening(on); }
    // Waits for the listener task to end (it ends within one read cycle once listening is false).
    void waitForListener() { listener_.wait(); }

    // What may run while a command is under way. Its waits serve the event loop so that the window
    // keeps painting, but nothing may go between a command's steps that could start a command,
    // replace the device table, open a modal loop or end the program. Handlers of that kind (the
    // device check, the listener's effects, copy-data messages, captured input) come through here:
    // f runs at once when no command is under way, otherwise from the event loop once it has
    // ended, in the order they came (and again later if another command has begun by then).
    void afterTransfer(std::function<void()> f);
    // True while a command is under way: the caller's handler has been put off (afterTransfer).
    bool deferWhileBusy(std::function<void()> f);
    // Ending the program: no command starts any more, and f runs as soon as the command under way
    // has ended, or at once. A block is never cut short.
    void shutDownAfterCommand(std::function<void()> f);

    bool waitLinkFree() { return transport_.waitLinkFree(); }
    void settleDelay() { transport_.settleDelay(); }
    bool sendCommand(int dataLength, bool waitSettle)
    {
        return transport_.sendCommand(dataLength, waitSettle);
    }
    bool sendCommandRead(int dataLength) { return transport_.sendCommandRead(dataLength); }

    // The transport's frames, data block and secrecy code.
    uint8_t (&commandFrame)[9] = transport_.commandFrame;
    uint8_t (&answerFrame)[9] = transport_.answerFrame;
    uint8_t (&dataBlock)[512] = transport_.dataBlock;
    uint8_t (&secrecyBuffer)[8] = transport_.secrecyBuffer;

    static constexpr int kBlockReadTimeoutMs = Transport::kBlockReadTimeoutMs;
    static constexpr int kReportReadTimeoutMs = ReportListener::kReportReadTimeoutMs;

signals:
    // The outcome of a device check changed, or the mouse in use went away.
    void statusChanged(const DeviceStatus& status);

public slots:
    uchar hidCS(uchar* cmd);
    void USBDataEncryption(uchar* FIFOBuf, uchar* SecrecyCode);
    void USBDataDecipher(uchar* FIFOBuf, uchar* SecrecyCode);
    bool chkDeviceIsEnCode(int index);

    // Lets the mouse report its DPI button (the family's option bit) and starts the listener.
    void startReportListener(unsigned int index);

    // 553 family.
    void hid553_00H_GetSecrecyCode(uchar& byte1, uchar& byte2, uchar& byte3, uchar& byte4);
    void hid553_01H_SetReportRate(uchar rate);
    void hid553_02H_SetCurrentKeyMatrix(uchar currentKeyMatrix);
    void hid553_03H_SetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4);
    void hid553_04H_SetGunData(uchar byte1, uchar byte2, uchar byte3, uchar byte4);
    void hid553_0BH_SetCurrentDPI(uchar stage);
    void hid553_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2);
    void hid553_10H_SetLED8StageColor(uchar type, uchar* src24);
    void hid553_11H_SetDPISet(uchar dpiStage, uchar* src8);
    void hid553_12H_SetKeyMatrix(uchar* src64, uchar indexAddOne);
    void hid553_13H_SetMacroKey(uchar macroId, uchar* src128);
    void hid553_83H_GetKeyboardoption(uchar& byte1, uchar& byte2, uchar& byte3, uchar& byte4);
    void hid553_8BH_GetCurrentDPI(uchar& byte1);

    // 560 family.
    void hid560_01H_SetKeyboardoption(uchar byte1, uchar byte2);
    void hid560_02H_SetCurrentProfile(uchar profile);
    void hid560_03H_SetReportRate(uchar rate);
    void hid560_04H_SetCurrentDPI(uchar stage);
    void hid560_0CH_setProfile(uchar* src128, uchar profileData);
    void hid560_0DH_SetKeyMatrix(uchar* src64, uchar indexAddOne);
    void hid560_0FH_SetMacroKey(uchar macroId, uchar* src128);
    void hid560_81H_GetKeyboardoption(uchar& byte1, uchar& byte2);
    void hid560_82H_GetCurrentProfile(uchar& byte1);
    void hid560_84H_GetCurrentDPI(uchar& byte1, uchar& byte2);
    void hid560_8CH_readProfile(uchar* src128, uchar profileNo);

private:
    HidBackend& wireLogged();
    // The per-profile commands reach on-board profiles 1 … 4, or only profile 1 on a gun mouse.
    int onBoardProfiles() const { return isGun_ ? 1 : 4; }
    // The entry's command interface is still enumerated (a device that went away is not).
    bool stillPresent(const DeviceEntry& entry);
    void setStatus(const DeviceStatus& status);
    void onRemoved(unsigned index);
    void commandEnded();
    void runDeferred();

    LinkOwner* owner_ = nullptr;
    Family family_ = Family::F553;
    bool isGun_ = false;
    unsigned handshakes_ = 0; // keeps two handshakes within one second apart
    DeviceStatus status_;
    bool statusKnown_ = false; // the first check always tells
    std::vector<std::function<void()>> deferred_;
    bool deferredPosted_ = false;
    std::function<void()> atShutDown_;
};
