/*
 * Keeps each macro as an INI file named after the macro under the store's macro folder, and
 * creates, checks, reads, writes, renames, deletes, imports and exports those files. The file
 * operations turn the name into a path with macroPath first, so a refused name touches no file.
 * The two writers check that the file is usable, take its current bytes, write through QSettings
 * and pass both to written(), which syncs and compares. Loading repairs bad delay records through
 * loadedRecord, and importing accepts the chosen bytes only when isMacro holds for them. A rename
 * or delete also rewrites names or button entries in the first six profile slots through the
 * SettingsStore.
 */
#include "store/macrofiles.h"

#include "store/filedialogs.h"
#include "store/inifiles.h"
#include "store/logging.h"
#include "store/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

// Profile slots the scene can show; macro rewrites touch only these.
constexpr int SlotsInUse = 6;
// deleteMacroUpdateProfile looks at buttons 0 … 15 of each slot's key matrix.
constexpr int ButtonCount = 16;
// A key-matrix entry whose first item equals this is taken as running a macro, and its third item
// is the number of the macro slot.
constexpr int MacroType = 4;

// Only "*.mc" files are offered by the open and save dialogs.
QString macroFilter()
{
    return QStringLiteral("Macro(*.mc)");
}

// A record is "<digit>,<info>"; a hand-edited unquoted record reads as a list, rejoined here.
QString recordText(const QVariant& v)
{
    return IniFiles::text(v, u",");
}

// Types run from DelayType to LastActionType. Only a type-0 record has its info checked as a
// number.
constexpr int DelayType = 0;
constexpr int LastActionType = 4;

bool isDelay(QStringView info)
{
    bool ok = false;
    const double ms = info.trimmed().toDouble(&ok);
    return ok && std::isfinite(ms) && ms >= 0;
}

// The type of a well-formed record, or -1.
int recordType(const QString& record)
{
    // Rejects "1," (too short), "12,x" (second character not a comma) and "x,1" (no leading
    // digit).
    if (record.size() < 3 || record.at(1) != u',' || !record.at(0).isDigit())
        return -1;
    const int type = record.at(0).digitValue();
    // "5,x" is beyond LastActionType, and "2,   " has empty info; both are rejected.
    if (type > LastActionType || record.mid(2).trimmed().isEmpty())
        return -1;
    // "0,-3" has the right shape but is still rejected, because its delay is negative.
    if (type == DelayType && !isDelay(QStringView(record).mid(2)))
        return -1;
    return type;
}

// Reads a trimmed whole number. With max 1024, "7" passes, while "-1", "2.5" and "1025" do not.
bool isCount(const QVariant& v, qlonglong max)
{
    bool ok = false;
    const qlonglong n = IniFiles::text(v).trimmed().toLongLong(&ok);
    return ok && n >= 0 && n <= max;
}

// Writes a macro file now and checks that it holds what was written; a file a full disk cut short
// is put back as it was. False, logged, when it does not.
bool written(QSettings& macro, const std::optional<QByteArray>& before)
{
    // The sync comes first so that checkWritten compares what is on disk with the bytes held
    // before the write.
    macro.sync();
    const QString reason = IniFiles::checkWritten(macro, before);
    if (reason.isEmpty())
        return true;
    qCWarning(lcStore).noquote() << macro.fileName() << "cannot be written:" << reason;
    return false;
}

} // namespace

// Only type-0 records are checked. "0,abc" becomes "0,0" with *mended true, while "3,abc" passes
// unchanged. mended is written unconditionally, so it must point somewhere.
QString MacroFiles::loadedRecord(const QString& record, bool* mended)
{
    *mended = record.startsWith(QLatin1String("0,")) && !isDelay(QStringView(record).mid(2));
    return *mended ? QStringLiteral("0,0") : record;
}

bool MacroFiles::isMacro(const IniFiles::ParsedSettings& candidate)
{
    if (candidate.status != QSettings::NoError)
        return false;
    const QStringList keys = candidate.values.keys();
    // A single key that is not plain rejects the whole file.
    if (!std::all_of(keys.begin(), keys.end(), IniFiles::isPlainKey))
        return false;
    const QVariant total = candidate.values.value(QStringLiteral("config/total"));
    // Both total and repeat must read as whole numbers in range; repeat may go up to 0xFFFF.
    if (!isCount(total, MaxRecords) ||
        !isCount(candidate.values.value(QStringLiteral("config/repeat")), 0xFFFF))
        return false;
    // isCount has already capped total at MaxRecords, so the conversion to int cannot overflow.
    const int count = IniFiles::text(total).trimmed().toInt();
    // Only records 0 … count-1 are checked. With total 2, a garbled macro/5 alongside two valid
    // records still passes.
    for (int i = 0; i < count; ++i) {
        const QVariant record = candidate.values.value(QStringLiteral("macro/%1").arg(i));
        if (!record.isValid() || recordType(recordText(record)) < 0)
            return false;
    }
    return true;
}

QString MacroFiles::macroPath(const QString& name) const
{
    // A refused name yields an empty path, which every caller treats as no file.
    if (!IniFiles::isPlainFileName(name))
        return {};
    return store_.path(QStringLiteral("macro/")) + name + QStringLiteral(".bin");
}

bool MacroFiles::createMacroIni(const QString& name, uint macroIndex)
{
    const QString file = macroPath(name);
    if (file.isEmpty())
        return false;
    if (const QString unusable = IniFiles::unusableSettingsFile(file); !unusable.isEmpty()) {
        qCWarning(lcStore).noquote() << file << "is not written:" << unusable;
        return false;
    }
    // The bytes are empty for a missing file. They let written() put back a file that a full disk
    // cut short.
    const std::optional<QByteArray> before = IniFiles::currentBytes(file);
    // Opening an existing file keeps its other keys; setValue replaces only these four.
    QSettings macro(file, QSettings::IniFormat);
    macro.beginGroup(QStringLiteral("config"));
    macro.setValue(QStringLiteral("index"), macroIndex);
    macro.setValue(QStringLiteral("total"), 0);
    macro.setValue(QStringLiteral("repeat"), 1);
    macro.setValue(QStringLiteral("did"), -1);
    macro.endGroup();
    return written(macro, before);
}

bool MacroFiles::saveMacroIni(const QString& name, const QStringList& macros,
                              const QVariant& repeat)
{
    const QString file = macroPath(name);
    // Saving never creates a file: the macro must already exist.
    if (file.isEmpty() || !QFile::exists(file))
        return false;
    if (const QString unusable = IniFiles::unusableSettingsFile(file); !unusable.isEmpty()) {
        qCWarning(lcStore).noquote() << file << "is not written:" << unusable;
        return false;
    }
    const std::optional<QByteArray> before = IniFiles::currentBytes(file);
    QSettings macro(file, QSettings::IniFormat);
    // The whole group is dropped first, so saving three records over five leaves no macro/3 or
    // macro/4 behind.
    macro.remove(QStringLiteral("macro"));
    macro.setValue(QStringLiteral("config/total"), macros.size());
    // The repeat value is stored as given, without the range check that isMacro applies.
    macro.setValue(QStringLiteral("config/repeat"), repeat);
    macro.beginGroup(QStringLiteral("macro"));
    for (qsizetype i = 0; i < macros.size(); ++i)
        macro.setValue(QString::number(i), macros.at(i));
    macro.endGroup();
    return written(macro, before);
}

QStringList MacroFiles::loadMacroIni(const QString& name) const
{
    const QString file = macroPath(name);
    if (file.isEmpty() || !QFile::exists(file))
        return {};
    if (const QString unusable = IniFiles::unusableSettingsFile(file); !unusable.isEmpty()) {
        qCWarning(lcStore).noquote() << file << "is not read:" << unusable;
        return {};
    }
    const QSettings macro(file, QSettings::IniFormat);
    // A negative or unreadable total gives 0, and 5000 gives 1024.
    const int total =
        std::clamp(macro.value(QStringLiteral("config/total"), 0).toInt(), 0, MaxRecords);
    QStringList out;
    // The extra slot holds the repeat count, which is appended last.
    out.reserve(total + 1);
    int mendedDelays = 0;
    // A count beyond the records would invent empty ones, which the next save writes back.
    for (int i = 0; i < total; ++i) {
        const QVariant record = macro.value(QStringLiteral("macro/%1").arg(i));
        if (!record.isValid())
            continue;
        bool mended = false;
        out.append(loadedRecord(recordText(record), &mended));
        // A bool adds 0 or 1.
        mendedDelays += mended;
    }
    if (mendedDelays > 0)
        qCWarning(lcStore).noquote()
            << file << "holds" << mendedDelays
            << "delays that are no number of milliseconds of at least 0; they load as 0";
    // Callers split off the last element as the repeat, for example ["1,x","0,50","3"] for two
    // records and a repeat of 3. It is "0" when the key is absent.
    out.append(recordText(macro.value(QStringLiteral("config/repeat"), QStringLiteral("0"))));
    return out;
}

bool MacroFiles::deleteMacroIni(const QString& name)
{
    const QString file = macroPath(name);
    if (file.isEmpty() || !QFile::exists(file))
        return false;
    // False also when the removal itself fails.
    return QFile::remove(file);
}

bool MacroFiles::modifyMacroNameUpdateProfile(const QString& oldName, const QString& newName)
{
    const QString oldFile = macroPath(oldName);
    const QString newFile = macroPath(newName);
    // Both names must be plain and the old file must exist; otherwise no profile or file changes.
    if (oldFile.isEmpty() || newFile.isEmpty() || !QFile::exists(oldFile))
        return false;

    // In each slot's mouseMacroKey group, a value is set to newName only when its text equals
    // oldName exactly.
    for (int slot = 0; slot < SlotsInUse; ++slot) {
        QSettings& profile = *store_.profileSettings(slot);
        profile.beginGroup(QStringLiteral("mouseMacroKey"));
        for (const QString& key : profile.childKeys()) {
            if (IniFiles::text(profile.value(key)) == oldName)
                profile.setValue(key, newName);
        }
        profile.endGroup();
    }
    // Whatever Qt remembers of an earlier macro of the new name must not stand for the renamed one.
    IniFiles::forgetCachedSettings(newFile);
    // QFile::rename does not replace an existing file, so an existing newFile makes this false.
    return QFile::rename(oldFile, newFile);
}

void MacroFiles::deleteMacroUpdateProfile(const QString& name)
{
    // The factory profile supplies the entry a button returns to.
    const QSettings& factory = store_.factoryProfile();
    for (int slot = 0; slot < SlotsInUse; ++slot) {
        QSettings& profile = *store_.profileSettings(slot);
        for (int button = 0; button < ButtonCount; ++button) {
            const QString key = QStringLiteral("mouseKeyMatrix/%1").arg(button);
            // Entries that are not lists of at least three items, or that do not start with
            // MacroType, are left alone.
            const QVariantList entry = IniFiles::list(profile.value(key));
            if (entry.size() < 3 || entry.at(0).toInt() != MacroType)
                continue;
            // The third item picks the macro slot: an entry [4, x, 2, y] looks up mouseMacroKey/2.
            const QString slotKey = QStringLiteral("mouseMacroKey/%1").arg(entry.at(2).toInt());
            if (IniFiles::text(profile.value(slotKey)) != name)
                continue;
            // The factory entry is copied when it exists; otherwise the key is removed from this
            // profile.
            const QVariant factoryEntry = factory.value(key);
            if (factoryEntry.isValid())
                profile.setValue(key, factoryEntry);
            else
                profile.remove(key);
        }
    }
}

ImportResult MacroFiles::importMacro(const QString& macroFileName)
{
    const QString target = macroPath(macroFileName);
    // A refused name returns before any dialog opens.
    if (target.isEmpty())
        return {};
    const QString chosen = dialogs_.getOpenFileName(QStringLiteral("Open File"), macroFilter());
    // A cancelled dialog returns the default result, and nothing is logged.
    if (chosen.isEmpty())
        return {};

    const IniFiles::UserFile file = IniFiles::readUserFile(chosen, MaxImportBytes);
    // The result starts as whatever importReadRefusal makes of the read; only a read without
    // refusal is examined further.
    ImportResult result = importReadRefusal(file);
    if (file.refusal == IniFiles::UserFile::Refusal::None) {
        // Parsed as the settings object will parse it, from the bytes read.
        const std::optional<IniFiles::ParsedSettings> parsed = IniFiles::parseSettings(file.bytes);
        // The checks run in order and the first failure decides: unparsable, not a macro, name
        // taken, then folder or write failure. QFileInfo::exists is false for a link that points
        // nowhere, so isSymLink catches that case too.
        if (!parsed) {
            result = ImportResult::refused(Refusal::ImportUnreadable);
        } else if (!isMacro(*parsed)) {
            result = ImportResult::refused(Refusal::ImportNotAMacro);
        } else if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            // Never over an existing macro, which may be the user's even when no list names it.
            result = ImportResult::refused(Refusal::ImportNameTaken);
        } else if (!QDir().mkpath(store_.path(QStringLiteral("macro"))) ||
                   !IniFiles::writeFileAtomically(file.bytes, target, false)) {
            // mkpath also succeeds when the folder already exists.
            result = ImportResult::refused(Refusal::ImportNotWritten);
        } else {
            result.outcome = ImportResult::Outcome::Imported;
        }
    }
    // A refusal from the read or from the checks is logged once, naming both the chosen file and
    // the target.
    if (result.outcome == ImportResult::Outcome::Refused)
        qCWarning(lcStore).noquote() << chosen << "is not imported as" << target << "-"
                                     << Refusals::text(result.refusal, {}) << result.detail;
    return result;
}

bool MacroFiles::loadMacroFile(const QString& macroFileName)
{
    return importMacro(macroFileName).imported();
}

void MacroFiles::saveMacroFile(const QString& macroFileName)
{
    const QString source = macroPath(macroFileName);
    if (source.isEmpty())
        return;
    const QString chosen = dialogs_.getSaveFileName(QStringLiteral("Save File"), macroFilter());
    if (chosen.isEmpty())
        return;
    // The outcome of the copy is not reported to the caller.
    IniFiles::replaceFileAtomically(source, chosen);
}
