#include "buttons/macrocode.h"

#include "model/settingtable.h"

#include <algorithm>
#include <cmath>

namespace MacroCode {

const std::array<DelayScale, 3> kDelayScales = {{
    {100000, 1, 2},  // 20 ms
    {300000, 2, 5},  // 50 ms
    {600000, 3, 10}, // 100 ms
}};

namespace {

constexpr uint8_t kReleaseBit = 0x80;
constexpr int kMaxShortDelay = 126; // delay bits 1 … 126; 0 announces a long delay

bool isRelease(int type)
{
    return type == 2 || type == 4;
}

double delayMs(const QString& info)
{
    bool ok = false;
    const double ms = info.trimmed().toDouble(&ok);
    return ok && std::isfinite(ms) && ms > 0 ? ms : 0.0;
}

void appendWord(QByteArray& out, unsigned value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

// Writes the delay of the pair at pairPos, the delay sum being sumMs, and appends the long delay
// where one is needed.
void closePair(QByteArray& out, qsizetype pairPos, int type, double sumMs)
{
    const uint8_t bit = isRelease(type) ? kReleaseBit : 0;
    const double units = sumMs / 10.0;
    if (units < 127) {
        // A release is cut, a press rounded (halves up); rounding may reach 127, one step beyond
        // the delay bits' range, so it is held to 126.
        const double whole = isRelease(type) ? std::floor(units) : std::floor(units + 0.5);
        const int delay = std::clamp(int(whole), 1, kMaxShortDelay);
        out[pairPos] = char(delay | bit);
        return;
    }
    out[pairPos] = char(bit);
    const DelayScale* scale = &kDelayScales.back();
    for (const DelayScale& s : kDelayScales) {
        if (units < s.belowUnits) {
            scale = &s;
            break;
        }
    }
    const double value = std::min(std::floor(units / scale->divisor), double(0xFFFF));
    out.append(char(0x00));
    out.append(char(scale->unit));
    appendWord(out, unsigned(value));
}

} // namespace

QByteArray encode(const QList<Action>& actions, int repeat, const QStringList& keyNames)
{
    return encode(actions, repeat, [&keyNames](const QString& name) {
        return KeyCodeString::strTokeycode(name, keyNames);
    });
}

QByteArray encode(const QList<Action>& actions, int repeat, const KeyLookup& codeOf)
{
    QByteArray out;
    appendWord(out, unsigned(std::clamp(repeat, settingtable::kMacroTimes.min,
                                        settingtable::kMacroTimes.max)));

    const auto first =
        std::find_if(actions.cbegin(), actions.cend(), [](const Action& a) { return a.type != 0; });
    // Delays before the first action are dropped; a single action makes no sequence.
    if (first == actions.cend() || first == actions.cend() - 1)
        return out;

    qsizetype pairPos = out.size();
    int previousType = first->type;
    out.append(char(0));
    out.append(char(codeOf(first->info)));

    // The sum stays in milliseconds, so fractions of a unit add up exactly.
    double sumMs = 0;
    for (auto it = first + 1; it != actions.cend(); ++it) {
        if (it->type == 0) {
            sumMs += delayMs(it->info);
            continue;
        }
        closePair(out, pairPos, previousType, sumMs);
        sumMs = 0;
        pairPos = out.size();
        previousType = it->type;
        out.append(char(0));
        out.append(char(codeOf(it->info)));
    }
    // Delays after the last action are dropped.
    out[pairPos] = char(1 | (isRelease(previousType) ? kReleaseBit : 0));
    out.append(char(0));
    out.append(char(0));
    return out;
}

std::optional<Action> parseRecord(const QString& record)
{
    bool ok = false;
    const int type = record.left(1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return Action{type, record.mid(2)};
}

std::optional<QByteArray> fitBlock(const QByteArray& encoded)
{
    if (encoded.size() <= kBlockSize)
        return encoded;

    const auto at = [&encoded](qsizetype i) { return uint8_t(encoded[i]); };
    const qsizetype end = encoded.size() - 2; // the terminating pair
    if (at(end) != 0 || at(end + 1) != 0)
        return std::nullopt;

    // Walk the actions: a pair, and after a pair with delay bits 0 its scale and value pairs. A cut
    // must not leave a key or button down on the mouse, so the keys still held after the last kept
    // action are released at the end, and the cut goes early enough to leave room for that.
    qsizetype keep = -1; // start of the last action kept
    QByteArray held;     // codes down after the action at pos, in press order
    QByteArray heldAtKeep;
    for (qsizetype pos = 2; pos < end;) {
        if (pos + 2 > end)
            return std::nullopt;
        const char code = char(at(pos + 1));
        const qsizetype down = held.indexOf(code);
        if (at(pos) & kReleaseBit) {
            if (down >= 0)
                held.remove(down, 1);
        } else if (down < 0) {
            held.append(code);
        }
        if (pos + 2 + 2 * held.size() + 2 <= kBlockSize) {
            keep = pos;
            heldAtKeep = held;
        }
        if ((at(pos) & 0x7F) != 0) {
            pos += 2;
            continue;
        }
        const uint8_t unit = at(pos + 3);
        if (pos + 6 > end || at(pos + 2) != 0 || unit < 1 || unit > 3)
            return std::nullopt;
        pos += 6;
    }
    if (keep < 0)
        return std::nullopt;

    QByteArray out = encoded.left(keep + 2);
    out[keep] = char(1 | (at(keep) & kReleaseBit));
    for (qsizetype i = heldAtKeep.size() - 1; i >= 0; --i) {
        out.append(char(1 | kReleaseBit));
        out.append(heldAtKeep[i]);
    }
    out.append(char(0));
    out.append(char(0));
    return out;
}

} // namespace MacroCode
