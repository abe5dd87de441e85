/*
 * Keeps the automatic-profile rules in memory, loaded from the rules file at construction, and
 * sends every change through edit, which drops edits equal to the current rules and otherwise
 * saves them and emits changed and rulesChanged. Setters and the application-list methods copy
 * rules_, alter the copy and pass it to edit. The shown profiles are read again from the
 * profileNameList seam on each call. Without that seam, profile lookups give empty or -1, and
 * isShown accepts any slot in range. reload and profilesChanged bring changes from outside in
 * through the same comparison.
 */
#include "autoprofile/autoprofilemodel.h"

#include "platform/focussource.h"
#include "store/profilenames.h"

#include <QBuffer>
#include <QVariantMap>

namespace {

constexpr int kIconSize = 32;

// Scales the icon to fit 32 by 32 while keeping its shape (a 64×16 icon becomes 32×8), saves it as
// PNG in memory and base64-encodes that into a data URL; a null image gives an empty string.
QString iconUrl(const QImage& icon)
{
    if (icon.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace

// Converts each variant to a string and keeps the reader's entries in their order, which
// positionOf and profiles depend on.
QList<ShownProfile> shownProfiles(const QVariantList& profileNameList)
{
    QStringList stored;
    for (const QVariant& v : profileNameList)
        stored << v.toString();
    QList<ShownProfile> out;
    for (const ProfileName& p : readProfileNames(stored).entries)
        out << ShownProfile{p.slot, p.name};
    return out;
}

AutoProfileModel::AutoProfileModel(const QString& rulesPath, Seams seams, QObject* parent)
    : QObject(parent), file_(rulesPath), seams_(std::move(seams))
{
    rules_ = file_.load();
}

bool AutoProfileModel::isShown(int slot) const
{
    // With no name-list seam, every slot in the rules' range counts as shown, so edits still go
    // through.
    if (!seams_.profileNameList)
        return slot >= 0 && slot < AutoProfileRules::kSlots;
    for (const ShownProfile& p : shownProfiles(seams_.profileNameList()))
        if (p.slot == slot)
            return true;
    return false;
}

void AutoProfileModel::edit(const AutoProfileRules& rules)
{
    // An unchanged result neither writes the file nor signals, so setting the current value costs
    // nothing.
    if (rules == rules_)
        return;
    rules_ = rules;
    file_.save(rules_);
    emit changed();
    emit rulesChanged(rules_);
}

void AutoProfileModel::reload()
{
    const AutoProfileRules read = file_.load();
    if (read == rules_)
        return;
    rules_ = read;
    emit changed();
    emit rulesChanged(rules_);
}

void AutoProfileModel::setEnabled(bool on)
{
    AutoProfileRules r = rules_;
    r.enabled = on;
    edit(r);
}

void AutoProfileModel::setFallback(int slot)
{
    // kKeepProfile needs no shown profile; any other slot must be shown, or the call is ignored
    // without a signal.
    if (slot != AutoProfileRules::kKeepProfile && !isShown(slot))
        return;
    AutoProfileRules r = rules_;
    r.fallback = slot;
    edit(r);
}

QVariantList AutoProfileModel::profiles() const
{
    QVariantList out;
    if (!seams_.profileNameList)
        return out;
    for (const ShownProfile& p : shownProfiles(seams_.profileNameList()))
        out << QVariantMap{{QStringLiteral("slot"), p.slot}, {QStringLiteral("name"), p.name}};
    return out;
}

int AutoProfileModel::positionOf(int slot) const
{
    if (!seams_.profileNameList)
        return -1;
    const QList<ShownProfile> shown = shownProfiles(seams_.profileNameList());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i].slot == slot)
            return int(i);
    }
    return -1;
}

QStringList AutoProfileModel::applications(int slot) const
{
    // Checks the range before indexing apps, so a bad slot gives an empty list instead of reading
    // out of bounds.
    if (slot < 0 || slot >= AutoProfileRules::kSlots)
        return {};
    return rules_.apps[size_t(slot)];
}

bool AutoProfileModel::addApplication(int slot, const QString& id)
{
    const QString clean = normalisedApplicationId(id);
    // Duplicates are checked without regard to case against the normalised id, so adding "Game"
    // fails when "game" is listed.
    if (clean.isEmpty() || !isShown(slot) ||
        applications(slot).contains(clean, Qt::CaseInsensitive))
        return false;
    AutoProfileRules r = rules_;
    r.apps[size_t(slot)] << clean;
    edit(r);
    return true;
}

bool AutoProfileModel::removeApplication(int slot, const QString& id)
{
    // Unlike addApplication, this does not require the slot to be shown, so lists under slots
    // without a profile can still be emptied.
    if (slot < 0 || slot >= AutoProfileRules::kSlots)
        return false;
    AutoProfileRules r = rules_;
    QStringList& list = r.apps[size_t(slot)];
    const qsizetype before = list.size();
    list.removeIf(
        [&](const QString& s) { return s.compare(id.trimmed(), Qt::CaseInsensitive) == 0; });
    // No entry matched: nothing is saved or signalled.
    if (list.size() == before)
        return false;
    edit(r);
    return true;
}

bool AutoProfileModel::removeApplicationAt(int slot, int position)
{
    // Removes by the id found at that position, so entries differing from it only in case go as
    // well.
    const QStringList apps = applications(slot);
    return position >= 0 && position < apps.size() && removeApplication(slot, apps[position]);
}

QVariantList AutoProfileModel::openApplications() const
{
    QVariantList out;
    if (!seams_.openApplications)
        return out;
    for (const OpenApplication& a : seams_.openApplications())
        out << QVariantMap{{QStringLiteral("id"), a.id},
                           {QStringLiteral("name"), a.name},
                           {QStringLiteral("icon"), iconUrl(a.icon)}};
    return out;
}

void AutoProfileModel::profilesChanged()
{
    if (!seams_.profileNameList)
        return;
    QList<int> shown;
    // Collects the slots still shown, so keepOnlySlots can drop the lists of the others.
    for (const ShownProfile& p : shownProfiles(seams_.profileNameList()))
        shown << p.slot;
    AutoProfileRules r = rules_;
    // Nothing is written unless a list really goes: a garbled file stays as it is.
    if (r.keepOnlySlots(shown))
        edit(r);
}
