/*
 * Keeps the DPI page's stage values in three copies: read_ as last read from the profile, shown_
 * as the page edits them, and saved_ as the profile holds them, each with a stage count. load()
 * reads the limits and values through the model's settings store and maps them through shownValue_
 * into shown_. setValue() and setStageCount() change only the shown copy, and saveData() writes it
 * back and makes it the saved one. Every change of values or counts goes through update(), which
 * emits only the signals whose group actually changed.
 */
#include "model/dpiarea.h"

#include "model/dirtyflag.h"
#include "model/mousemodel.h"
#include "model/settingtable.h"
#include "store/profilevalues.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

const QString kDpiCount = QStringLiteral("mouse/dpiCount");
const QString kCurrentDpiCount = QStringLiteral("mouse/currentDpiCount");
const QString kDpiValueArray = QStringLiteral("mouse/dpiValueArray");
const QString kMinDpi = QStringLiteral("mouse/minDPI");
const QString kMaxDpi = QStringLiteral("mouse/maxDPI");
const QString kSensorType = QStringLiteral("mouse/sensorType");
const QString kDpiBase = QStringLiteral("mouse/dpiBase");

// A stored whole number, cut into int's range.
std::optional<int> whole(const QVariant& v)
{
    // Anything integerOf cannot read as a whole number gives no value, so callers keep what they
    // had.
    const std::optional<qlonglong> n = ProfileValues::integerOf(v);
    if (!n)
        return std::nullopt;
    // Out-of-range numbers are clamped rather than dropped: a stored 5000000000 reads as
    // 2147483647.
    return int(std::clamp<qlonglong>(*n, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()));
}

} // namespace

DpiArea::DpiArea(MouseModel* model, QObject* parent) : QObject(parent), model_(model) {}

QVariantList DpiArea::list(const Values& v)
{
    return QVariantList(v.cbegin(), v.cend());
}

void DpiArea::setStageInUse(int stage)
{
    if (stage == stageInUse_)
        return;
    stageInUse_ = stage;
    emit stageInUseChanged();
}

void DpiArea::update(const Values& shown, int stageCount, const Values& saved, int savedStageCount,
                     bool savedWhole)
{
    // Dirty is taken before any field changes, so dirtyChanged fires only when the result flips.
    const bool wasDirty = dirty();
    const bool shownChanges = shown != shown_ || stageCount != stageCount_;
    const bool savedChanges =
        saved != saved_ || savedStageCount != savedStageCount_ || savedWhole != savedWhole_;
    // All five fields are assigned before any signal, so a handler reading one property already
    // sees the others updated.
    shown_ = shown;
    stageCount_ = stageCount;
    saved_ = saved;
    savedStageCount_ = savedStageCount;
    savedWhole_ = savedWhole;
    if (shownChanges)
        emit shownChanged();
    if (savedChanges)
        emit savedChanged();
    if (dirty() != wasDirty)
        emit dirtyChanged();
}

// A value that makes no sense keeps the one before. More than eight stages the mouse has not:
// such a count is no count.
void DpiArea::readLimits()
{
    const SettingsStore& store = model_->store();
    // The count is kept only inside kDpiStages; a stored 0 or 9 leaves maxStages_ as it was.
    if (const auto count = whole(store.getData(kDpiCount, false));
        count && *count >= settingtable::kDpiStages.min && *count <= settingtable::kDpiStages.max)
        maxStages_ = *count;
    const auto minimum = whole(store.getGlobalData(kMinDpi));
    const auto maximum = whole(store.getGlobalData(kMaxDpi));
    // Minimum and maximum are taken only as a pair with 0 < minimum < maximum: 100 and 100 keep
    // both old values.
    if (minimum && maximum && *minimum > 0 && *maximum > *minimum) {
        minDpi_ = *minimum;
        maxDpi_ = *maximum;
    }
    const QVariant sensor = store.getGlobalData(kSensorType);
    if (sensor.isValid() && !sensor.toString().isEmpty())
        sensorType_ = sensor.toString();
    if (const auto base = whole(store.getGlobalData(kDpiBase)); base && *base >= 1)
        dpiBase_ = *base;
    // offeredStages_ only shrinks: with 8 offered and a profile of 4 stages it becomes 4, and a
    // later profile of 8 leaves it at 4.
    offeredStages_ = std::min(offeredStages_, maxStages_);
    emit limitsChanged();
}

void DpiArea::load(bool factory)
{
    if (!model_)
        return;
    const SettingsStore& store = model_->store();
    // A factory reading keeps the current count and limits; only a profile reading replaces them.
    int count = stageCount_;
    if (!factory) {
        readLimits();
        if (const auto current = whole(store.getData(kCurrentDpiCount, false)))
            count = *current;
    }
    const QVariantList stored = store.getDataList(kDpiValueArray, factory);
    // The list is whole only with all eight stages present and each positive; a stage that fails
    // keeps its earlier read_ value.
    bool wholeList = stored.size() >= dpi::kStageCount;
    for (qsizetype i = 0; i < dpi::kStageCount && i < stored.size(); ++i) {
        if (const auto v = whole(stored[i]); v && *v > 0)
            read_[size_t(i)] = *v;
        else
            wholeList = false;
    }
    // A stored count of 6 with maxStages_ 4 becomes 4; 0 becomes 1.
    count = std::clamp(count, 1, maxStages_);
    Values shown{};
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = shownValue_ ? shownValue_(read_[i], minDpi_, maxDpi_, dpiBase_) : read_[i];
    // For the factory the saved side is passed back unchanged, so the page turns dirty wherever
    // factory values differ; a profile reading makes the values read the saved ones.
    if (factory)
        update(shown, count, saved_, savedStageCount_, savedWhole_);
    else
        update(shown, count, shown, count, wholeList);
    if (!factory)
        setNotSent(false);
    ++loads_;
    emit loaded();
}

void DpiArea::send()
{
    if (!model_)
        return;
    // The mouse call takes 64-bit values, so the shown ints are widened here.
    std::array<qint64, dpi::kStageCount> values{};
    std::copy(shown_.cbegin(), shown_.cend(), values.begin());
    model_->dpi().mouseSetDpi(stageCount_, sensorType_, values);
}

void DpiArea::save()
{
    saveData(true);
}

void DpiArea::saveData(bool sendToo)
{
    if (!model_)
        return;
    model_->store().setDataList(kDpiValueArray, list(shown_));
    model_->store().setData(kCurrentDpiCount, stageCount_);
    if (sendToo)
        send();
    // Shown becomes saved and whole whether or not it was sent.
    update(shown_, stageCount_, shown_, stageCount_, true);
    // Without sendToo, notSent_ keeps its value.
    if (sendToo)
        setNotSent(false);
}

void DpiArea::setNotSent(bool notSent)
{
    setDirtyFlag(*this, notSent_, notSent);
}

void DpiArea::setValue(int stage, int value)
{
    if (stage < 0 || stage >= dpi::kStageCount)
        return;
    Values shown = shown_;
    shown[size_t(stage)] = value;
    update(shown, stageCount_, saved_, savedStageCount_, savedWhole_);
}

void DpiArea::setStageCount(int count)
{
    // The count is checked against the table range kDpiStages, not against maxStages_.
    if (count < settingtable::kDpiStages.min || count > settingtable::kDpiStages.max)
        return;
    update(shown_, count, saved_, savedStageCount_, savedWhole_);
}
