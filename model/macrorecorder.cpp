/*
 * Keeps the action rows of the macro being edited and fills them from captured key events.
 * MacroActionModel holds the rows: it emits countChanged only when the number of rows changes, and
 * changed after every edit. MacroRecorder writes into that model while recording. At start() it
 * keeps the rows in before_, so stop() can put them back when nothing was recorded. key() turns
 * each event into actions through MacroEditing::record and tells the caller whether its tick clock
 * starts again.
 */
#include "model/macrorecorder.h"

#include "buttons/keycodestring.h"
#include "buttons/macroediting.h"
#include "model/settingtable.h"

// ---- MacroActionModel ---------------------------------------------------------------------------

int MacroActionModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant MacroActionModel::data(const QModelIndex& index, int role) const
{
    // An invalid index or a row past the end gives an empty QVariant instead of reading out of
    // range.
    if (!index.isValid() || index.row() >= count())
        return {};
    const Action& a = rows_.at(index.row());
    switch (role) {
    case TypeRole:
        return a.type;
    case InfoRole:
        return a.info;
    default:
        return {};
    }
}

QHash<int, QByteArray> MacroActionModel::roleNames() const
{
    return {{TypeRole, "type"}, {InfoRole, "info"}};
}

QVariantMap MacroActionModel::get(int position) const
{
    if (position < 0 || position >= count())
        return {};
    const Action& a = rows_.at(position);
    return {{QStringLiteral("type"), a.type}, {QStringLiteral("info"), a.info}};
}

void MacroActionModel::reset(const QList<Action>& actions)
{
    // The size is compared before the rows are replaced. A reset from 3 rows to another 3 emits
    // changed but not countChanged.
    const bool countChanges = actions.size() != rows_.size();
    beginResetModel();
    rows_ = actions;
    endResetModel();
    if (countChanges)
        emit countChanged();
    emit changed();
}

void MacroActionModel::insert(int position, const QList<Action>& actions)
{
    if (actions.isEmpty())
        return;
    // Out-of-range positions are clamped: -1 inserts at the front, and 99 on a 5-row list appends.
    // Rows go in one by one, so [A,B] at 2 of [x,y,z] gives [x,y,A,B,z].
    position = std::clamp(position, 0, count());
    beginInsertRows({}, position, position + int(actions.size()) - 1);
    for (qsizetype i = 0; i < actions.size(); ++i)
        rows_.insert(position + i, actions.at(i));
    endInsertRows();
    emit countChanged();
    emit changed();
}

void MacroActionModel::remove(int position)
{
    if (position < 0 || position >= count())
        return;
    beginRemoveRows({}, position, position);
    rows_.removeAt(position);
    endRemoveRows();
    emit countChanged();
    emit changed();
}

void MacroActionModel::setInfo(int position, const QString& info)
{
    // Setting the same info again emits nothing, so no changed signal follows.
    if (position < 0 || position >= count() || rows_.at(position).info == info)
        return;
    rows_[position].info = info;
    const QModelIndex at = index(position);
    emit dataChanged(at, at, {InfoRole});
    emit changed();
}

// ---- MacroRecorder ------------------------------------------------------------------------------

MacroRecorder::MacroRecorder(MacroActionModel& actions, QObject* parent)
    : QObject(parent), actions_(actions), keyNames_(KeyCodeString::builtInNames())
{}

void MacroRecorder::setRecordDelays(bool on)
{
    if (on == recordDelays_)
        return;
    recordDelays_ = on;
    emit recordDelaysChanged();
}

void MacroRecorder::start(int startKeyCode)
{
    if (recording_)
        return;
    startKeyCode_ = startKeyCode;
    // The old rows are kept here for stop() to give back if the recording turns out empty.
    before_ = actions_.actions();
    actions_.reset({});
    recording_ = true;
    emit recordingChanged();
}

int MacroRecorder::key(bool isDown, int usbCode, int ticks)
{
    if (!recording_)
        return ticks;
    // The key that started the recording is not part of it, up to its release.
    if (usbCode == startKeyCode_) {
        // The start key's release clears startKeyCode_, so later presses of the same key are
        // recorded. Its events return ticks unchanged, so the delay clock runs on across them.
        if (!isDown)
            startKeyCode_ = -1;
        return ticks;
    }
    // record sees the rows so far; negative ticks are passed on as 0.
    MacroEditing::Recorded step = MacroEditing::record(
        actions_.actions(), isDown, usbCode, std::max(ticks, 0), recordDelays_, keyNames_);
    // A pause longer than a delay may be is kept as the longest delay.
    constexpr int kLongest = settingtable::kMacroDelay.max;
    // Only delay actions (type 0) are held. A pause above kLongest becomes kLongest itself; it is
    // neither split nor dropped.
    for (Action& a : step.append) {
        if (a.type == 0 && a.info.toLongLong() > kLongest)
            a.info = QString::number(kLongest);
    }
    actions_.append(step.append);
    // full is emitted only for a press; a release that does not fit stays silent.
    if (step.full && isDown)
        emit full();
    // When record reports an action, the caller's clock restarts at 0; otherwise the ticks keep
    // adding up.
    return step.resetTicks ? 0 : ticks;
}

bool MacroRecorder::stop(int stopKeyCode)
{
    if (!recording_)
        return false;
    // The press of the stop key, when the capture saw it before the button did: the last action,
    // with the delay recorded before it.
    const QString name =
        stopKeyCode >= 0 ? KeyCodeString::keycodeTostr(stopKeyCode, keyNames_) : QString();
    const int last = actions_.count() - 1;
    if (!name.isEmpty() && last >= 0 && actions_.actions().at(last).type == 1 &&
        actions_.actions().at(last).info == name) {
        actions_.remove(last);
        // The row before the removed press goes only if it is a delay and delays are being
        // recorded.
        if (last > 0 && actions_.actions().at(last - 1).type == 0 && recordDelays_)
            actions_.remove(last - 1);
    }
    recording_ = false;
    startKeyCode_ = -1;
    const bool recorded = actions_.count() > 0;
    // An empty recording brings back the saved rows through reset, which emits changed.
    if (!recorded)
        actions_.reset(before_);
    before_.clear();
    emit recordingChanged();
    return recorded;
}
