/*
 * Records which module versions the user turned down for automatic update, and answers whether an
 * offered version is one of them. Each rejection is kept in the reader's store as
 * "AutoUpdate_<module name>" holding the version. Beside it, "currentVersion" holds the reader
 * version at the time of writing. A rejection counts only while that reader version is still the
 * running one.
 */
#include "readermodulemanager.h"

#include "register.h"
#include "setupcommandline.h"

namespace {

const char kRejectPrefix[] = "AutoUpdate_";
const char kReaderVersionKey[] = "currentVersion";

} // namespace

// Overwrites any earlier rejection of the same module. The unnamed bool argument is not read.
void CReaderModuleManager::WriteRejectAutoUpdateInfo(QVector<MODULEINFO *> modules, bool)
{
    for (const MODULEINFO *module : qAsConst(modules)) {
        CRegister::regSetString(QLatin1String(kRejectPrefix) + QString::fromStdString(module->name), QString(),
                                QString::fromStdString(module->version));
    }
    CRegister::regSetString(QLatin1String(kReaderVersionKey), QString(),
                            QString::fromStdString(commandLine().GetReaderVersion()));
}

bool CReaderModuleManager::ParseRejectAutoUpdateInfo(const std::string &name, const std::string &version)
{
    return isRejectedAutoUpdate(CRegisterReader(), name, version);
}

// True only when the stored reader version is non-empty and equals the running one, and the
// offered version is non-empty and equals the stored one. Once the reader changes version, every
// earlier rejection stops counting: stored "5.1" against running "5.2" gives false.
bool CReaderModuleManager::isRejectedAutoUpdate(const CRegisterReader &store, const std::string &name,
                                                const std::string &version)
{
    const QString stored = store.regGetString(QLatin1String(kRejectPrefix) + QString::fromStdString(name), QString());
    const QString storedReader = store.regGetString(QLatin1String(kReaderVersionKey), QString());
    if (storedReader.isEmpty() || storedReader.toStdString() != commandLine().GetReaderVersion())
        return false;
    return !version.empty() && stored.toStdString() == version;
}

void CReaderModuleManager::ParseHasRejectForceUpdaterInfo(QVector<_HasRejectForceUpdaterInfo *> &list)
{
    // The list owns its entries, so they are deleted before it is emptied.
    qDeleteAll(list);
    list.clear();
}

void CReaderModuleManager::ParseHasRejectAutoUpdaterInfo(QVector<_HasRejectAutoUpdaterInfo *> &)
{
}

void CReaderModuleManager::DeleteHasRejectAutoUpdaterInfo(QVector<MODULEINFO *> &,
                                                          QVector<_HasRejectAutoUpdaterInfo *> &)
{
}

void CReaderModuleManager::WriteRejectInfo()
{
}
