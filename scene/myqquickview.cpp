#include "myqquickview.h"

#include "scenepagemath.h"

#include "buttons/macrocode.h"
#include "device/hid_thread.h"
#include "model/mousemodel.h"
#include "sensor/pointeroptions.h"

#include <QJSValue>

namespace {

// A script array or object passed where a variant is taken arrives wrapped as a QJSValue, which
// QSettings would store as an opaque blob; unwrap it into plain lists and maps.
QVariant plain(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<QJSValue>() ? v.value<QJSValue>().toVariant() : v;
}

} // namespace

myQQuickView::myQQuickView(MouseModel& model, QWidget* parent)
    : QQuickWidget(parent), model_(model), root_(*this, model)
{
    ScenePageMath::registerType();
}

myQQuickView::~myQQuickView() = default;

Hid_Thread* myQQuickView::link() const
{
    return model_.deviceLink();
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
    if (Hid_Thread* l = link())
        l->setLinkFree(true);
}

void myQQuickView::initUI()
{
    root_.initUI();
}

void myQQuickView::runUI()
{
    root_.run();
}

void myQQuickView::openUpdateExe() {}

void myQQuickView::setBusy(int busyTime)
{
    root_.setProtectUI(busyTime);
}

void myQQuickView::setCurrentDPI(int dpiValue)
{
    root_.setCurrentDPI(dpiValue);
}

// ---- Settings store -----------------------------------------------------------------------------

void myQQuickView::resetApconfig()
{
    model_.store().resetApconfig();
}

QVariant myQQuickView::getData(QVariant key, bool isRecovery)
{
    return model_.store().getData(key, isRecovery);
}

QVariant myQQuickView::getGlobalData(QVariant key)
{
    return model_.store().getGlobalData(key);
}

QVariantList myQQuickView::getDataList(QVariant key, bool isRecovery)
{
    return model_.store().getDataList(key, isRecovery);
}

void myQQuickView::setData(QVariant key, QVariant value)
{
    model_.store().setData(key, value);
}

void myQQuickView::setGlobalData(QVariant key, QVariant tmpdata)
{
    model_.store().setGlobalData(key, plain(tmpdata));
}

void myQQuickView::setDataList(QVariant key, QVariantList datalist)
{
    model_.store().setDataList(key, datalist);
}

void myQQuickView::setCurrentProfile(int profile)
{
    model_.store().setCurrentProfile(profile);
}

bool myQQuickView::loadProfile(int profile)
{
    return model_.profiles().loadProfile(profile);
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
    return model_.nameLists().updataNameList(type, nameList);
}

QVariantList myQQuickView::getNameList(QVariant type)
{
    return model_.nameLists().getNameList(type);
}

QStringList myQQuickView::getLangStrings(QString typeStr, QString langCode)
{
    return model_.langStrings().getLangStrings(typeStr, langCode);
}

void myQQuickView::loadNotificationTexts(const QString& langCode)
{
    model_.loadNotificationTexts(langCode);
}

// ---- Macros -------------------------------------------------------------------------------------

bool myQQuickView::loadMacroFile(QVariant macroFileName)
{
    return model_.macroFiles().loadMacroFile(macroFileName);
}

void myQQuickView::saveMacroFile(QVariant macroFileName)
{
    model_.macroFiles().saveMacroFile(macroFileName);
}

QVariant myQQuickView::createMacroIni(QVariant name, QVariant macroIndex)
{
    return model_.macroFiles().createMacroIni(name, macroIndex);
}

QVariant myQQuickView::modifyMacroNameUpdateProfile(QVariant oldname, QVariant newname)
{
    return model_.macroFiles().modifyMacroNameUpdateProfile(oldname, newname);
}

void myQQuickView::deleteMacroUpdateProfile(QVariant macroName)
{
    model_.macroFiles().deleteMacroUpdateProfile(macroName);
}

QVariant myQQuickView::deleteMacroIni(QVariant name)
{
    return model_.macroFiles().deleteMacroIni(name);
}

QVariant myQQuickView::saveMacroIni(QVariant name, QStringList macros, QVariant repeat)
{
    return model_.macroFiles().saveMacroIni(name, macros, repeat);
}

QStringList myQQuickView::loadMacroIni(QVariant name)
{
    return model_.macroFiles().loadMacroIni(name);
}

QVariant myQQuickView::mouseSendMacroData(QVariantList macroData, QVariant macroIndex)
{
    return model_.macroTransfer().mouseSendMacroData(macroData, macroIndex);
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
    model_.buttons().mouseSetKeyMatrix(src64, isSendData, otherParam);
}

void myQQuickView::mouseResetKeyMatrix()
{
    model_.buttons().mouseResetKeyMatrix();
}

void myQQuickView::mouseSwitchKeyMatrix(int indexNo)
{
    model_.buttons().mouseSwitchKeyMatrix(indexNo);
}

QVariantList myQQuickView::mouseGetKeydefine(QVariant index, bool factory)
{
    return model_.buttons().mouseGetKeydefine(index, factory);
}

// ---- Gun data -----------------------------------------------------------------------------------

void myQQuickView::mouseSaveGundata(QVariant index, QVariantList src6)
{
    model_.guns().mouseSaveGundata(index, src6);
}

void myQQuickView::mouseSendGundata(int slot, QVariantList values)
{
    model_.guns().mouseSendGundata(slot, values);
}

void myQQuickView::modifyGundata(QVariant modifyType, QVariantList src6)
{
    model_.guns().modifyGundata(modifyType, src6);
}

QVariantList myQQuickView::getGunData(QVariant name)
{
    return model_.guns().getGunData(name);
}

QStringList myQQuickView::getGunDataKey()
{
    return model_.guns().getGunDataKey();
}

QVariant myQQuickView::getXYSensitive(QVariant index)
{
    return model_.guns().getXYSensitive(index);
}

QVariant myQQuickView::getselectGun(QVariant index)
{
    return model_.guns().getselectGun(index);
}

void myQQuickView::setXYSensitive(QVariant index, QVariant xyData)
{
    model_.guns().setXYSensitive(index, plain(xyData));
}

void myQQuickView::setSelectGun(QVariant index, QVariant xyData)
{
    model_.guns().setSelectGun(index, plain(xyData));
}

// ---- Sensor, rate, options, lighting ------------------------------------------------------------

void myQQuickView::mouseSetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4)
{
    model_.options().mouseSetKeyboardoption(byte1, byte2, byte3, byte4);
}

QVariantList myQQuickView::GetKeyboardoption()
{
    return model_.options().GetKeyboardoption();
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
    model_.dpi().mouseSetDpi(dpiCount, sensorType, dpiValueArray);
}

void myQQuickView::mouseSetRGBEffect(uchar effect, uchar option1, uchar option2)
{
    model_.lighting().mouseSetRGBEffect(effect, option1, option2);
}

void myQQuickView::mouseSetRGBColor(uchar type, QVariantList src24)
{
    model_.lighting().mouseSetRGBColor(type, src24);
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
    return l ? ProfileBlocks::mouseReadCurrentProfile(*l) : QVariant(0);
}

// ---- Desktop pointer settings -------------------------------------------------------------------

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
