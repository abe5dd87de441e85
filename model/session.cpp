#include "model/session.h"

#include "buttons/macroediting.h"
#include "device/hid_thread.h"
#include "model/mousemodel.h"
#include "model/profileblocks.h"
#include "store/inifiles.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The slot a stored text names: its leading whole number, as the setting was always read; −1
// for none.
int storedSlotOf(const QVariant& stored)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d{1,9})"));
    const QRegularExpressionMatch m = leading.match(stored.toString());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

Session::Session(Seams seams, QObject* parent, MouseModel* model)
    : QObject(parent), seams_(std::move(seams)), profiles_(this), keys_(seams_.keys, this),
      lighting_(model, this), dpi_(model, this), pointer_(model, this), guns_(model, this),
      model_(model)
{
    // A macro sent goes as a job of the sequences: what the mouse did not take is told.
    macros_.setSendRunner([this](std::function<void()> send) {
        runJob(NotSent::partName(NotSent::Part::Macro, {}), std::move(send),
               [this](const JobResult& result) { reported(NotSent::Part::Macro, result); });
    });
    // The button assignment sends the slotted guns' periods with its matrix.
    keys_.setGunPeriods(guns_.periods());
    connect(&guns_, &GunArea::periodsChanged, this,
            [this] { keys_.setGunPeriods(guns_.periods()); });
    connect(&profiles_, &ProfileListModel::entriesChanged, this, &Session::activePositionChanged);
    // What the desktop's commands see (requests below).
    connect(&profiles_, &ProfileListModel::entriesChanged, this, &Session::mouseStateChanged);
    connect(this, &Session::profileNoChanged, this, &Session::mouseStateChanged);
    connect(this, &Session::readyChanged, this, &Session::mouseStateChanged);
    connect(&keys_, &KeyMatrixArea::dirtyChanged, this, &Session::updateUnsaved);
    connect(&dpi_, &DpiArea::dirtyChanged, this, &Session::updateUnsaved);
    connect(&lighting_, &LightingArea::dirtyChanged, this, &Session::updateUnsaved);
    unsaved_ = unsaved();
    setUpRequests();
}

void Session::setProfileNo(int slot)
{
    if (slot == profileNo_)
        return;
    profileNo_ = slot;
    profiles_.setInUse(slot);
    emit profileNoChanged();
    emit activePositionChanged();
}

int Session::activePosition() const
{
    return positionOf(profileNo_);
}

void Session::init(const QString& standardName, const QVariant& storedSlot)
{
    ProfileNames read = readProfileNames(seams_.readNames ? seams_.readNames() : QStringList());
    // Without the standard entry, New would hand out slot 0 and reset the file of the profile in
    // use.
    if (read.entries.isEmpty())
        read.entries.append({0, QString()});
    read.entries[0].name = standardName;
    profiles_.reset(read.entries);

    int position = positionOf(storedSlotOf(storedSlot));
    if (position < 0)
        position = 0;
    setProfileNo(numberAt(position));
    select(position);
    if (!read.leftOut)
        writeNameList();
}

void Session::setStandardName(const QString& name)
{
    profiles_.rename(0, name);
    writeNameList();
}

void Session::writeNameList()
{
    if (seams_.writeNames)
        seams_.writeNames(profileNameEntries(profiles_.rows()));
}

int Session::numberAt(int position) const
{
    if (position < 0 || position >= profiles_.count())
        return -1;
    return profiles_.rows()[position].slot;
}

int Session::positionOf(int slot) const
{
    const QList<ProfileName>& rows = profiles_.rows();
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].slot == slot)
            return int(i);
    return -1;
}

bool Session::hasName(const QString& name) const
{
    const QList<ProfileName>& rows = profiles_.rows();
    return std::any_of(rows.cbegin(), rows.cend(),
                       [&name](const ProfileName& p) { return p.name == name; });
}

void Session::select(int position)
{
    selectedPosition_ = position;
    emit selected(position);
}

QString Session::freeName() const
{
    int i = 0;
    while (i < 12 && hasName(QStringLiteral("profile_") + QString::number(i)))
        ++i;
    return QStringLiteral("profile_") + QString::number(i);
}

int Session::freeNumber() const
{
    int n = 0;
    while (n < maxEntries() && positionOf(n) >= 0)
        ++n;
    return n;
}

bool Session::addEntry(const QString& name, int slot)
{
    if (profiles_.count() >= maxEntries())
        return false;
    profiles_.append({slot, name});
    if (slot == profileNo_)
        profiles_.setInUse(slot);
    select(profiles_.count() - 1);
    writeNameList();
    return true;
}

bool Session::newProfile()
{
    const int slot = freeNumber();
    if (!addEntry(freeName(), slot))
        return false;
    if (seams_.resetProfile)
        seams_.resetProfile(slot);
    return true;
}

bool Session::importProfile(int position)
{
    const bool full = profiles_.count() >= maxEntries();
    const int slot = full ? numberAt(position) : freeNumber();
    if (slot < 0 || !seams_.importProfile || !seams_.importProfile(slot))
        return false;
    if (!full) {
        addEntry(freeName(), slot);
    } else if (slot == profileNo_) {
        emit activeReplaced();
        // Shown and sent as a switch does.
        emit busyChanged(true);
        sendProfile(NotSent::Part::Profile, [this] { emit busyChanged(false); });
    }
    return true;
}

bool Session::remove(int position)
{
    if (position <= 0 || position >= profiles_.count() || numberAt(position) == profileNo_)
        return false;
    profiles_.remove(position);
    select(std::min(position, profiles_.count() - 1));
    writeNameList();
    return true;
}

int Session::renameRefusal(int position, const QString& text) const
{
    if (position < 0 || position >= profiles_.count() || profiles_.rows()[position].name == text)
        return Unchanged;
    if (text.trimmed().isEmpty())
        return NameEmpty;
    if (!MacroEditing::isValidName(text))
        return NameNotAFileName;
    if (hasName(text))
        return NameTaken;
    return Accepted;
}

bool Session::rename(int position, const QString& text)
{
    if (renameRefusal(position, text) != Accepted)
        return false;
    profiles_.rename(position, text);
    writeNameList();
    return true;
}

void Session::exportActive()
{
    if (seams_.exportProfile)
        seams_.exportProfile(profileNo_);
}

// ---- Sequences ----------------------------------------------------------------------------------

Q_LOGGING_CATEGORY(lcSequences, "mouse.sequences", QtInfoMsg)

void Session::runJob(const QString& stepName, std::function<void()> build,
                     std::function<void(const JobResult&)> done)
{
    // The request under way is answered by the first job it starts, once that has ended.
    Sent answer = std::exchange(requestSent_, {});
    Hid_Thread* link = model_ ? model_->deviceLink() : nullptr;
    // A job started from inside another one's calls shares its outcome: clearing it would hide
    // what the outer one met so far.
    if (link && jobDepth_ == 0)
        link->transport().clearOutcome();
    // Without a link the feature calls store what they store and send nothing.
    ++jobDepth_;
    if (build)
        build();
    --jobDepth_;
    JobResult result;
    if (link) {
        result = resultOf(link->transport().outcome(), 0, stepName, link->backend());
        // Ending the program drops the commands still to come: no reason the mouse gave.
        if (!result.done() && link->transport().isShutDown())
            result.reason = JobResult::Reason::ShutDown;
    } else {
        result.reason = JobResult::Reason::Unplugged;
        result.step = 0;
        result.stepName = stepName;
    }
    notSentLine_.clear();
    if (done)
        done(result);
    if (answer)
        answer(std::exchange(notSentLine_, {}));
}

QStringList Session::notSentTexts() const
{
    if (!model_)
        return {};
    const QString language =
        model_->store().getGlobalData(QStringLiteral("common/language")).toString();
    return model_->langStrings().getLangStrings(QString::fromLatin1(NotSent::kGroup), language);
}

bool Session::noMouse(const JobResult& result) const
{
    if (!result.noMouse())
        return false;
    // A mouse the device check found whose interface has gone since was unplugged meanwhile.
    const Hid_Thread* link = model_ ? model_->deviceLink() : nullptr;
    return !link || link->status().state != DeviceStatus::State::Connected;
}

bool Session::reported(NotSent::Part part, const JobResult& result)
{
    const bool taken = result.done() || noMouse(result);
    if (!taken) {
        // The program ending is no reason the mouse gave: a request learns it from the link.
        notSentLine_ = NotSent::text(result, part, {});
        qCWarning(lcSequences).noquote() << NotSent::partName(part, {})
                                         << "not sent:" << describe(result.reason) << result.detail;
        const QString line = NotSent::text(result, part, notSentTexts());
        if (!line.isEmpty())
            showRefusal(line);
    }
    return taken;
}

Session::PendingRequest Session::awaitSequence(Sent sent)
{
    requestSent_ = std::move(sent);
    return PendingRequest(this);
}

Session::PendingRequest::~PendingRequest()
{
    if (!session_ || !session_->requestSent_)
        return;
    // Refused, or carried out without the mouse: nothing was sent that could fail.
    std::exchange(session_->requestSent_, {})(QString());
}

void Session::markProfileNotSent(std::function<void()> rest)
{
    for (int part = 0; part < kSaveParts - 1; ++part)
        setPartNotSent(part, true);
    setProfileRest(std::move(rest));
}

bool Session::partNotSent(int part) const
{
    switch (part) {
    case 0:
        return keys_.notSent();
    case 1:
        return dpi_.notSent();
    case 2:
        return lighting_.notSent();
    case 3:
        return rateNotSent_;
    default:
        return bool(profileRest_);
    }
}

void Session::setPartNotSent(int part, bool notSent)
{
    switch (part) {
    case 0:
        keys_.setNotSent(notSent);
        break;
    case 1:
        dpi_.setNotSent(notSent);
        break;
    case 2:
        lighting_.setNotSent(notSent);
        break;
    case 3:
        setRateNotSent(notSent);
        break;
    default:
        // Marked again by keeping what is left to send.
        if (!notSent)
            setProfileRest({});
        break;
    }
}

bool Session::partWaiting(int part) const
{
    switch (part) {
    case 0:
        return keys_.dirty();
    case 1:
        return dpi_.dirty();
    case 2:
        return lighting_.dirty();
    default:
        return partNotSent(part);
    }
}

bool Session::unsaved() const
{
    for (int part = 0; part < kSaveParts; ++part) {
        if (partWaiting(part))
            return true;
    }
    return false;
}

void Session::updateUnsaved()
{
    const bool now = unsaved();
    if (now == unsaved_)
        return;
    unsaved_ = now;
    emit unsavedChanged();
}

void Session::setRateNotSent(bool notSent)
{
    rateNotSent_ = notSent;
    updateUnsaved();
}

void Session::setProfileRest(std::function<void()> rest)
{
    profileRest_ = std::move(rest);
    updateUnsaved();
}

void Session::saveAll()
{
    if (unsaved())
        emit busyChanged(true);
    saveFrom(0);
}

NotSent::Part Session::savePart(int part)
{
    static constexpr std::array<NotSent::Part, kSaveParts> parts{
        NotSent::Part::KeyAssignment, NotSent::Part::Dpi, NotSent::Part::Lighting,
        NotSent::Part::ReportRate, NotSent::Part::Profile};
    return parts[size_t(part)];
}

void Session::savePartCalls(int part)
{
    switch (part) {
    case 0:
        keys_.save();
        break;
    case 1:
        dpi_.save();
        break;
    case 2:
        lighting_.save();
        break;
    case 3:
        setRateNotSent(false);
        sendRateNow();
        break;
    default:
        if (const std::function<void()> rest = profileRest_)
            rest();
        break;
    }
}

// Each part only when it has changes (or was not sent); a part the mouse did not take ends Save,
// and the later ones stay unsaved. Without a mouse the parts are stored as always, and what was
// not sent stays marked.
void Session::saveFrom(int part)
{
    while (part < kSaveParts && !partWaiting(part))
        ++part;
    if (part >= kSaveParts) {
        emit busyChanged(false);
        return;
    }
    const bool marked = partNotSent(part);
    runJob(
        NotSent::partName(savePart(part), {}), [this, part] { savePartCalls(part); },
        [this, part, marked](const JobResult& result) {
            const bool taken = reported(savePart(part), result);
            setPartNotSent(part, !taken || (marked && noMouse(result)));
            if (!taken) {
                emit busyChanged(false);
                return;
            }
            saveFrom(part + 1);
        });
}

bool Session::changeProfile(int position)
{
    // By the entry's slot: positions shift when an entry before the last is deleted.
    const int slot = numberAt(position);
    if (slot < 0 || slot == profileNo_)
        return false;
    emit typedFieldCommitRequested();
    emit busyChanged(true);
    setProfileNo(slot);
    if (storeProfileNo_)
        storeProfileNo_(slot);
    else if (model_)
        model_->store().setGlobalData(QStringLiteral("mouse/profileNo"), slot);
    if (model_)
        model_->store().setCurrentProfile(slot);
    // The switch stays made: the page shows the profile chosen, and says what the mouse lacks.
    sendProfile(NotSent::Part::ProfileSwitch, [this] { emit busyChanged(false); });
    return true;
}

void Session::resendCalls()
{
    keys_.load(false);
    keys_.send();
    loadReportRate();
    setRateNotSent(false);
    sendRateNow();
    // These store what they read as they send it, as their pages always did.
    dpi_.load(false);
    dpi_.save();
    lighting_.load(false);
    lighting_.save();
    pointer_.load(false);
    pointer_.save();
    setProfileRest({});
    profileRestCalls();
}

void Session::profileRestCalls()
{
    if (model_ && model_->store().isGun()) {
        model_->buttons().mouseSwitchKeyMatrix(1);
        if (!model_->buttons().mouseResetKeyMatrix() && seams_.keys.refuseNoLeftClick)
            seams_.keys.refuseNoLeftClick();
    }
}

void Session::sendProfile(NotSent::Part part, std::function<void()> then)
{
    runJob(
        NotSent::partName(part, {}), [this] { resendCalls(); },
        [this, part, then = std::move(then)](const JobResult& result) {
            if (!reported(part, result))
                markProfileNotSent([this] { profileRestCalls(); });
            if (then)
                then();
        });
}

void Session::sendCurrentProfile()
{
    sendProfile(NotSent::Part::Profile, {});
}

void Session::resetProfile()
{
    emit busyChanged(true);
    if (seams_.resetProfile)
        seams_.resetProfile(profileNo_);
    // The factory guns first: the button assignment carries the slotted guns' periods.
    guns_.resetRows();
    runJob(
        NotSent::partName(NotSent::Part::FactoryReset, {}),
        [this] {
            resendCalls();
            setDpiStageInUse(2);
            guns_.sendReset();
        },
        [this](const JobResult& result) {
            if (!reported(NotSent::Part::FactoryReset, result)) {
                markProfileNotSent([this] {
                    profileRestCalls();
                    setDpiStageInUse(2);
                    guns_.sendReset();
                });
            }
            emit busyChanged(false);
        });
}

void Session::setDpiStageInUse(int stage)
{
    if (model_)
        model_->dpi().mouseSetCurrentDPI(uchar(stage));
    dpi_.setStageInUse(stage - 1);
}

void Session::useDpiStage(int stage)
{
    runJob(
        NotSent::partName(NotSent::Part::DpiStage, {}), [this, stage] { setDpiStageInUse(stage); },
        [this](const JobResult& result) { reported(NotSent::Part::DpiStage, result); });
}

int Session::rateByte(int index)
{
    static constexpr std::array<int, 3> bytes{8, 4, 2};
    return index >= 0 && index < int(bytes.size()) ? bytes[size_t(index)] : 1;
}

void Session::loadReportRate()
{
    int index =
        model_ ? storedSlotOf(model_->store().getData(QStringLiteral("mouse/reportRate"), false))
               : -1;
    // What is sent for a value outside the list is shown.
    if (index < 0 || index > 3)
        index = 3;
    setRateIndex(index);
}

void Session::sendRateNow()
{
    if (model_)
        model_->options().mouseSetReportRate(uchar(rateByte(rateIndex_)));
}

void Session::sendReportRate()
{
    setRateNotSent(false);
    runJob(
        NotSent::partName(NotSent::Part::ReportRate, {}), [this] { sendRateNow(); },
        [this](const JobResult& result) {
            if (!reported(NotSent::Part::ReportRate, result))
                setRateNotSent(true);
        });
}

void Session::storeReportRate(int index)
{
    setRateIndex(index);
    if (model_)
        model_->store().setData(QStringLiteral("mouse/reportRate"), index);
    sendReportRate();
}

// ---- Requests -----------------------------------------------------------------------------------

Q_LOGGING_CATEGORY(lcSceneRequests, "mouse.scene", QtWarningMsg)

namespace {

// "setCurrentDPI(2)": how a request shows in the log, by the scene's function that takes it.
template<typename... Args> QString shown(const char* function, const Args&... args)
{
    QStringList texts{QVariant(args).toString()...};
    return QStringLiteral("%1(%2)").arg(QLatin1String(function), texts.join(QLatin1String(", ")));
}

} // namespace

void Session::setReady(bool ready)
{
    if (ready == ready_)
        return;
    ready_ = ready;
    emit readyChanged();
}

void Session::setDpiStage(int stage)
{
    if (stage == dpiStage_)
        return;
    dpiStage_ = stage;
    emit mouseStateChanged();
}

void Session::setDpiStages(int count)
{
    if (count == dpiStages_)
        return;
    dpiStages_ = count;
    emit mouseStateChanged();
}

void Session::setRateIndex(int index)
{
    if (index == rateIndex_)
        return;
    rateIndex_ = index;
    emit mouseStateChanged();
}

void Session::setWindowShown(bool shown)
{
    if (shown == windowShown_)
        return;
    windowShown_ = shown;
    // A recording ends when the window goes to the tray: its clock would tick on unseen.
    if (!shown)
        macros_.stopRecord();
    emit windowChanged();
}

void Session::setCloseQuits(bool quits)
{
    if (quits == closeQuits_)
        return;
    closeQuits_ = quits;
    emit windowChanged();
}

void Session::setTheme(QObject* theme)
{
    if (theme == theme_)
        return;
    theme_ = theme;
    emit themeChanged();
}

void Session::logged(const QString& shown, bool queued) const
{
    if (lcSceneRequests().isDebugEnabled())
        qCDebug(lcSceneRequests).noquote() << shown << (queued ? "queued" : "direct");
}

bool Session::sceneTakes(const QMetaMethod& signal) const
{
    return (!buildScene_ || buildScene_(signal)) && isSignalConnected(signal);
}

bool Session::taken(const QMetaMethod& signal, const QString& shown, bool queued) const
{
    logged(shown, queued);
    if (sceneTakes(signal))
        return true;
    qCWarning(lcSceneRequests).noquote() << shown << "not taken: there is no scene";
    return false;
}

void Session::post(const QMetaMethod& signal, const QString& shown, std::function<void()> emitIt)
{
    logged(shown, true);
    // From the event loop, and only between device commands: the scene's work may send one.
    QPointer<Session> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, signal, shown, emitIt = std::move(emitIt)] {
            const auto run = [self, signal, shown, emitIt] {
                if (!self)
                    return;
                if (self->sceneTakes(signal))
                    emitIt();
                else
                    qCWarning(lcSceneRequests).noquote() << shown << "not taken: there is no scene";
            };
            if (!self)
                return;
            if (self->queue_)
                self->queue_(run);
            else
                run();
        },
        Qt::QueuedConnection);
}

void Session::setUpRequests()
{
    const auto follow = [this] {
        setDpiStage(dpi_.stageInUse() + 1);
        setDpiStages(dpi_.stageCount());
    };
    connect(&dpi_, &DpiArea::stageInUseChanged, this, follow);
    connect(&dpi_, &DpiArea::shownChanged, this, follow);
    follow();
    if (model_)
        flags_.language =
            IniFiles::text(model_->store().getGlobalData(QStringLiteral("common/language")));
}

namespace {

// A stored flag: "true" / "false" or "1" / "0", in any case; anything else keeps fallback.
bool storedFlag(const QVariant& value, bool fallback)
{
    if (!value.isValid() || value.isNull())
        return fallback;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return fallback;
}

QString storedText(const QVariant& value, const QString& fallback)
{
    return !value.isValid() || value.isNull() ? fallback : IniFiles::text(value);
}

} // namespace

void Session::readFlags()
{
    if (!model_)
        return;
    const auto global = [this](const char* key) {
        return model_->store().getGlobalData(QLatin1String(key));
    };
    Flags flags = flags_;
    flags.isColorful = storedFlag(global("mouse/isColorful"), flags.isColorful);
    flags.icType = storedText(global("mouse/icType"), flags.icType);
    flags.isGun = storedFlag(global("mouse/isGun"), flags.isGun);
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d{1,9})"));
    const QRegularExpressionMatch keyCount = leading.match(global("mouse/keyCount").toString());
    if (keyCount.hasMatch())
        flags.keyCount = std::clamp(keyCount.captured(1).toInt(), 0, 8);
    flags.language = storedText(global("common/language"), flags.language);
    flags.url = storedText(global("common/url"), flags.url);
    if (flags == flags_)
        return;
    flags_ = flags;
    emit flagsChanged();
}

void Session::setUp(const QString& standardName)
{
    Hid_Thread* link = model_ ? model_->deviceLink() : nullptr;
    if (link && flags_.icType == QLatin1String("560") &&
        ProfileBlocks::mouseReadCurrentProfile(*link) != 1)
        link->hid560_02H_SetCurrentProfile(1);
    loadReportRate();
    init(standardName,
         model_ ? model_->store().getGlobalData(QStringLiteral("mouse/profileNo")) : QVariant());
    if (model_)
        model_->store().setCurrentProfile(profileNo_);
    macros_.init();
    guns_.load(false);
    keys_.load(false);
    dpi_.load(false);
    lighting_.load(false);
    pointer_.load(false);
    setReady(true);
    readStageInUse();
}

void Session::readStageInUse()
{
    if (model_)
        dpi_.setStageInUse(model_->dpi().mouseGetCurrentDPI() - 1);
}

namespace {

QString macroKey(const QVariant& slot)
{
    return QStringLiteral("mouseMacroKey/") + QString::number(slot.toInt());
}

} // namespace

QList<int> Session::buttonsWithMacro(const QString& name)
{
    QList<int> found;
    if (!model_)
        return found;
    const KeyEntryModel& keys = *keys_.entries();
    for (int i = 0; i < keys.count(); ++i) {
        const QVariantMap key = keys.get(i);
        if (key.value(QStringLiteral("keyCode0")).toInt() != 0x04)
            continue;
        const QVariant stored =
            model_->store().getData(macroKey(key.value(QStringLiteral("keyCode2"))), false);
        // As the name list reads it: a name with a comma may come back as a list.
        if (stored.isValid() && IniFiles::text(stored, u",") == name)
            found << i;
    }
    return found;
}

void Session::macroDeleted(const QString& name)
{
    KeyEntryModel& keys = *keys_.entries();
    for (const int i : buttonsWithMacro(name)) {
        QVariantMap factory = keys_.factoryEntries()->get(i);
        QVariantMap entry;
        for (const char* role : {"keyCode0", "keyCode1", "keyCode2", "keyCode3", "keyText"})
            entry.insert(QLatin1String(role), factory.value(QLatin1String(role)));
        keys.set(i, entry);
        keys.saveData();
    }
    if (model_)
        model_->macroFiles().deleteMacroUpdateProfile(name);
}

void Session::macroRenamed(const QString& oldName, const QString& newName)
{
    KeyEntryModel& keys = *keys_.entries();
    for (const int i : buttonsWithMacro(oldName)) {
        model_->store().setData(macroKey(keys.get(i).value(QStringLiteral("keyCode2"))), newName);
        keys.setProperty(i, QStringLiteral("keyText"), newName);
    }
    if (model_)
        model_->macroFiles().modifyMacroNameUpdateProfile(oldName, newName);
}

void Session::macroChanged(const QString& name)
{
    for (const int i : buttonsWithMacro(name))
        macros_.sendMacro(i, name);
}

bool Session::switchProfile(int slot, Sent sent)
{
    const PendingRequest pending = awaitSequence(std::move(sent));
    logged(shown("switchProfile", slot), false);
    if (!ready_ || slot == profileNo_)
        return false;
    const int position = positionOf(slot);
    return position >= 0 && changeProfile(position) && profileNo_ == slot;
}

void Session::chooseDpiStage(int stage, Sent sent)
{
    const PendingRequest pending = awaitSequence(std::move(sent));
    logged(shown("setDpiStage", stage), false);
    useDpiStage(stage);
}

void Session::chooseReportRate(int index, Sent sent)
{
    const PendingRequest pending = awaitSequence(std::move(sent));
    logged(shown("setReportRate", index), false);
    storeReportRate(index);
}

void Session::showCurrentDpi(int stage)
{
    logged(shown("setCurrentDPI", stage), false);
    if (stage != 0)
        dpi_.setStageInUse(stage - 1);
}

void Session::reloadAfterRestore()
{
    const QString text = shown("reloadAfterRestore");
    logged(text, true);
    QPointer<Session> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, text] {
            if (!self)
                return;
            const auto run = [self, text] {
                if (self)
                    self->restoreReload(text);
            };
            if (self->queue_)
                self->queue_(run);
            else
                run();
        },
        Qt::QueuedConnection);
}

void Session::reloadAfterRestoreNow()
{
    const QString text = shown("reloadAfterRestore");
    logged(text, false);
    restoreReload(text);
}

void Session::restoreReload(const QString& text)
{
    // Nothing before the screen has been set up: its first initUI reads the files.
    if (!ready_)
        return;
    if (!sceneTakes(QMetaMethod::fromSignal(&Session::restoreReloadRequested))) {
        qCWarning(lcSceneRequests).noquote() << text << "not taken: there is no scene";
        return;
    }
    emit busyChanged(true);
    setReady(false);
    // The scene reads its flags, texts and every area again, as at initUI, and is ready again.
    emit restoreReloadRequested();
    sendCurrentProfile();
    emit busyChanged(false);
}

void Session::reloadLanguage(const QString& code)
{
    if (code != flags_.language) {
        flags_.language = code;
        emit flagsChanged();
    }
    if (taken(QMetaMethod::fromSignal(&Session::languageReloadRequested),
              shown("reloadLanguage", code), false))
        emit languageReloadRequested(code);
}

void Session::commitEdits()
{
    if (taken(QMetaMethod::fromSignal(&Session::editsCommitRequested), shown("commitEdits"), false))
        emit editsCommitRequested();
}

void Session::showRefusal(const QString& text)
{
    if (taken(QMetaMethod::fromSignal(&Session::refusalShown), shown("showRefusal", text), false))
        emit refusalShown(text);
}

void Session::protectUI(int busyTime)
{
    if (taken(QMetaMethod::fromSignal(&Session::protectRequested), shown("setProtectUI", busyTime),
              false))
        emit protectRequested(busyTime);
}

void Session::initUI()
{
    post(QMetaMethod::fromSignal(&Session::initRequested), shown("initUI"),
         [this] { emit initRequested(); });
}

void Session::run()
{
    post(QMetaMethod::fromSignal(&Session::runRequested), shown("run"),
         [this] { emit runRequested(); });
}

void Session::captureKey(bool isDown, int usbCode)
{
    post(QMetaMethod::fromSignal(&Session::keyCaptured), shown("detectKeyboard", isDown, usbCode),
         [this, isDown, usbCode] { emit keyCaptured(isDown, usbCode); });
}

void Session::captureMouseButton(bool isDown, int buttonCode, int x, int y)
{
    post(QMetaMethod::fromSignal(&Session::mouseButtonCaptured),
         shown("detectMouse", isDown, buttonCode, x, y),
         [this, isDown, buttonCode, x, y] { emit mouseButtonCaptured(isDown, buttonCode, x, y); });
}
