#include "myqquickview.h"

#include "pagemath.h"
#include "scenepagemath.h"
#include "scenesession.h"
#include "scenevalues.h"

#include "buttons/entrytext.h"
#include "buttons/macrocode.h"
#include "buttons/macrokeys.h"
#include "device/hid_thread.h"
#include "model/mousemodel.h"
#include "sensor/pointeroptions.h"
#include "store/filedialogs.h"
#include "store/inifiles.h"

#include <QJSValue>
#include <QLoggingCategory>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

// The conversions of the slots are the scene's: a name or key is the variant's text, a list type
// or macro slot its unsigned number (unreadable: none), numbers and byte lists as scenevalues.h
// reads them. What is stored as the scene gave it stays a variant.

Q_LOGGING_CATEGORY(lcScene, "mouse.scene", QtWarningMsg)

namespace {

// A script array or object passed where a variant is taken arrives wrapped as a QJSValue, which
// QSettings would store as an opaque blob; unwrap it into plain lists and maps.
QVariant plain(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<QJSValue>() ? v.value<QJSValue>().toVariant() : v;
}

// A name list's type: its unsigned number, or one that names no list.
uint listType(const QVariant& type)
{
    bool ok = false;
    const uint t = type.toUInt(&ok);
    return ok ? t : std::numeric_limits<uint>::max();
}

QVariantList variants(const QStringList& list)
{
    return QVariantList(list.cbegin(), list.cend());
}

} // namespace

myQQuickView::myQQuickView(MouseModel& model, QWidget* parent, QObject* sessionOwner)
    : QQuickWidget(parent), model_(model)
{
    ScenePageMath::registerType();
    session_ = new Session(
        {
            .readNames = [this] { return model_.nameLists().getNameList(2); },
            .writeNames = [this](const QStringList& names) { updataNameList(2, names); },
            .resetProfile = [this](int slot) { resetProfile(slot); },
            .importProfile = [this](int slot) { return loadProfile(slot); },
            .exportProfile = [this](int slot) { saveProfile(slot); },
            // The button assignment (Session.keys).
            .keys =
                [this] {
                    KeyMatrixArea::Seams keys = KeyMatrixArea::seamsOf(model_);
                    keys.refuseNoLeftClick = [this] { refuse(Refusal::MatrixNoLeftClick); };
                    return keys;
                }(),
        },
        sessionOwner ? sessionOwner : this, &model_);
    // The sequences: the slot chosen is heard by the tray and the automatic profiles.
    session_->setProfileNoStore(
        [this](int slot) { setGlobalData(QStringLiteral("mouse/profileNo"), slot); });
    // A stored DPI value shows as the knob placed for it shows it.
    session_->dpi()->setShownValue([](int value, int minDpi, int maxDpi, int dpiBase) {
        const double knob =
            pagemath::kDpiKnobMin + 1 +
            std::trunc(pagemath::kDpiKnobSpan * pagemath::dpiRatio(value, minDpi, maxDpi));
        return pagemath::dpiForKnob(knob, minDpi, maxDpi, dpiBase);
    });
    // The macros: their files, the name list, and the encoder with the names of every language.
    session_->macros()->setSeams({
        .readNames = [this] { return model_.nameLists().names(0); },
        .writeNames = [this](const QStringList& names) { updataNameList(0, names); },
        .loadMacro = [this](const QString& name) { return model_.macroFiles().loadMacroIni(name); },
        .saveMacro =
            [this](const QString& name, const QStringList& records, int repeat) {
                return model_.macroFiles().saveMacroIni(name, records, repeat);
            },
        .createMacro =
            [this](const QString& name) { return model_.macroFiles().createMacroIni(name, 0); },
        .deleteMacro =
            [this](const QString& name) { return model_.macroFiles().deleteMacroIni(name); },
        .importMacro =
            [this](const QString& name) {
                if (loadMacroFile(name))
                    return MacroArea::ImportOutcome::Imported;
                return lastImportRefused_ ? MacroArea::ImportOutcome::Refused
                                          : MacroArea::ImportOutcome::Cancelled;
            },
        .exportMacro = [this](const QString& name) { saveMacroFile(name); },
        .encode =
            [this](const QList<MacroCode::Action>& actions, int repeat,
                   const QStringList& keyNames) {
                const MacroKeys& keys = macroKeys();
                return MacroCode::encode(actions, repeat, [&keys, &keyNames](const QString& name) {
                    return keys.codeOf(name, keyNames);
                });
            },
        .sendBlock =
            [this](const QByteArray& bytes, quint64 slot) {
                model_.macroTransfer().mouseSendMacroData(bytes, slot);
            },
    });
    // The scene's work on a request may send device commands: queued requests wait for the
    // command under way.
    session_->setRequestQueue([this](std::function<void()> f) {
        if (Hid_Thread* l = link())
            l->afterTransfer(std::move(f));
        else
            f();
    });
    // Scenes loaded by whoever holds this view see the session too.
    SceneSession::publish(engine(), session_);
    logFocus();
    // A change that did not reach the disk is said where it was made.
    model_.store().setWriteFailureHandler([this](const SettingsStore::WriteFailure& f) {
        refuse(Refusal::NotWritten, {f.file, f.reason});
    });
}

myQQuickView::~myQQuickView()
{
    model_.store().setWriteFailureHandler({});
}

void myQQuickView::setSceneObject(const QString& name, QObject* object)
{
    auto it = std::find_if(sceneObjects_.begin(), sceneObjects_.end(),
                           [&name](const auto& entry) { return entry.first == name; });
    if (it == sceneObjects_.end())
        sceneObjects_.append({name, object});
    else
        it->second = object;
    // A withdrawn object must not build an engine just to be withdrawn from it.
    if (hasScene_)
        rootContext()->setContextProperty(name, object);
}

void myQQuickView::buildScene()
{
    if (hasScene_)
        return;
    hasScene_ = true;
    if (std::exchange(targetDropped_, false))
        QMetaObject::invokeMethod(this, "createFramebufferObject");
    // engine() makes a new engine once the last one is gone.
    SceneSession::publish(engine(), session_);
    // Before the source: the root's bindings may read them as it is created.
    for (const auto& [name, object] : sceneObjects_)
        rootContext()->setContextProperty(name, object.data());
    setSource(QUrl(QStringLiteral("qrc:/modules/qml/main.qml")));
}

void myQQuickView::releaseScene()
{
    if (!hasScene_)
        return;
    hasScene_ = false;
    // The root item and the component go first; the engine then takes its types, singletons,
    // scripts and image cache with it. The offscreen window and this widget stay.
    setSource(QUrl());
    delete engine();
    // While the window is hidden nothing renders, so the scene graph would keep the nodes and
    // textures of the items just deleted (the decoded pictures, copied into their textures) until
    // the next frame. A grab renders once, which lets them go; then the widget's own 1024 × 640
    // render target goes too, made again before the next build.
    (void)grabFramebuffer();
    // The pictures no item holds any longer, kept by Qt Quick's image cache for a later use.
    quickWindow()->releaseResources();
    if (metaObject()->indexOfSlot("createFramebufferObject()") >= 0)
        targetDropped_ = QMetaObject::invokeMethod(this, "destroyFramebufferObject");
}

Hid_Thread* myQQuickView::link() const
{
    return model_.deviceLink();
}

void myQQuickView::refuse(Refusal refusal, const QStringList& args)
{
    const QString language =
        model_.store().getGlobalData(QStringLiteral("common/language")).toString();
    QString text = Refusals::text(refusal, model_.langStrings().getLangStrings(
                                               QString::fromLatin1(Refusals::kGroup), language));
    for (qsizetype i = 0; i < args.size(); ++i)
        text.replace(QLatin1Char('%') + QString::number(i + 1), args[i]);
    session_->showRefusal(text);
}

void myQQuickView::logFocus()
{
    QQuickWindow* window = quickWindow();
    connect(window, &QQuickWindow::activeFocusItemChanged, this, [window] {
        if (!lcScene().isDebugEnabled())
            return;
        const QQuickItem* item = window->activeFocusItem();
        // A control's own name, or the nearest named item holding it (a field inside a control).
        while (item && item->objectName().isEmpty())
            item = item->parentItem();
        qCDebug(lcScene).noquote() << "focus" << (item ? item->objectName() : QStringLiteral("-"));
    });
}

bool myQQuickView::imported(const ImportResult& result)
{
    lastImportRefused_ = result.outcome == ImportResult::Outcome::Refused;
    if (lastImportRefused_)
        refuse(result.refusal);
    return result.imported();
}

void myQQuickView::focusInEvent(QFocusEvent* event)
{
    // The scene's window takes the keyboard with the widget, so that the first Tab reaches the
    // scene's controls and the keys go to the one that has the focus; and a repaint.
    QQuickWidget::focusInEvent(event);
    update();
    event->accept();
}

bool myQQuickView::focusNextPrevChild(bool next)
{
    // Blocking input (setEnabled(false) around a device command) would pass the focus on as a Tab
    // does, into the scene's next control: the control the user pressed keeps it instead.
    if (!isEnabled()) {
        refocus_ = true;
        return false;
    }
    return QQuickWidget::focusNextPrevChild(next);
}

void myQQuickView::changeEvent(QEvent* event)
{
    QQuickWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && isEnabled() && refocus_) {
        refocus_ = false;
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    }
}

// ---- This view's own operations -----------------------------------------------------------------

void myQQuickView::clearHidBusy()
{
    if (Hid_Thread* l = link())
        l->setLinkFree(true);
}

void myQQuickView::initUI()
{
    session_->initUI();
}

void myQQuickView::runUI()
{
    session_->run();
}

void myQQuickView::openUpdateExe() {}

void myQQuickView::setBusy(int busyTime)
{
    session_->protectUI(busyTime);
}

void myQQuickView::setCurrentDPI(int dpiValue)
{
    session_->showCurrentDpi(dpiValue);
}

// ---- Settings store -----------------------------------------------------------------------------

void myQQuickView::resetApconfig()
{
    model_.store().resetApconfig();
}

QVariant myQQuickView::getData(QVariant key, bool isRecovery)
{
    return model_.store().getData(key.toString(), isRecovery);
}

QVariant myQQuickView::getGlobalData(QVariant key)
{
    return model_.store().getGlobalData(key.toString());
}

QVariantList myQQuickView::getDataList(QVariant key, bool isRecovery)
{
    return model_.store().getDataList(key.toString(), isRecovery);
}

void myQQuickView::setData(QVariant key, QVariant value)
{
    model_.store().setData(key.toString(), plain(value));
}

void myQQuickView::setGlobalData(QVariant key, QVariant tmpdata)
{
    model_.store().setGlobalData(key.toString(), plain(tmpdata));
    if (key.toString() == QLatin1String("mouse/profileNo"))
        emit profileChosen(plain(tmpdata).toInt());
}

void myQQuickView::setDataList(QVariant key, QVariantList datalist)
{
    model_.store().setDataList(key.toString(), datalist);
}

void myQQuickView::setCurrentProfile(int profile)
{
    model_.store().setCurrentProfile(profile);
}

bool myQQuickView::loadProfile(int profile)
{
    return imported(model_.profiles().importProfile(profile));
}

void myQQuickView::saveProfile(int profile)
{
    model_.profiles().saveProfile(profile);
}

void myQQuickView::resetProfile(int profile)
{
    model_.profiles().resetProfile(profile);
}

void myQQuickView::copyProfile(int destprofile, int srcprofile)
{
    model_.profiles().copyProfile(destprofile, srcprofile);
}

QVariant myQQuickView::updataNameList(QVariant type, QStringList nameList)
{
    const uint list = listType(type);
    model_.nameLists().updataNameList(list, nameList);
    if (list == 2)
        emit profileListWritten();
    return true;
}

QVariantList myQQuickView::getNameList(QVariant type)
{
    return variants(model_.nameLists().getNameList(listType(type)));
}

QStringList myQQuickView::nameList(uint type) const
{
    return model_.nameLists().names(type);
}

QStringList myQQuickView::getLangStrings(QString typeStr, QString langCode)
{
    return model_.langStrings().getLangStrings(typeStr, langCode);
}

void myQQuickView::loadNotificationTexts(const QString& langCode)
{
    model_.loadNotificationTexts(langCode);
}

QVariantList myQQuickView::languages() const
{
    QVariantList list;
    for (const LanguageEntry& l : model_.langStrings().languages())
        list << QVariantMap{{QStringLiteral("code"), l.code}, {QStringLiteral("name"), l.name}};
    return list;
}

QString myQQuickView::language() const
{
    return IniFiles::text(model_.store().getGlobalData(QString::fromLatin1(LanguageChoice::kKey)));
}

bool myQQuickView::isRightToLeft(const QString& code) const
{
    return model_.langStrings().isRightToLeft(code);
}

bool myQQuickView::switchLanguage(const QString& code)
{
    if (!LanguageChoice::choose(model_.store().globalSettings(), code,
                                model_.langStrings().codes()))
        return false;
    loadNotificationTexts(code);
    emit languageSwitched(code);
    session_->reloadLanguage(code);
    return true;
}

// ---- Macros -------------------------------------------------------------------------------------

bool myQQuickView::loadMacroFile(QVariant macroFileName)
{
    return imported(model_.macroFiles().importMacro(macroFileName.toString()));
}

void myQQuickView::saveMacroFile(QVariant macroFileName)
{
    model_.macroFiles().saveMacroFile(macroFileName.toString());
}

QVariant myQQuickView::createMacroIni(QVariant name, QVariant macroIndex)
{
    return model_.macroFiles().createMacroIni(name.toString(), macroIndex.toUInt());
}

QVariant myQQuickView::modifyMacroNameUpdateProfile(QVariant oldname, QVariant newname)
{
    return model_.macroFiles().modifyMacroNameUpdateProfile(oldname.toString(), newname.toString());
}

void myQQuickView::deleteMacroUpdateProfile(QVariant macroName)
{
    model_.macroFiles().deleteMacroUpdateProfile(macroName.toString());
}

QVariant myQQuickView::deleteMacroIni(QVariant name)
{
    return model_.macroFiles().deleteMacroIni(name.toString());
}

QVariant myQQuickView::saveMacroIni(QVariant name, QStringList macros, QVariant repeat)
{
    return model_.macroFiles().saveMacroIni(name.toString(), macros, repeat);
}

QStringList myQQuickView::loadMacroIni(QVariant name)
{
    return model_.macroFiles().loadMacroIni(name.toString());
}

QVariant myQQuickView::mouseSendMacroData(QVariantList macroData, QVariant macroIndex)
{
    // The whole number names the slot, not its low byte; an unreadable one names none.
    bool ok = false;
    const qulonglong slot = macroIndex.toULongLong(&ok);
    if (ok)
        model_.macroTransfer().mouseSendMacroData(scenevalues::lowBytes(macroData), slot);
    return true;
}

QVariantList myQQuickView::macroDeCode(const QVariantList& actions, const QVariant& repeat,
                                       const QStringList& keyNames) const
{
    QVariantList plainActions;
    plainActions.reserve(actions.size());
    for (const QVariant& a : actions)
        plainActions << plain(a);
    const MacroKeys& keys = macroKeys();
    const QByteArray bytes = MacroCode::encode(
        scenevalues::macroActions(plainActions), scenevalues::repeatCount(plain(repeat)),
        [&keys, &keyNames](const QString& name) { return keys.codeOf(name, keyNames); });
    return scenevalues::numbers(bytes);
}

QString myQQuickView::macroKeyName(const QString& name, const QStringList& keyNames) const
{
    return macroKeys().shownName(name, keyNames);
}

const MacroKeys& myQQuickView::macroKeys() const
{
    if (!macroKeys_) {
        QList<QStringList> tables;
        const QString group = QStringLiteral("keyCode");
        for (const QString& code : model_.langStrings().codes())
            tables << model_.langStrings().getLangStrings(group, code);
        macroKeys_ = std::make_unique<MacroKeys>(MacroKeys::standardFallbacks(tables));
    }
    return *macroKeys_;
}

// ---- Buttons ------------------------------------------------------------------------------------

void myQQuickView::mouseSetKeyMatrix(QVariantList src64, bool isSendData, QVariantList otherParam)
{
    model_.buttons().storeKeyMatrix(src64);
    if (isSendData &&
        !model_.buttons().sendKeyMatrix(scenevalues::lowBytes<keymatrix::kBytes>(src64),
                                        scenevalues::lowBytes<3>(otherParam)))
        refuse(Refusal::MatrixNoLeftClick);
}

void myQQuickView::mouseResetKeyMatrix()
{
    if (!model_.buttons().mouseResetKeyMatrix())
        refuse(Refusal::MatrixNoLeftClick);
}

void myQQuickView::mouseSwitchKeyMatrix(int indexNo)
{
    model_.buttons().mouseSwitchKeyMatrix(indexNo);
}

QVariantList myQQuickView::mouseGetKeydefine(QVariant index, bool factory)
{
    return model_.buttons().mouseGetKeydefine(index.toString(), factory);
}

QString myQQuickView::keyCodeToString(int code0, int code1, int code2, int code3,
                                      const QStringList& texts, const QStringList& keyNames) const
{
    const QString macro =
        code0 == keymatrix::kMacroType ? model_.buttons().macroName(code2) : QString();
    return entrytext::keyCodeToString({code0, code1, code2, code3}, texts, keyNames, macro);
}

// ---- Gun data -----------------------------------------------------------------------------------

void myQQuickView::mouseSaveGundata(QVariant index, QVariantList src6)
{
    model_.guns().mouseSaveGundata(index.toString(), scenevalues::texts(src6));
}

void myQQuickView::mouseSendGundata(int slot, QVariantList values)
{
    if (const auto numbers = scenevalues::integers<gun::kSlotValues>(values))
        model_.guns().mouseSendGundata(slot, *numbers);
}

void myQQuickView::modifyGundata(QVariant modifyType, QVariantList src6)
{
    if (const auto type = scenevalues::integer(modifyType))
        model_.guns().modifyGundata(*type, scenevalues::texts(src6));
}

QVariantList myQQuickView::getGunData(QVariant name)
{
    return model_.guns().getGunData(name.toString());
}

QStringList myQQuickView::getGunDataKey()
{
    return model_.guns().getGunDataKey();
}

QVariant myQQuickView::getXYSensitive(QVariant index)
{
    return model_.guns().getXYSensitive(index.toString());
}

QVariant myQQuickView::getselectGun(QVariant index)
{
    return model_.guns().getselectGun(index.toString());
}

void myQQuickView::setXYSensitive(QVariant index, QVariant xyData)
{
    model_.guns().setXYSensitive(index.toString(), plain(xyData));
}

void myQQuickView::setSelectGun(QVariant index, QVariant xyData)
{
    model_.guns().setSelectGun(index.toString(), plain(xyData));
}

// ---- Sensor, rate, options, lighting ------------------------------------------------------------

void myQQuickView::mouseSetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4)
{
    model_.options().mouseSetKeyboardoption(byte1, byte2, byte3, byte4);
}

QVariantList myQQuickView::GetKeyboardoption()
{
    const std::array<uint8_t, 4> bytes = model_.options().GetKeyboardoption();
    return {int(bytes[0]), int(bytes[1]), int(bytes[2]), int(bytes[3])};
}

void myQQuickView::mouseSetReportRate(uchar rate)
{
    model_.options().mouseSetReportRate(rate);
}

void myQQuickView::mouseSetCurrentDPI(uchar currentDPI)
{
    model_.dpi().mouseSetCurrentDPI(currentDPI);
}

QVariant myQQuickView::mouseGetCurrentDPI()
{
    return model_.dpi().mouseGetCurrentDPI();
}

void myQQuickView::mouseSetDpi(int dpiCount, QString sensorType, QVariantList dpiValueArray)
{
    if (const auto values = scenevalues::integers<dpi::kStageCount>(dpiValueArray))
        model_.dpi().mouseSetDpi(dpiCount, sensorType, *values);
}

void myQQuickView::mouseSetRGBEffect(uchar effect, uchar option1, uchar option2)
{
    model_.lighting().mouseSetRGBEffect(effect, option1, option2);
}

void myQQuickView::mouseSetRGBColor(uchar type, QVariantList src24)
{
    if (const auto colours = scenevalues::integers<lighting::kColourValues>(src24))
        model_.lighting().mouseSetRGBColor(type, *colours);
}

// ---- Profile blocks of the 560 family -----------------------------------------------------------

void myQQuickView::mouseSetProfile(uint profileNo)
{
    if (Hid_Thread* l = link())
        model_.profileBlocks().mouseSetProfile(*l, profileNo);
}

void myQQuickView::mouseReadProfile(uint profileNo)
{
    if (Hid_Thread* l = link())
        model_.profileBlocks().mouseReadProfile(*l, profileNo);
}

QVariant myQQuickView::mouseReadCurrentProfile()
{
    Hid_Thread* l = link();
    return l ? ProfileBlocks::mouseReadCurrentProfile(*l) : 0;
}

// ---- Desktop pointer settings -------------------------------------------------------------------

int myQQuickView::pointerSettingApplies(int setting)
{
    constexpr std::array settings{PointerSetting::Speed, PointerSetting::DoubleClick,
                                  PointerSetting::WheelLines};
    if (setting < 0 || setting >= int(settings.size()))
        return int(PointerApplies::Never);
    return int(model_.pointer().applies(settings[size_t(setting)]));
}

void myQQuickView::mouseSetCursorSpeed(uint cursorSpeed)
{
    model_.pointer().mouseSetCursorSpeed(cursorSpeed);
}

void myQQuickView::mouseSetVerticalScrollLines(uint lines)
{
    model_.pointer().mouseSetVerticalScrollLines(lines);
}

void myQQuickView::mouseSetDoubleClickSpeed(uint speed)
{
    model_.pointer().mouseSetDoubleClickSpeed(speed);
}

// ---- One backup of everything -------------------------------------------------------------------

namespace {

QString backupFilter()
{
    return QStringLiteral("Backup(*.json)");
}

QVariantMap notDone(const QString& reason)
{
    return {{QStringLiteral("done"), false}, {QStringLiteral("reason"), reason}};
}

QVariantMap cancelled()
{
    return {{QStringLiteral("done"), false}, {QStringLiteral("cancelled"), true}};
}

QVariantList changeList(const QList<Backup::Change>& changes)
{
    QVariantList out;
    for (const Backup::Change& c : changes)
        out << QVariantMap{{QStringLiteral("kind"), c.kind},
                           {QStringLiteral("name"), c.name},
                           {QStringLiteral("action"), Backup::actionName(c.action)}};
    return out;
}

} // namespace

QStringList myQQuickView::backupRefusalTexts() const
{
    return model_.langStrings().getLangStrings(
        QString::fromLatin1(Backup::Refusal::kGroup),
        model_.store().getGlobalData(QStringLiteral("common/language")).toString());
}

QVariantMap myQQuickView::backupEverything()
{
    const QString chosen =
        model_.dialogs().getSaveFileName(QStringLiteral("Save File"), backupFilter());
    if (chosen.isEmpty())
        return cancelled();
    const auto cannotWrite = [&](const QString& why) {
        return notDone(
            Backup::Refusal{Backup::Refusal::CannotWrite, QStringLiteral("%1: %2").arg(chosen, why)}
                .text(backupRefusalTexts()));
    };
    // Not over a settings file the store keeps open.
    if (model_.store().isOpenSettingsFile(chosen))
        return cannotWrite(QStringLiteral("a settings file of this program"));
    model_.store().syncAll();
    const Backup::Collected made = Backup::collect(model_.store().modulesDir());
    const QByteArray bytes = Backup::toJson(made.contents);
    QSaveFile out(chosen);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return cannotWrite(out.errorString());
    QStringList leftOut;
    for (const Backup::LeftOut& l : made.leftOut)
        leftOut << l.name + QStringLiteral(": ") + l.reason;
    return {{QStringLiteral("done"), true},
            {QStringLiteral("file"), chosen},
            {QStringLiteral("leftOut"), leftOut}};
}

QVariantMap myQQuickView::chooseRestore()
{
    const QString chosen =
        model_.dialogs().getOpenFileName(QStringLiteral("Open File"), backupFilter());
    if (chosen.isEmpty())
        return cancelled();
    const Backup::Parsed parsed = Backup::parseFile(chosen);
    if (parsed.refusal)
        return notDone(parsed.refusal->text(backupRefusalTexts()));
    model_.store().syncAll();
    return {{QStringLiteral("done"), true},
            {QStringLiteral("file"), chosen},
            {QStringLiteral("changes"),
             changeList(Backup::preview(parsed.contents, model_.store().modulesDir()))}};
}

QVariantMap myQQuickView::restoreBackup(const QString& file)
{
    // Checked again: the file may have changed since the preview.
    const Backup::Parsed parsed = Backup::parseFile(file);
    if (parsed.refusal)
        return notDone(parsed.refusal->text(backupRefusalTexts()));
    const Backup::Restorer::Outcome outcome = restoreContents(parsed.contents);
    if (outcome.refusal)
        return notDone(outcome.refusal->text(backupRefusalTexts()));
    emit restored();
    return {{QStringLiteral("done"), true},
            {QStringLiteral("kept"), outcome.kept},
            {QStringLiteral("changes"), changeList(outcome.changes)}};
}

Backup::Restorer::Outcome myQQuickView::restoreContents(const Backup::Contents& contents)
{
    Backup::Restorer restorer(model_.store().modulesDir(), model_.dataDir(), &model_.store());
    return restorer.restore(contents);
}
