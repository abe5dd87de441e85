#include "workingfolder.h"

#include "store/dataupgrade.h"
#include "store/logging.h"
#include "store/settingsstore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>

#include <unistd.h>

namespace {

const QString kModules = QStringLiteral("/modules");

QString globalFileOf(const QString& folder)
{
    return folder + kModules + u'/' + QLatin1String(SettingsStore::kGlobalFile);
}

bool writable(const QString& folder)
{
    // Every file the program writes lives under these two folders.
    for (const char* sub : {"modules/setting", "modules/macro"}) {
        const QFileInfo info(folder + QLatin1Char('/') + QLatin1String(sub));
        if (info.exists() && !info.isWritable())
            return false;
    }
    const QFileInfo global(globalFileOf(folder));
    return !global.exists() || global.isWritable();
}

bool isWritableFolder(const QString& folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// Why folder cannot hold the user's data; empty when it can. A missing folder is made.
QString unusableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink()) {
        // A link the user made to a folder of their own is theirs to make; anything else is not
        // a place for their data.
        const QString target = info.symLinkTarget();
        if (!info.exists())
            return QStringLiteral("it is a link to %1, which does not exist").arg(target);
        if (!info.isDir())
            return QStringLiteral("it is a link to %1, which is not a folder").arg(target);
        if (info.ownerId() != ::getuid())
            return QStringLiteral("it is a link to %1, which belongs to another user").arg(target);
        if (!isWritableFolder(folder))
            return QStringLiteral("it is a link to %1, which cannot be written").arg(target);
        return {};
    }
    if (!info.exists()) {
        if (QDir().mkpath(folder))
            return {};
        return QStringLiteral("it cannot be made");
    }
    if (!info.isDir())
        return QStringLiteral("it is a file, not a folder");
    if (info.ownerId() != ::getuid())
        return QStringLiteral("it belongs to another user");
    if (!isWritableFolder(folder))
        return QStringLiteral("it cannot be written");
    return {};
}

// Copies the files of one modules folder that another lacks (the edits kept in a fallback folder,
// into a per-user copy that can be used again).
void takeOver(const QString& from, const QString& to)
{
    const QDir source(from);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + source.relativeFilePath(file);
        if (!QFileInfo(file).isFile() || QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
    qCInfo(lcStore).noquote() << to << "took the settings that were kept in" << from;
}

// Makes folder a copy of the installed data that can be used; why not, or empty.
QString prepare(const QString& folder, const QString& installed, const QStringList& earlier = {})
{
    if (QString why = unusableFolder(folder); !why.isEmpty())
        return why;
    const QString modules = folder + kModules;
    const bool fresh = !QFileInfo::exists(modules) && !QFileInfo(modules).isSymLink();
    if (QString why = unusableFolder(modules); !why.isEmpty())
        return QStringLiteral("its folder \"modules\": ") + why;
    if (fresh) {
        for (const QString& kept : earlier) {
            if (QFileInfo(globalFileOf(kept)).isFile()) {
                takeOver(kept + kModules, modules);
                break;
            }
        }
    }
    // Missing files are copied, and the shipped data of a newer install replaces the copy's.
    // What failed is logged and tried again at the next start; the copy stays the user's data,
    // as long as it has its global file.
    DataUpgrade::refreshCopy(installed, modules);
    if (!QFileInfo(globalFileOf(folder)).isFile())
        return QStringLiteral("its settings cannot be made");
    if (!writable(folder))
        return QStringLiteral("its settings cannot be written");
    return {};
}

QString makeTemporaryFolder()
{
    QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/meridax-mouse-XXXXXX"));
    return ::mkdtemp(name.data()) ? QFile::decodeName(name) : QString();
}

bool enter(const QString& folder, WorkingFolderReport* report)
{
    const GlobalFile::Check check = GlobalFile::checkAndRepair(
        globalFileOf(folder),
        folder + kModules + u'/' + QLatin1String(SettingsStore::kFactoryGlobalFile));
    if (report)
        report->globalFile = check;
    return QDir::setCurrent(folder);
}

} // namespace

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QStringList fallbackDataFolders()
{
    QStringList folders;
    const QString data = userDataFolder();
    if (!data.isEmpty())
        folders << data + QStringLiteral("-fallback");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty())
        folders << cache + QStringLiteral("/data");
    return folders;
}

bool enterWorkingFolder(const QString& programFolder, WorkingFolderReport* report)
{
    if (writable(programFolder))
        return enter(programFolder, report);
    const QString installed = programFolder + kModules;
    const QString user = userDataFolder();
    const QStringList fallbacks = fallbackDataFolders();
    const QString why = user.isEmpty() ? QStringLiteral("the system names no folder for user data")
                                       : prepare(user, installed, fallbacks);
    if (why.isEmpty())
        return enter(user, report);

    // Never silently in a read-only place: the user's edits go where they can be kept, and the
    // window says so.
    WorkingFolderReport own;
    WorkingFolderReport& r = report ? *report : own;
    r.unusableCopy = user;
    r.reason = why;
    for (const QString& folder : fallbacks) {
        if (prepare(folder, installed).isEmpty()) {
            r.fallback = folder;
            break;
        }
    }
    if (r.fallback.isEmpty()) {
        const QString temporary = makeTemporaryFolder();
        if (!temporary.isEmpty() && prepare(temporary, installed).isEmpty()) {
            r.fallback = temporary;
            r.fallbackIsTemporary = true;
        }
    }
    if (r.fallback.isEmpty()) {
        qCWarning(lcStore).noquote() << "the per-user copy" << user << "cannot be used:" << why
                                     << "- and no other folder can be written; changes are lost "
                                        "at the end";
        return QDir::setCurrent(programFolder); // read-only, but the program still runs
    }
    qCWarning(lcStore).noquote() << "the per-user copy" << user << "cannot be used:" << why
                                 << "- the settings are kept in" << r.fallback;
    return enter(r.fallback, &r);
}
