/*
 * Keeps the shown and saved lighting values of the edited profile. It reads them from the settings
 * store, stores them back and sends them through the model's lighting operations. load fills both
 * sets, or only the shown set for the factory profile. The edit invokables change only the shown
 * set through show, and save or saveParts copy shown into saved and the store. Every change goes
 * through update, which emits shownChanged, savedChanged and dirtyChanged only when each really
 * changes.
 */
#include "model/lightingarea.h"

#include "model/dirtyflag.h"
#include "model/mousemodel.h"
#include "store/profilevalues.h"

#include <algorithm>
#include <optional>

namespace {

// Store keys: the effect list holds effect, speed and brightness; the colour list holds red, green
// and blue for each block in turn.
const QString kLightValue = QStringLiteral("mouse/lightValue");
const QString kColorValue = QStringLiteral("mouse/colorValue");

// Three stored values make one colour block.
constexpr int kBlocks = lighting::kColourValues / 3;

// The whole number an entry holds when it lies in the range.
std::optional<int> inRange(const QVariantList& list, qsizetype i, const settingtable::Range& r)
{
    // A short list yields nothing, so a missing entry keeps the shown value.
    if (i >= list.size())
        return std::nullopt;
    const std::optional<qlonglong> n = ProfileValues::integerOf(list[i]);
    // Anything integerOf does not read as a whole number, or a number outside min to max
    // inclusive, yields nothing. Example: with range 0 to 4, 7 yields nothing and 3 yields 3.
    if (!n || *n < r.min || *n > r.max)
        return std::nullopt;
    return int(*n);
}

bool onScale(int step, const settingtable::Range& r)
{
    return step >= r.min && step <= r.max;
}

} // namespace

LightingArea::LightingArea(MouseModel* model, QObject* parent) : QObject(parent), model_(model)
{
    // Saved starts equal to shown and both whole flags start true, so a fresh area is not dirty.
    saved_ = shown_;
}

QVariantList LightingArea::list(const Values& v)
{
    return QVariantList(v.colours.cbegin(), v.colours.cend());
}

void LightingArea::update(const Values& shown, const Values& saved, bool effectWhole,
                          bool coloursWhole)
{
    // dirty is taken before the assignments so that dirtyChanged fires only when the result flips.
    const bool wasDirty = dirty();
    const bool shownChanges = !(shown == shown_);
    const bool savedChanges =
        !(saved == saved_) || effectWhole != effectWhole_ || coloursWhole != coloursWhole_;
    shown_ = shown;
    saved_ = saved;
    effectWhole_ = effectWhole;
    coloursWhole_ = coloursWhole;
    if (shownChanges)
        emit shownChanged();
    if (savedChanges)
        emit savedChanged();
    if (dirty() != wasDirty)
        emit dirtyChanged();
}

void LightingArea::load(bool factory)
{
    if (!model_)
        return;
    // The multicolour effects join the list with the first profile read.
    if (!factory && model_->isColorful() && effectCount_ != int(settingtable::kEffects.size())) {
        // effectCount_ only grows: once raised to the full list it stays there, and a factory read
        // never raises it.
        effectCount_ = int(settingtable::kEffects.size());
        emit effectCountChanged();
    }
    const SettingsStore& store = model_->store();
    Values v = shown_;
    const QVariantList effect = store.getDataList(kLightValue, factory);
    // The upper bound comes from effectCount_, so a multicolour effect stored while the
    // single-colour list is offered counts as out of range and keeps the shown effect.
    const auto e = inRange(effect, 0, {0, effectCount_ - 1});
    const auto s = inRange(effect, 1, settingtable::kLightSpeed);
    const auto b = inRange(effect, 2, settingtable::kLightBrightness);
    v.effect = e.value_or(v.effect);
    v.speed = s.value_or(v.speed);
    v.brightness = b.value_or(v.brightness);
    // The effect half is whole only when all three entries were usable; one bad entry keeps the
    // area dirty until saved.
    const bool effectWhole = e && s && b;

    // A colour is taken whole or not at all.
    const QVariantList colours = store.getDataList(kColorValue, factory);
    bool coloursWhole = true;
    // Example: block 1 reads entries 3, 4 and 5. If entry 4 is out of range, the block keeps its
    // shown colour and coloursWhole turns false.
    for (int block = 0; block < kBlocks; ++block) {
        std::array<int, 3> rgb{};
        bool whole = true;
        for (int c = 0; c < 3 && whole; ++c) {
            const auto n = inRange(colours, 3 * block + c, settingtable::kColour);
            whole = n.has_value();
            rgb[size_t(c)] = n.value_or(0);
        }
        if (whole)
            std::copy(rgb.cbegin(), rgb.cend(), v.colours.begin() + 3 * block);
        coloursWhole = coloursWhole && whole;
    }
    // Factory values change only the shown set, leaving saved and the whole flags as they were, so
    // the difference shows as dirty. Profile values set both sets at once.
    if (factory)
        show(v);
    else
        update(v, v, effectWhole, coloursWhole);
    // Only a profile read clears the not-sent mark; a factory read leaves it as it was.
    if (!factory)
        setNotSent(false);
    // selectionChanged is emitted even when the block and marker were already at these values.
    selected_ = 0;
    pickedAt_ = -1;
    emit selectionChanged();
}

void LightingArea::send()
{
    if (model_)
        sendParts(true, true);
}

// The colour table goes out as type 0 for a multicolour light, 1 for a single-colour one.
void LightingArea::sendParts(bool effect, bool colours)
{
    if (effect)
        model_->lighting().mouseSetRGBEffect(uchar(shown_.effect), uchar(shown_.speed),
                                             uchar(shown_.brightness));
    if (colours) {
        // Widened into a qint64 array of the same length for the colour call.
        std::array<qint64, lighting::kColourValues> values{};
        std::copy(shown_.colours.cbegin(), shown_.colours.cend(), values.begin());
        model_->lighting().mouseSetRGBColor(model_->isColorful() ? 0 : 1, values);
    }
}

void LightingArea::save()
{
    saveParts(true, All);
}

void LightingArea::saveParts(bool sendToo, int part)
{
    if (!model_)
        return;
    // A part number other than the three named ones selects neither half.
    const bool effect = part == All || part == EffectPart;
    const bool colours = part == All || part == ColourPart;
    // Starts from the current saved set, so the half not stored keeps its saved values and its
    // whole flag.
    Values saved = saved_;
    bool effectWhole = effectWhole_;
    bool coloursWhole = coloursWhole_;
    if (effect) {
        model_->store().setDataList(kLightValue, {shown_.effect, shown_.speed, shown_.brightness});
        saved.effect = shown_.effect;
        saved.speed = shown_.speed;
        saved.brightness = shown_.brightness;
        effectWhole = true;
    }
    if (colours) {
        model_->store().setDataList(kColorValue, list(shown_));
        saved.colours = shown_.colours;
        coloursWhole = true;
    }
    if (sendToo)
        sendParts(effect, colours);
    update(shown_, saved, effectWhole, coloursWhole);
    // The not-sent mark is cleared only when everything was stored and sent; a partial save leaves
    // it as it was.
    if (sendToo && part == All)
        setNotSent(false);
}

void LightingArea::setNotSent(bool notSent)
{
    setDirtyFlag(*this, notSent_, notSent);
}

void LightingArea::chooseEffect(int position)
{
    // effectCount_ bounds the choice, so multicolour effects cannot be chosen before a multicolour
    // profile has been read.
    if (position < 0 || position >= effectCount_)
        return;
    const settingtable::Effect& e = settingtable::effect(position);
    Values v = shown_;
    v.effect = position;
    // A negative step in the effect's table entry leaves the current step as it is.
    if (e.speedStep >= 0)
        v.speed = e.speedStep;
    if (e.brightnessStep >= 0)
        v.brightness = e.brightnessStep;
    show(v);
}

void LightingArea::setSpeed(int step)
{
    if (!onScale(step, settingtable::kLightSpeed))
        return;
    Values v = shown_;
    v.speed = step;
    show(v);
}

void LightingArea::setBrightness(int step)
{
    if (!onScale(step, settingtable::kLightBrightness))
        return;
    Values v = shown_;
    v.brightness = step;
    show(v);
}

void LightingArea::selectBlock(int block)
{
    if (block < 0 || block >= kBlocks)
        return;
    selected_ = block;
    // A new block drops the picked position, so the marker follows that block's own colour.
    pickedAt_ = -1;
    emit selectionChanged();
}

void LightingArea::setColour(const QVariantList& typed)
{
    std::array<int, 3> rgb{};
    for (int c = 0; c < 3; ++c)
        rgb[size_t(c)] = inRange(typed, c, settingtable::kColour).value_or(0);
    // -1 marks a typed colour, so the marker returns to the colour's own position.
    setColourOfSelected(rgb, -1);
}

void LightingArea::pick(int position, const QVariantList& rgb)
{
    std::array<int, 3> colour{};
    for (int c = 0; c < 3; ++c) {
        // Unlike setColour, a single bad component makes the whole pick do nothing.
        const auto n = inRange(rgb, c, settingtable::kColour);
        if (!n)
            return;
        colour[size_t(c)] = *n;
    }
    setColourOfSelected(colour,
                        std::clamp(position, settingtable::kHue.min, settingtable::kHue.max));
}

void LightingArea::setColourOfSelected(const std::array<int, 3>& rgb, int pickedAt)
{
    Values v = shown_;
    // selectBlock and load keep selected_ within the block range, so the three values land inside
    // the array.
    std::copy(rgb.cbegin(), rgb.cend(), v.colours.begin() + 3 * selected_);
    show(v);
    // The colour change itself is signalled through show; selectionChanged fires only when the
    // marker position moves.
    if (pickedAt != pickedAt_) {
        pickedAt_ = pickedAt;
        emit selectionChanged();
    }
}
