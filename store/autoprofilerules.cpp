/*
 * Holds the rules for switching profiles by focused application, and moves them to and from an INI
 * file. load() reads the file through a bounded reader and checks that it is UTF-8 without NUL
 * bytes. It then copies the bytes to a temporary file and hands that to parse(), which accepts
 * only the two known groups and their keys. Any refusal is logged, state_ becomes Garbled and
 * empty rules are returned. save() writes the rules with QSettings into a file staged in the
 * target's folder, swaps it in whole and sets state_ to Read; slotOf, targetFor and keepOnlySlots
 * work on the rules in memory only.
 */
#include "store/autoprofilerules.h"

#include "store/inifiles.h"
#include "store/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryFile>

namespace {

// The two groups and the two keys of [autoProfile]; parse() refuses any other group or key, and
// save() writes only these.
const QString kGroup = QStringLiteral("autoProfile");
const QString kApps = QStringLiteral("apps");
const QString kEnabled = QStringLiteral("enabled");
const QString kFallback = QStringLiteral("fallback");

// True for a C0 control character (below U+0020) or DEL; normalisedApplicationId turns an id
// holding one into an empty id, which readIds refuses.
bool holdsControlCharacter(const QString& s)
{
    for (const QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// A stored list of ids: the INI list form, or one plain id (how a list of one is read back).
bool readIds(const QVariant& value, QStringList& ids)
{
    QStringList raw;
    // An absent key (an invalid QVariant) leaves raw empty and succeeds with nothing added; a
    // value of any type other than string or string list fails the key.
    if (value.typeId() == QMetaType::QStringList)
        raw = value.toStringList();
    else if (value.typeId() == QMetaType::QString)
        raw = QStringList{value.toString()};
    else if (value.isValid())
        return false;
    // Tens of thousands of ids are read in one pass: the ids seen are looked up, not searched.
    QSet<QString> seen;
    // Ids already in the list are seeded, so a new id equal to one of them when case-folded is
    // dropped.
    seen.reserve(ids.size() + raw.size());
    for (const QString& id : std::as_const(ids))
        seen.insert(id.toCaseFolded());
    // The first spelling wins: raw {"App", "app", "Other"} gives ids {"App", "Other"}.
    for (const QString& r : raw) {
        const QString id = normalisedApplicationId(r);
        // One blank entry, or one holding a control character, fails the whole key rather than
        // being skipped.
        if (id.isEmpty())
            return false;
        const QString folded = id.toCaseFolded();
        if (!seen.contains(folded)) {
            seen.insert(folded);
            ids << id;
        }
    }
    return true;
}

bool parseSlot(const QString& text, int& slot)
{
    bool ok = false;
    slot = text.toInt(&ok);
    // Only the plain decimal spelling of 0 … kSlots-1 is a slot. "3" passes, while "03" and "+3"
    // fail the round trip through QString::number, and "10" fails the range.
    return ok && QString::number(slot) == text && slot >= 0 && slot < AutoProfileRules::kSlots;
}

} // namespace

int AutoProfileRules::slotOf(const QStringList& windowIds) const
{
    // Slots are tried in ascending order, and within a slot each window id in turn, so an id
    // listed in slots 2 and 5 gives 2. Empty window ids never match.
    for (int slot = 0; slot < kSlots; ++slot) {
        for (const QString& id : windowIds) {
            if (!id.isEmpty() && apps[size_t(slot)].contains(id, Qt::CaseInsensitive))
                return slot;
        }
    }
    return -1;
}

int AutoProfileRules::targetFor(const QStringList& windowIds) const
{
    const int slot = slotOf(windowIds);
    // With no slot matching and fallback 4 the result is 4; with fallback kKeepProfile it is -1.
    return slot >= 0 ? slot : fallback;
}

bool AutoProfileRules::keepOnlySlots(const QList<int>& shownSlots)
{
    bool changed = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        // Lists that are already empty do not count as a change, so true means something was
        // actually cleared.
        if (!shownSlots.contains(slot) && !apps[size_t(slot)].isEmpty()) {
            apps[size_t(slot)].clear();
            changed = true;
        }
    }
    // A fallback naming a slot that is no longer shown falls back to keeping the profile in use.
    if (fallback != kKeepProfile && !shownSlots.contains(fallback)) {
        fallback = kKeepProfile;
        changed = true;
    }
    return changed;
}

QString normalisedApplicationId(const QString& id)
{
    const QString trimmed = id.trimmed();
    // "  app \n" gives "app"; a control character left inside after trimming, such as an inner
    // tab, gives an empty id.
    return holdsControlCharacter(trimmed) ? QString() : trimmed;
}

AutoProfileRulesFile::AutoProfileRulesFile(const QString& path) : path_(path) {}

bool AutoProfileRulesFile::parse(const QString& iniPath, AutoProfileRules& rules, QString& why)
{
    // The rules are reset first, so rules read from an earlier text never leak into this one.
    rules = AutoProfileRules{};
    QSettings ini(iniPath, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        why = QStringLiteral("not an INI text");
        return false;
    }
    // Keys at top level sit outside both groups and are refused.
    if (!ini.childKeys().isEmpty()) {
        why = QStringLiteral("a key outside the groups: %1").arg(ini.childKeys().first());
        return false;
    }
    for (const QString& group : ini.childGroups()) {
        if (group != kGroup && group != kApps) {
            why = QStringLiteral("an unknown group [%1]").arg(group);
            return false;
        }
    }

    ini.beginGroup(kGroup);
    // enabled takes only the literal texts true and false; fallback takes an integer from
    // kKeepProfile (-1) to kSlots-1. Any other key, or a known key with another value, fails the
    // whole file.
    for (const QString& key : ini.childKeys()) {
        const QString value = ini.value(key).toString();
        if (key == kEnabled &&
            (value == QLatin1String("true") || value == QLatin1String("false"))) {
            rules.enabled = value == QLatin1String("true");
            continue;
        }
        bool ok = false;
        const int fallback = value.toInt(&ok);
        if (key == kFallback && ok && fallback >= AutoProfileRules::kKeepProfile &&
            fallback < AutoProfileRules::kSlots) {
            rules.fallback = fallback;
            continue;
        }
        why = QStringLiteral("[%1] %2 is not valid").arg(kGroup, key);
        return false;
    }
    ini.endGroup();

    ini.beginGroup(kApps);
    if (!ini.childGroups().isEmpty()) {
        why = QStringLiteral("a group inside [%1]").arg(kApps);
        return false;
    }
    for (const QString& key : ini.childKeys()) {
        int slot = 0;
        // parseSlot sets slot before readIds indexes apps with it; the short circuit keeps readIds
        // from running with a slot out of range.
        if (!parseSlot(key, slot) || !readIds(ini.value(key), rules.apps[size_t(slot)])) {
            why = QStringLiteral("[%1] %2 is not valid").arg(kApps, key);
            return false;
        }
    }
    ini.endGroup();
    return true;
}

AutoProfileRules AutoProfileRulesFile::load()
{
    AutoProfileRules rules;
    // Opened without blocking and bounded: a FIFO or /dev/zero at this path must not hold the
    // start.
    const IniFiles::UserFile file = IniFiles::readUserFile(path_, kMaxBytes);
    // A missing file means no rules and is not logged.
    if (file.refusal == IniFiles::UserFile::Refusal::Missing) {
        state_ = State::Missing;
        return rules;
    }
    QString why;
    const QByteArray& bytes = file.bytes;
    if (file.refusal == IniFiles::UserFile::Refusal::TooLarge)
        why = QStringLiteral("larger than %1 bytes").arg(kMaxBytes);
    else if (file.refusal != IniFiles::UserFile::Refusal::None)
        why = QStringLiteral("cannot be read (%1)").arg(IniFiles::userFileReason(file, kMaxBytes));

    if (why.isEmpty()) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        // The decoding serves only as a check; a NUL byte is refused too, although it is valid
        // UTF-8.
        if (utf8.hasError() || bytes.contains('\0'))
            why = QStringLiteral("not UTF-8 text");
    }
    if (why.isEmpty()) {
        // Parsed from a private copy: Qt remembers settings files by path, size and time, and
        // the file may have been replaced by another of the same size within the same tick.
        QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/meridax-rules-XXXXXX.ini"));
        // When staging fails, why is set and parse() is skipped, so the file is reported as
        // garbled.
        if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
            why = QStringLiteral("cannot be parsed (no temporary file)");
        else
            parse(copy.fileName(), rules, why);
    }
    // Any reason found returns fresh defaults, not rules that were partly parsed.
    if (!why.isEmpty()) {
        qCWarning(lcStore).noquote()
            << QStringLiteral("The automatic profile rules in %1 are garbled (%2): no automatic "
                              "switching until the rules are edited")
                   .arg(path_, why);
        state_ = State::Garbled;
        return AutoProfileRules{};
    }
    state_ = State::Read;
    return rules;
}

bool AutoProfileRulesFile::save(const AutoProfileRules& rules)
{
    const QFileInfo target(path_);
    // The folder is created first, so a first save into a new data folder works.
    QDir().mkpath(target.absolutePath());
    // The staged file is opened only to reserve a name, then closed so that QSettings writes to it
    // by path.
    QTemporaryFile staged(target.absolutePath() + QStringLiteral("/.autoProfile-XXXXXX"));
    if (!staged.open()) {
        qCWarning(lcStore).noquote()
            << "The automatic profile rules were not saved:" << path_ << staged.errorString();
        return false;
    }
    staged.close();
    {
        QSettings ini(staged.fileName(), QSettings::IniFormat);
        ini.beginGroup(kGroup);
        // enabled is written as text so that parse()'s literal comparison with true or false
        // accepts it.
        ini.setValue(kEnabled, rules.enabled ? QStringLiteral("true") : QStringLiteral("false"));
        ini.setValue(kFallback, rules.fallback);
        ini.endGroup();
        ini.beginGroup(kApps);
        for (int slot = 0; slot < AutoProfileRules::kSlots; ++slot) {
            const QStringList& ids = rules.apps[size_t(slot)];
            // Empty slots are not written; parse() leaves absent slots empty, so they read back
            // the same.
            if (ids.isEmpty())
                continue;
            // A list of one would read back as a plain value; both forms are read as lists.
            ini.setValue(QString::number(slot),
                         ids.size() == 1 ? QVariant(ids.first()) : QVariant(ids));
        }
        ini.endGroup();
        // sync() writes the file before its status is checked. The QSettings object is closed at
        // the end of the block, before the staged file replaces the target.
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            qCWarning(lcStore).noquote() << "The automatic profile rules were not saved:" << path_;
            return false;
        }
    }
    // Only after a successful replace does state_ become Read; on failure the old file stays as it
    // was.
    if (!IniFiles::replaceFileAtomically(staged.fileName(), path_)) {
        qCWarning(lcStore).noquote() << "The automatic profile rules were not saved:" << path_;
        return false;
    }
    state_ = State::Read;
    return true;
}
