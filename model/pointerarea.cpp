#include "model/pointerarea.h"

#include "model/mousemodel.h"
#include "model/settingtable.h"
#include "sensor/pointeroptions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

const QString kMouseRate = QStringLiteral("mouse/mouseRate");
const QString kDoubleRate = QStringLiteral("mouse/doubleRate");
const QString kScrollRate = QStringLiteral("mouse/scrollRate");

using settingtable::kPointerKnob;
using settingtable::kWheelRows;

// A whole number from a stored or typed text: decimal, with a fraction of zero or an exponent
// allowed, as the page always read them; nothing for anything else (absent, empty, a fraction).
std::optional<double> wholeOf(const QVariant& value)
{
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    const double n = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n) || std::trunc(n) != n)
        return std::nullopt;
    return n;
}

// Half a pixel up, as the page always rounded a knob's position.
int rounded(double x)
{
    return int(std::floor(x + 0.5));
}

double onTrack(double x)
{
    return std::clamp(x, double(kPointerKnob.min), double(kPointerKnob.max));
}

} // namespace

PointerArea::PointerArea(MouseModel* model, QObject* parent) : QObject(parent), model_(model)
{
    shown_ = {kPointerKnob.defaultValue, kPointerKnob.defaultValue, true,
              QString::number(kWheelRows.defaultValue)};
    saved_ = storedOf(shown_);
}

int PointerArea::minRows()
{
    return kWheelRows.min;
}

int PointerArea::maxRows()
{
    return kWheelRows.max;
}

int PointerArea::step(double x)
{
    return settingtable::pointerStep(x);
}

PointerArea::Stored PointerArea::storedOf(const Shown& shown)
{
    int scroll = settingtable::kWheelScreenLines;
    if (shown.byRows) {
        const std::optional<double> n = wholeOf(shown.rows);
        scroll =
            n && *n >= kWheelRows.min ? int(std::min<double>(*n, kWheelRows.max)) : kWheelRows.min;
    }
    return {rounded(shown.mouseRate), rounded(shown.doubleRate), scroll};
}

void PointerArea::update(const Shown& shown, const Stored& saved)
{
    const bool wasDirty = dirty();
    const Shown before = shown_;
    const bool savedChanges = !(saved == saved_);
    shown_ = shown;
    saved_ = saved;
    bool shownChanges = false;
    if (shown.mouseRate != before.mouseRate) {
        shownChanges = true;
        emit mouseRateChanged();
    }
    if (shown.doubleRate != before.doubleRate) {
        shownChanges = true;
        emit doubleRateChanged();
    }
    if (shown.byRows != before.byRows) {
        shownChanges = true;
        emit byRowsChanged();
    }
    if (shown.rows != before.rows) {
        shownChanges = true;
        emit rowsChanged();
    }
    if (shownChanges)
        emit shownChanged();
    if (savedChanges)
        emit savedChanged();
    if (dirty() != wasDirty)
        emit dirtyChanged();
}

void PointerArea::load(bool factory)
{
    if (!model_)
        return;
    const SettingsStore& store = model_->store();
    Shown shown = shown_;
    if (const auto x = wholeOf(store.getData(kMouseRate, factory)))
        shown.mouseRate = onTrack(*x);
    if (const auto x = wholeOf(store.getData(kDoubleRate, factory)))
        shown.doubleRate = onTrack(*x);
    if (const auto lines = wholeOf(store.getData(kScrollRate, factory))) {
        if (*lines > kWheelRows.max) {
            shown.byRows = false;
        } else if (*lines >= kWheelRows.min) {
            shown.byRows = true;
            shown.rows = QString::number(int(*lines));
        }
    }
    update(shown, factory ? saved_ : storedOf(shown));
}

void PointerArea::send()
{
    if (!model_)
        return;
    const Stored s = storedOf(shown_);
    PointerOptions& desktop = model_->pointer();
    desktop.mouseSetCursorSpeed(unsigned(step(s.mouseRate)));
    desktop.mouseSetDoubleClickSpeed(unsigned(step(s.doubleRate)));
    desktop.mouseSetVerticalScrollLines(unsigned(s.scroll));
}

void PointerArea::save()
{
    saveData(true, 0);
}

void PointerArea::saveData(bool sendToo, int which)
{
    if (!model_)
        return;
    const Stored s = storedOf(shown_);
    SettingsStore& store = model_->store();
    store.setData(kMouseRate, s.mouseRate);
    store.setData(kDoubleRate, s.doubleRate);
    store.setData(kScrollRate, s.scroll);
    if (sendToo) {
        PointerOptions& desktop = model_->pointer();
        if (which == 0 || which == 1)
            desktop.mouseSetCursorSpeed(unsigned(step(s.mouseRate)));
        if (which == 0 || which == 2)
            desktop.mouseSetDoubleClickSpeed(unsigned(step(s.doubleRate)));
        if (which == 0 || which == 3)
            desktop.mouseSetVerticalScrollLines(unsigned(s.scroll));
    }
    update(shown_, s);
}

void PointerArea::setMouseRate(double x)
{
    if (std::isnan(x))
        return;
    Shown shown = shown_;
    shown.mouseRate = onTrack(x);
    update(shown, saved_);
}

void PointerArea::setDoubleRate(double x)
{
    if (std::isnan(x))
        return;
    Shown shown = shown_;
    shown.doubleRate = onTrack(x);
    update(shown, saved_);
}

void PointerArea::setByRows(bool byRows)
{
    Shown shown = shown_;
    shown.byRows = byRows;
    update(shown, saved_);
}

void PointerArea::setRows(const QString& text)
{
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    Shown shown = shown_;
    shown.rows = ok && n >= 1 ? text : QStringLiteral("1");
    update(shown, saved_);
}

void PointerArea::readApplies()
{
    QVariantList applies{0, 0, 0};
    if (model_) {
        constexpr std::array settings{PointerSetting::Speed, PointerSetting::DoubleClick,
                                      PointerSetting::WheelLines};
        for (size_t i = 0; i < settings.size(); ++i)
            applies[qsizetype(i)] = int(model_->pointer().applies(settings[i]));
    }
    if (applies == applies_)
        return;
    applies_ = applies;
    emit appliesChanged();
}
