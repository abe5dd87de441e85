#include "myqquickview.h"

#include "qtfiledialogs.h"
#include "scenepagemath.h"

#include "buttons/buttonassignment.h"
#include "buttons/macrocode.h"
#include "buttons/macrotransfer.h"
#include "device/hid_thread.h"
#include "platform/pointersettings.h"
#include "sensor/deviceoptions.h"
#include "sensor/dpistages.h"
#include "sensor/gundata.h"
#include "sensor/lighting.h"
#include "sensor/pointeroptions.h"
#include "store/langstrings.h"
#include "store/macrofiles.h"
#include "store/namelists.h"
#include "store/profiles.h"

#include <QJSValue>
#include <QLoggingCategory>
#include <QQuickItem>

#include <array>

Q_LOGGING_CATEGORY(lcScene, "mouse.scene", QtWarningMsg)

namespace {

// A script array or object passed where a variant is taken arrives wrapped as a QJSValue, which
// QSettings would store as an opaque blob; unwrap it into plain lists and maps.
QVariant plain(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<QJSValue>() ? v.value<QJSValue>().toVariant() : v;
}

} // namespace

myQQuickView::myQQuickView(QWidget* parent) : myQQuickView(Seams{}, parent) {}

myQQuickView::myQQuickView(const Seams& seams, QWidget* parent)
    : QQuickWidget(parent), store_(seams.modulesDir)
{
    ScenePageMath::registerType();
    ctx_.store = &store_;
    ctx_.blocks = &blocks_;
    ctx_.isColorful = store_.isColorful();
    ctx_.isGun = store_.isGun();
    ctx_.family = familyOf(store_.icType());

    FileDialogs* dialogs = seams.dialogs;
    if (!dialogs) {
        ownDialogs_ = std::make_unique<QtFileDialogs>(this);
        dialogs = ownDialogs_.get();
    }
    pointerSettings_ = seams.pointerSettings;
    profiles_ = std::make_unique<Profiles>(store_, *dialogs);
    nameLists_ = std::make_unique<NameLists>(seams.modulesDir);
    langStrings_ = std::make_unique<LangStrings>(seams.modulesDir);
    macroFiles_ = std::make_unique<MacroFiles>(store_, *dialogs);
    buttons_ = std::make_unique<ButtonAssignment>(ctx_);
    macroTransfer_ = std::make_unique<MacroTransfer>(ctx_);
    dpi_ = std::make_unique<DpiStages>(ctx_);
    options_ = std::make_unique<DeviceOptions>(ctx_);
    lighting_ = std::make_unique<Lighting>(ctx_);
    guns_ = std::make_unique<GunData>(ctx_);
}

myQQuickView::~myQQuickView() = default;

void myQQuickView::setDeviceLink(Hid_Thread* link)
{
    ctx_.link = link;
}

bool myQQuickView::invokeRoot(const char* function, Qt::ConnectionType type,
                              const QVariantList& args)
{
    QQuickItem* root = rootObject();
    if (lcScene().isDebugEnabled()) {
        QStringList shown;
        for (const QVariant& a : args)
            shown << a.toString();
        qCDebug(lcScene).noquote()
            << QStringLiteral("%1(%2) %3")
                   .arg(QLatin1String(function), shown.join(QLatin1String(", ")),
                        type == Qt::QueuedConnection ? QLatin1String("queued")
                                                     : QLatin1String("direct"));
    }
    if (!root)
        return false;
    if (args.size() > kMaxRootArgs) {
        qCWarning(lcScene) << function << "not called: more than" << kMaxRootArgs << "arguments";
        return false;
    }
    if (type != Qt::QueuedConnection)
        return callRoot(root, function, args);
    // From the event loop, and only between device commands: a scene function may send one.
    QMetaObject::invokeMethod(
        this,
        [this, name = QByteArray(function), args] {
            const auto call = [this, name, args] {
                if (QQuickItem* r = rootObject())
                    callRoot(r, name.constData(), args);
            };
            if (ctx_.link)
                ctx_.link->afterTransfer(call);
            else
                call();
        },
        Qt::QueuedConnection);
    return true;
}

bool myQQuickView::callRoot(QQuickItem* root, const char* function, const QVariantList& args)
{
    // Scene functions take their arguments as variants; unused places stay empty.
    std::array<QGenericArgument, kMaxRootArgs> a{};
    for (qsizetype i = 0; i < args.size(); ++i)
        a[size_t(i)] = Q_ARG(QVariant, args[i]);
    return QMetaObject::invokeMethod(root, function, Qt::DirectConnection, a[0], a[1], a[2], a[3],
                                     a[4], a[5], a[6], a[7], a[8], a[9]);
}

void myQQuickView::focusInEvent(QFocusEvent* event)
{
    // Repaint and keep the event: the scene handles its own focus.
    update();
    event->accept();
}

// ---- This view's own operations -----------------------------------------------------------------

void myQQuickView::clearHidBusy()
{
    if (ctx_.link)
        ctx_.link->setLinkFree(true);
}

void myQQuickView::initUI()
{
    invokeRoot("initUI", Qt::QueuedConnection);
}

void myQQuickView::runUI()
{
    invokeRoot("run", Qt::QueuedConnection);
}

void myQQuickView::openUpdateExe() {}

void myQQuickView::setBusy(int busyTime)
{
    invokeRoot("setProtectUI", Qt::DirectConnection, {busyTime});
}

void myQQuickView::setCurrentDPI(int dpiValue)
{
    invokeRoot("setCurrentDPI", Qt::DirectConnection, {dpiValue});
}

// ---- Settings store -----------------------------------------------------------------------------

void myQQuickView::resetApconfig()
{
    store_.resetApconfig();
}

QVariant myQQuickView::getData(QVariant key, bool isRecovery)
{
    return store_.getData(key, isRecovery);
}

QVariant myQQuickView::getGlobalData(QVariant key)
{
    return store_.getGlobalData(key);
}

QVariantList myQQuickView::getDataList(QVariant key, bool isRecovery)
{
    return store_.getDataList(key, isRecovery);
}

void myQQuickView::setData(QVariant key, QVariant value)
{
    store_.setData(key, value);
}

void myQQuickView::setGlobalData(QVariant key, QVariant tmpdata)
{
    store_.setGlobalData(key, plain(tmpdata));
    if (key.toString() == QLatin1String("mouse/profileNo"))
        emit profileChosen(plain(tmpdata).toInt());
}

void myQQuickView::setDataList(QVariant key, QVariantList datalist)
{
    store_.setDataList(key, datalist);
}

void myQQuickView::setCurrentProfile(int profile)
{
    store_.setCurrentProfile(profile);
}

bool myQQuickView::loadProfile(int profile)
{
    return profiles_->loadProfile(profile);
}

void myQQuickView::saveProfile(int profile)
{
    profiles_->saveProfile(profile);
}

void myQQuickView::resetProfile(int profile)
{
    profiles_->resetProfile(profile);
}

void myQQuickView::copyProfile(int destprofile, int srcprofile)
{
    profiles_->copyProfile(destprofile, srcprofile);
}

QVariant myQQuickView::updataNameList(QVariant type, QStringList nameList)
{
    const QVariant written = nameLists_->updataNameList(type, nameList);
    if (type.toInt() == 2)
        emit profileListWritten();
    return written;
}

QVariantList myQQuickView::getNameList(QVariant type)
{
    return nameLists_->getNameList(type);
}

QStringList myQQuickView::getLangStrings(QString typeStr, QString langCode)
{
    return langStrings_->getLangStrings(typeStr, langCode);
}

void myQQuickView::loadNotificationTexts(const QString& langCode)
{
    notificationTexts_.load(
        langStrings_->getLangStrings(QString::fromLatin1(NotificationTexts::kGroup), langCode));
}

// ---- Macros -------------------------------------------------------------------------------------

bool myQQuickView::loadMacroFile(QVariant macroFileName)
{
    return macroFiles_->loadMacroFile(macroFileName);
}

void myQQuickView::saveMacroFile(QVariant macroFileName)
{
    macroFiles_->saveMacroFile(macroFileName);
}

QVariant myQQuickView::createMacroIni(QVariant name, QVariant macroIndex)
{
    return macroFiles_->createMacroIni(name, macroIndex);
}

QVariant myQQuickView::modifyMacroNameUpdateProfile(QVariant oldname, QVariant newname)
{
    return macroFiles_->modifyMacroNameUpdateProfile(oldname, newname);
}

void myQQuickView::deleteMacroUpdateProfile(QVariant macroName)
{
    macroFiles_->deleteMacroUpdateProfile(macroName);
}

QVariant myQQuickView::deleteMacroIni(QVariant name)
{
    return macroFiles_->deleteMacroIni(name);
}

QVariant myQQuickView::saveMacroIni(QVariant name, QStringList macros, QVariant repeat)
{
    return macroFiles_->saveMacroIni(name, macros, repeat);
}

QStringList myQQuickView::loadMacroIni(QVariant name)
{
    return macroFiles_->loadMacroIni(name);
}

QVariant myQQuickView::mouseSendMacroData(QVariantList macroData, QVariant macroIndex)
{
    return macroTransfer_->mouseSendMacroData(macroData, macroIndex);
}

QVariantList myQQuickView::macroDeCode(const QVariantList& actions, const QVariant& repeat,
                                       const QStringList& keyNames) const
{
    QVariantList plainActions;
    plainActions.reserve(actions.size());
    for (const QVariant& a : actions)
        plainActions << plain(a);
    return MacroCode::deCode(plainActions, plain(repeat), keyNames);
}

// ---- Buttons ------------------------------------------------------------------------------------

void myQQuickView::mouseSetKeyMatrix(QVariantList src64, bool isSendData, QVariantList otherParam)
{
    buttons_->mouseSetKeyMatrix(src64, isSendData, otherParam);
}

void myQQuickView::mouseResetKeyMatrix()
{
    buttons_->mouseResetKeyMatrix();
}

void myQQuickView::mouseSwitchKeyMatrix(int indexNo)
{
    buttons_->mouseSwitchKeyMatrix(indexNo);
}

QVariantList myQQuickView::mouseGetKeydefine(QVariant index, bool factory)
{
    return buttons_->mouseGetKeydefine(index, factory);
}

// ---- Gun data -----------------------------------------------------------------------------------

void myQQuickView::mouseSaveGundata(QVariant index, QVariantList src6)
{
    guns_->mouseSaveGundata(index, src6);
}

void myQQuickView::mouseSendGundata(int slot, QVariantList values)
{
    guns_->mouseSendGundata(slot, values);
}

void myQQuickView::modifyGundata(QVariant modifyType, QVariantList src6)
{
    guns_->modifyGundata(modifyType, src6);
}

QVariantList myQQuickView::getGunData(QVariant name)
{
    return guns_->getGunData(name);
}

QStringList myQQuickView::getGunDataKey()
{
    return guns_->getGunDataKey();
}

QVariant myQQuickView::getXYSensitive(QVariant index)
{
    return guns_->getXYSensitive(index);
}

QVariant myQQuickView::getselectGun(QVariant index)
{
    return guns_->getselectGun(index);
}

void myQQuickView::setXYSensitive(QVariant index, QVariant xyData)
{
    guns_->setXYSensitive(index, plain(xyData));
}

void myQQuickView::setSelectGun(QVariant index, QVariant xyData)
{
    guns_->setSelectGun(index, plain(xyData));
}

// ---- Sensor, rate, options, lighting ------------------------------------------------------------

void myQQuickView::mouseSetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4)
{
    options_->mouseSetKeyboardoption(byte1, byte2, byte3, byte4);
}

QVariantList myQQuickView::GetKeyboardoption()
{
    return options_->GetKeyboardoption();
}

void myQQuickView::mouseSetReportRate(uchar rate)
{
    options_->mouseSetReportRate(rate);
}

void myQQuickView::mouseSetCurrentDPI(uchar currentDPI)
{
    dpi_->mouseSetCurrentDPI(currentDPI);
}

QVariant myQQuickView::mouseGetCurrentDPI()
{
    return dpi_->mouseGetCurrentDPI();
}

void myQQuickView::mouseSetDpi(int dpiCount, QString sensorType, QVariantList dpiValueArray)
{
    dpi_->mouseSetDpi(dpiCount, sensorType, dpiValueArray);
}

void myQQuickView::mouseSetRGBEffect(uchar effect, uchar option1, uchar option2)
{
    lighting_->mouseSetRGBEffect(effect, option1, option2);
}

void myQQuickView::mouseSetRGBColor(uchar type, QVariantList src24)
{
    lighting_->mouseSetRGBColor(type, src24);
}

// ---- Profile blocks of the 560 family -----------------------------------------------------------

void myQQuickView::mouseSetProfile(uint profileNo)
{
    if (hasLink())
        blocks_.mouseSetProfile(*ctx_.link, profileNo);
}

void myQQuickView::mouseReadProfile(uint profileNo)
{
    if (hasLink())
        blocks_.mouseReadProfile(*ctx_.link, profileNo);
}

QVariant myQQuickView::mouseReadCurrentProfile()
{
    return hasLink() ? ProfileBlocks::mouseReadCurrentProfile(*ctx_.link) : QVariant(0);
}

// ---- Desktop pointer settings -------------------------------------------------------------------

PointerOptions& myQQuickView::pointer()
{
    // The desktop's settings are looked up at the first use, not at start: the system settings
    // page is rarely opened, and start-up time and memory matter more.
    if (!pointer_) {
        if (!pointerSettings_) {
            ownPointerSettings_ = createPointerSettings();
            pointerSettings_ = ownPointerSettings_.get();
        }
        pointer_ = std::make_unique<PointerOptions>(*pointerSettings_);
    }
    return *pointer_;
}

void myQQuickView::mouseSetCursorSpeed(uint cursorSpeed)
{
    pointer().mouseSetCursorSpeed(cursorSpeed);
}

void myQQuickView::mouseSetVerticalScrollLines(uint lines)
{
    pointer().mouseSetVerticalScrollLines(lines);
}

void myQQuickView::mouseSetDoubleClickSpeed(uint speed)
{
    pointer().mouseSetDoubleClickSpeed(speed);
}
