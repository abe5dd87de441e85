/*
 * Holds the six editable guns as a list model and the three slots that pick the gun each mouse
 * slot uses. Gun edits go straight to the gun file through storeRow() and slot choices to the
 * global settings through storeSlots(); the mouse gets them only on send(). sentRows_ and
 * sentSlots_ hold what was last read or sent, dirty() compares against them, and each change that
 * may move slots, periods or dirty runs inside change(), which emits only the signals whose values
 * moved.
 */
#include "model/gunarea.h"

#include "model/mousemodel.h"
#include "model/settingtable.h"
#include "store/inifiles.h"
#include "store/profilevalues.h"

#include <optional>

namespace {

const QString kSelectGun = QStringLiteral("mouse/selectGun");

// The guns a gun file without them shows.
const char* const kNames[GunArea::kGuns] = {"M416", "AKM", "M16A4", "SCAR-L", "UNP9", "Thomson"};

// The factory reset's vertical offsets of the first three guns, and their fire period.
constexpr int kFactoryOffsets[GunArea::kSlots] = {5, 7, 8};
// resetRows() sets this period on the first three guns together with their factory offsets.
constexpr int kFactoryPeriod = 9;

// Gives nothing when the value is no whole number or lies outside low … high, so a stored entry
// either fits or is ignored.
std::optional<int> inRange(const QVariant& v, int low, int high)
{
    const std::optional<qlonglong> n = ProfileValues::integerOf(v);
    if (!n || *n < low || *n > high)
        return std::nullopt;
    return int(*n);
}

bool fits(int value, const settingtable::Range& range)
{
    return value >= range.min && value <= range.max;
}

} // namespace

// ---- GunRowModel ----------------------------------------------------------------------------

GunRowModel::GunRowModel(QObject* parent) : QAbstractListModel(parent)
{
    // Each name is also the row's image name. The rows are made once here and afterwards changed
    // only through setRow(), so count stays six, as its CONSTANT property needs.
    for (const char* name : kNames) {
        GunRow row;
        row.name = row.image = QString::fromLatin1(name);
        rows_.append(row);
    }
}

int GunRowModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : count();
}

QVariant GunRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const GunRow& r = rows_[index.row()];
    switch (role) {
    case Name:
        return r.name;
    case Image:
        return r.image;
    case Key:
        return r.key;
    case Period:
        return r.period;
    case X:
        return r.x;
    case Y:
        return r.y;
    case Times:
        return r.times;
    default:
        return {};
    }
}

QHash<int, QByteArray> GunRowModel::roleNames() const
{
    return {{Name, "gunName"}, {Image, "gunImage"}, {Key, "gunKey"},    {Period, "gunPeriod"},
            {X, "gunX"},       {Y, "gunY"},         {Times, "gunTimes"}};
}

QVariantMap GunRowModel::get(int index) const
{
    QVariantMap out;
    if (index < 0 || index >= count())
        return out;
    // The map is keyed by role names: get(0) gives gunName "M416" and gunPeriod 10 before any
    // load.
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        out.insert(QString::fromLatin1(it.value()), data(this->index(index), it.key()));
    return out;
}

void GunRowModel::setRow(int index, const GunRow& row)
{
    // An unchanged row emits nothing, so writing back a loaded row does not stir the view.
    if (index < 0 || index >= count() || rows_[index] == row)
        return;
    rows_[index] = row;
    emit dataChanged(this->index(index), this->index(index));
}

// ---- GunArea --------------------------------------------------------------------------------

GunArea::GunArea(MouseModel* model, QObject* parent)
    : QObject(parent), model_(model), rows_(this), sentRows_(rows_.rows())
{}

QList<int> GunArea::periods() const
{
    QList<int> out;
    // A slot whose index lies outside the rows contributes period 0.
    for (int gun : slots_)
        out.append(gun >= 0 && gun < rows_.count() ? rows_.rows()[gun].period : 0);
    return out;
}

QVariantList GunArea::periodList() const
{
    const QList<int> p = periods();
    return QVariantList(p.cbegin(), p.cend());
}

template<typename Change> void GunArea::change(Change&& apply)
{
    // Slots, periods and dirty are taken before apply() and compared after, so each signal fires
    // once per change however many rows apply() touches; the rows' own dataChanged still fires
    // inside apply().
    const bool wasDirty = dirty();
    const Slots slotsBefore = slots_;
    const QList<int> periodsBefore = periods();
    apply();
    if (slots_ != slotsBefore)
        emit slotsChanged();
    if (periods() != periodsBefore)
        emit periodsChanged();
    if (dirty() != wasDirty)
        emit dirtyChanged();
}

void GunArea::markSent()
{
    change([this] {
        // Taking the current rows and slots as sent makes dirty() false.
        sentRows_ = rows_.rows();
        sentSlots_ = slots_;
    });
}

void GunArea::load(bool /*factory*/)
{
    if (!model_)
        return;
    change([this] {
        GunData& guns = model_->guns();
        for (int i = 0; i < rows_.count(); ++i) {
            const QVariantList data = guns.getGunData(QString::number(i));
            GunRow row = rows_.rows()[i];
            // Entries run name, key, period, x, y, times, the order storeRow() writes; a blank
            // name or key keeps the shown one.
            if (data.size() > 0 && !data[0].toString().trimmed().isEmpty())
                row.name = data[0].toString();
            if (data.size() > 1 && !data[1].toString().trimmed().isEmpty())
                row.key = data[1].toString();
            const auto number = [&data](int entry, const settingtable::Range& range, int& into) {
                if (entry < data.size())
                    if (const auto n = inRange(data[entry], range.min, range.max))
                        into = *n;
            };
            number(2, settingtable::kGunPeriod, row.period);
            number(3, settingtable::kGunOffset, row.x);
            number(4, settingtable::kGunOffset, row.y);
            number(5, settingtable::kGunTimes, row.times);
            rows_.setRow(i, row);
        }
        const QVariantList stored = IniFiles::list(model_->store().getGlobalData(kSelectGun));
        // Slots are read only from a list of at least three; each is then checked alone, so one
        // bad entry keeps that slot while the others load.
        if (stored.size() >= kSlots) {
            for (int slot = 0; slot < kSlots; ++slot)
                if (const auto n = inRange(stored[slot], 0, rows_.count() - 1))
                    slots_[size_t(slot)] = *n;
        }
        // What was just read counts as sent, so the area is clean after a load.
        sentRows_ = rows_.rows();
        sentSlots_ = slots_;
    });
}

void GunArea::sendSlot(int slot)
{
    // Slots are numbered 1 … 3 toward the mouse; the fire period is not among the values sent
    // here.
    const GunRow& g = rows_.rows()[slots_[size_t(slot)]];
    model_->guns().mouseSendGundata(slot + 1, {g.times, g.x, g.y});
}

void GunArea::send()
{
    if (!model_)
        return;
    for (int slot = 0; slot < kSlots; ++slot)
        sendSlot(slot);
    // send() looks at no result of the three calls before marking everything sent.
    markSent();
}

void GunArea::save()
{
    // Storing needs the model, but send() is called either way and returns on its own without one.
    if (model_) {
        for (int i = 0; i < rows_.count(); ++i)
            storeRow(i);
        storeSlots();
    }
    send();
}

void GunArea::sendIfChanged()
{
    if (dirty())
        send();
}

void GunArea::storeSlots()
{
    if (model_)
        model_->store().setGlobalData(kSelectGun, QVariantList(slots_.cbegin(), slots_.cend()));
}

void GunArea::storeRow(int gun)
{
    if (!model_)
        return;
    const GunRow& r = rows_.rows()[gun];
    // The image is not written; the numbers go as decimal text.
    model_->guns().mouseSaveGundata(QString::number(gun),
                                    {r.name, r.key, QString::number(r.period), QString::number(r.x),
                                     QString::number(r.y), QString::number(r.times)});
}

void GunArea::choose(int slot, int gun)
{
    // A new choice is stored at once but stays dirty until sent.
    if (slot < 0 || slot >= kSlots || gun < 0 || gun >= rows_.count() ||
        slots_[size_t(slot)] == gun)
        return;
    change([&] { slots_[size_t(slot)] = gun; });
    storeSlots();
}

void GunArea::setField(int gun, Field field, int value)
{
    if (gun < 0 || gun >= rows_.count())
        return;
    GunRow row = rows_.rows()[gun];
    // Field picks both the member to write and its range: Y uses kGunOffset, Period kGunPeriod,
    // Times kGunTimes; x has no setter.
    int& into = field == Field::Y ? row.y : field == Field::Period ? row.period : row.times;
    const settingtable::Range& range = field == Field::Y        ? settingtable::kGunOffset
                                       : field == Field::Period ? settingtable::kGunPeriod
                                                                : settingtable::kGunTimes;
    if (!fits(value, range) || into == value)
        return;
    into = value;
    // The row reaches the gun file only after the model holds it, since storeRow() reads it from
    // there.
    change([&] { rows_.setRow(gun, row); });
    storeRow(gun);
}

void GunArea::setOffset(int gun, int y)
{
    setField(gun, Field::Y, y);
}

void GunArea::setPeriod(int gun, int period)
{
    setField(gun, Field::Period, period);
}

void GunArea::setTimes(int gun, int times)
{
    setField(gun, Field::Times, times);
}

void GunArea::resetRows()
{
    change([this] {
        // Only the first three rows change; later guns and every x, times, name and key keep their
        // values.
        slots_ = {0, 1, 2};
        for (int i = 0; i < kSlots; ++i) {
            GunRow row = rows_.rows()[i];
            row.y = kFactoryOffsets[i];
            row.period = kFactoryPeriod;
            rows_.setRow(i, row);
        }
    });
    storeSlots();
    for (int i = 0; i < kSlots; ++i)
        storeRow(i);
}

void GunArea::sendReset()
{
    // The slots are sent before reset() is emitted, so listeners already see the area clean.
    send();
    emit reset();
}
