#include "gundata.h"

#include "device/hid_thread.h"
#include "device/linksink.h"
#include "model/mousecontext.h"
#include "model/profileblocks.h"
#include "sensor/deviceoptions.h"
#include "store/inifiles.h"
#include "store/settingsstore.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace gun {

uint8_t verticalValue(qint64 vertical, bool negate)
{
    const auto y = uint8_t(vertical);
    return negate ? uint8_t(-y) : y;
}

} // namespace gun

namespace {

// The key of one entry of a group, or an empty string when the name cannot be one: QSettings
// reads slashes and backslashes as group separators, and an empty name as the group itself.
QString keyFor(const char* group, const QString& text)
{
    if (text.isEmpty() || text.contains(u'/') || text.contains(u'\\'))
        return {};
    return QLatin1String(group) + u'/' + text;
}

} // namespace

QString GunData::gunFile() const
{
    if (!ctx_.store)
        return {};
    const QString path = ctx_.store->path(QLatin1String(gun::kFile));
    return QFileInfo(path).isFile() ? path : QString();
}

void GunData::mouseSaveGundata(const QString& index, const QStringList& src6)
{
    const QString file = gunFile();
    const QString key = keyFor(gun::kGroup, index);
    if (file.isEmpty() || key.isEmpty() || src6.size() < gun::kEntries)
        return;
    QSettings s(file, QSettings::IniFormat);
    s.setValue(key, src6.mid(0, gun::kEntries));
}

void GunData::modifyGundata(qint64 modifyType, const QStringList& src6)
{
    const QString file = gunFile();
    if (file.isEmpty() || src6.isEmpty())
        return;
    const QString key = keyFor(gun::kGroup, src6[0]);
    if (key.isEmpty())
        return;

    if (modifyType == 0) {
        QSettings s(file, QSettings::IniFormat);
        s.remove(key);
    } else if (modifyType == 1 && src6.size() >= gun::kRenameEntries) {
        const QString oldKey = keyFor(gun::kGroup, src6[gun::kRenameEntries - 1]);
        if (oldKey.isEmpty())
            return;
        QSettings s(file, QSettings::IniFormat);
        s.remove(oldKey);
        s.setValue(key, src6.mid(1, gun::kEntries - 1));
    }
}

QVariantList GunData::getGunData(const QString& name) const
{
    const QString file = gunFile();
    const QString key = keyFor(gun::kGroup, name);
    if (file.isEmpty() || key.isEmpty())
        return {};
    const QSettings s(file, QSettings::IniFormat);
    return IniFiles::list(s.value(key));
}

QStringList GunData::getGunDataKey() const
{
    const QString file = gunFile();
    if (file.isEmpty())
        return {};
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(QLatin1String(gun::kGroup));
    return s.childKeys();
}

void GunData::mouseSendGundata(int slot, const std::array<qint64, gun::kSlotValues>& data)
{
    if (!ctx_.isGun || slot < gun::kFirstSlot || slot > gun::kLastSlot)
        return;
    const auto repeat = uint8_t(data[0]);
    const auto horizontal = uint8_t(data[1]);

    if (ctx_.usesBlocks()) {
        if (!ctx_.blocks)
            return;
        const auto n = unsigned(slot);
        const uint8_t gunBytes[] = {blockmap::kGunMarkerValue, repeat, horizontal,
                                    gun::verticalValue(data[2], false)};
        ctx_.blocks->write(n, blockmap::kGunMarker, gunBytes);
        const uint8_t flags = ctx_.blocks->block(n)[blockmap::kGunFlags];
        ctx_.blocks->setByte(n, blockmap::kGunFlags, flags & uint8_t(~blockmap::kGunFlagsClear));
        if (ctx_.link)
            ctx_.blocks->mouseSetProfile(*ctx_.link, n);
        return;
    }

    if (!ctx_.link)
        return;
    // Whether the mouse wants the vertical offset negated is read first; the answer is needed
    // only by the step after it, so it stays with the job and never reaches the caller's side.
    const auto negate = std::make_shared<bool>(false);
    ctx_.link->add({QStringLiteral("read keyboard option"), [negate](Hid_Thread& l) {
                        const DeviceOptions::Options option = DeviceOptions::readOptionBytes(l);
                        *negate = option[gun::kNegateOptionByte - 1] != 0;
                    }});
    ctx_.link->add({QStringLiteral("gun data %1").arg(slot),
                    [negate, repeat, horizontal, vertical = data[2], slot](Hid_Thread& l) {
                        l.hid553_04H_SetGunData(repeat, horizontal,
                                                gun::verticalValue(vertical, *negate), uchar(slot));
                    }});
}

QVariant GunData::getXYSensitive(const QString& index) const
{
    const QString key = keyFor(gun::kXYSensitiveGroup, index);
    const QVariant v = ctx_.store && !key.isEmpty() ? ctx_.store->getData(key, false) : QVariant();
    return v.isValid() ? v : QVariant(gun::kDefaultXYSensitive);
}

QVariant GunData::getselectGun(const QString& index) const
{
    const QString key = keyFor(gun::kSelectGunGroup, index);
    const QVariant v = ctx_.store && !key.isEmpty() ? ctx_.store->getData(key, false) : QVariant();
    return v.isValid() ? v : QVariant(QString());
}

void GunData::setXYSensitive(const QString& index, const QVariant& xyData)
{
    const QString key = keyFor(gun::kXYSensitiveGroup, index);
    if (ctx_.store && !key.isEmpty())
        ctx_.store->setData(key, xyData);
}

void GunData::setSelectGun(const QString& index, const QVariant& xyData)
{
    const QString key = keyFor(gun::kSelectGunGroup, index);
    if (ctx_.store && !key.isEmpty())
        ctx_.store->setData(key, xyData);
}
