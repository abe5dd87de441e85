/*
 * Carries out import, export, reset and copy of whole profile slot files. It uses FileDialogs to
 * ask for paths and SettingsStore to flush, locate and replace slot files. An import reads the
 * chosen file, parses its bytes and accepts them only when checkProfile returns Refusal::Count,
 * then hands the bytes to replaceProfileContent; a refusal is logged. An export calls syncAll
 * before copying, so the copy includes edits still held in memory.
 */
#include "store/profiles.h"

#include "store/filedialogs.h"
#include "store/inifiles.h"
#include "store/logging.h"
#include "store/profilevalues.h"
#include "store/settingsstore.h"

#include <QSettings>

namespace {

QString profileFilter()
{
    return QStringLiteral("Profile(*.pf)");
}

} // namespace

Refusal Profiles::checkProfile(const IniFiles::ParsedSettings& candidate, const QSettings& factory)
{
    using namespace ProfileValues;
    if (candidate.status != QSettings::NoError)
        return Refusal::ImportNotAProfile;
    bool hasEntry = false;
    // Every key must be plain. hasEntry turns true once some mouseKeyMatrix key fits its rule, so
    // a file holding only mouse/reportRate is refused.
    for (auto it = candidate.values.cbegin(); it != candidate.values.cend(); ++it) {
        if (!IniFiles::isPlainKey(it.key()))
            return Refusal::ImportNotAProfile;
        const Rule* rule = ruleOf(it.key());
        hasEntry = hasEntry || (rule && it.key().startsWith(QLatin1String("mouseKeyMatrix/")) &&
                                fits(*rule, it.value()));
    }
    if (!hasEntry)
        return Refusal::ImportNotAProfile;
    // As it will be read: entries that do not fit are the factory's.
    for (int n = 0; n < kMatrixEntries; ++n) {
        const QString key = matrixKey(n);
        const QVariant own = candidate.values.value(key);
        // matrixKey(n) with n below kMatrixEntries always matches the matrix prefix rule, so
        // ruleOf cannot return null here.
        const QVariant entry = fits(*ruleOf(key), own) ? own : factory.value(key);
        if (isLeftClick(entry))
            return Refusal::Count;
    }
    return Refusal::ImportNoLeftClick;
}

ImportResult Profiles::importProfile(int profile)
{
    // An invalid slot returns before any dialog opens.
    if (!SettingsStore::isValidSlot(profile))
        return {};
    const QString chosen = dialogs_.getOpenFileName(QStringLiteral("Open File"), profileFilter());
    if (chosen.isEmpty())
        return {};
    // Edits made before are on the disk, whatever becomes of the import.
    store_.syncAll();

    const IniFiles::UserFile file = IniFiles::readUserFile(chosen, MaxImportBytes);
    ImportResult result = importReadRefusal(file);
    if (file.refusal == IniFiles::UserFile::Refusal::None) {
        // Parsed as the settings object will parse it, from the bytes read.
        const std::optional<IniFiles::ParsedSettings> candidate =
            IniFiles::parseSettings(file.bytes);
        // A parse failure is reported as ImportUnreadable; otherwise checkProfile decides.
        const Refusal why = candidate ? checkProfile(*candidate, store_.factoryProfile())
                                      : Refusal::ImportUnreadable;
        // Any value other than Count is a refusal; Count goes on to replace the slot's content.
        if (why != Refusal::Count)
            result = ImportResult::refused(why);
        else if (!store_.replaceProfileContent(profile, file.bytes))
            result = ImportResult::refused(Refusal::ImportNotWritten);
        else
            result.outcome = ImportResult::Outcome::Imported;
    }
    if (result.outcome == ImportResult::Outcome::Refused)
        qCWarning(lcStore).noquote()
            << chosen << "is not imported into" << store_.profilePath(profile) << "-"
            << Refusals::text(result.refusal, {}) << result.detail;
    return result;
}

bool Profiles::loadProfile(int profile)
{
    return importProfile(profile).imported();
}

void Profiles::saveProfile(int profile)
{
    if (!SettingsStore::isValidSlot(profile))
        return;
    const QString chosen = dialogs_.getSaveFileName(QStringLiteral("Save File"), profileFilter());
    if (chosen.isEmpty())
        return;
    // Writing over a file the store keeps open would leave its settings object stale.
    if (store_.isOpenSettingsFile(chosen))
        return;
    // The flush makes the slot's file hold unsaved edits before it is copied.
    store_.syncAll();
    IniFiles::replaceFileAtomically(store_.profilePath(profile), chosen);
}

void Profiles::resetProfile(int profile)
{
    store_.replaceProfileFile(profile, store_.factoryProfilePath());
}

void Profiles::copyProfile(int destprofile, int srcprofile)
{
    if (!SettingsStore::isValidSlot(destprofile) || !SettingsStore::isValidSlot(srcprofile))
        return;
    // Equal slots only flush, so the file keeps its content with pending edits written.
    if (destprofile == srcprofile) {
        store_.syncAll();
        return;
    }
    store_.replaceProfileFile(destprofile, store_.profilePath(srcprofile));
}
