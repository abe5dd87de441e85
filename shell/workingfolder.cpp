#include "workingfolder.h"

#include "store/dataupgrade.h"
#include "store/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool writable(const QString& folder)
{
    // Every file the program writes lives under these two folders.
    for (const char* sub : {"modules/setting", "modules/macro"}) {
        const QFileInfo info(folder + QLatin1Char('/') + QLatin1String(sub));
        if (info.exists() && !info.isWritable())
            return false;
    }
    const QFileInfo global(folder + QStringLiteral("/modules/") +
                           QLatin1String(SettingsStore::kGlobalFile));
    return !global.exists() || global.isWritable();
}

} // namespace

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool enterWorkingFolder(const QString& programFolder)
{
    if (writable(programFolder))
        return QDir::setCurrent(programFolder);
    const QString user = userDataFolder();
    if (user.isEmpty())
        return QDir::setCurrent(programFolder); // read-only, but the program still runs
    // Missing files are copied, and the shipped data of a newer install replaces the copy's. What
    // failed is logged and tried again at the next start; the copy stays the user's data, as long
    // as it has its global file.
    DataUpgrade::refreshCopy(programFolder + QStringLiteral("/modules"),
                             user + QStringLiteral("/modules"));
    if (!QFileInfo::exists(user + QStringLiteral("/modules/") +
                           QLatin1String(SettingsStore::kGlobalFile)))
        return QDir::setCurrent(programFolder);
    return QDir::setCurrent(user);
}
