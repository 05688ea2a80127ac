/*
 * Member functions of CReaderModuleManager that decide which offered modules count, by passing
 * each module, its installed record and the reader version to ModuleFilters. The reader version is
 * always taken from the command line. The Delete functions prune the available list, and
 * CloneAvailableModuleInfo appends a copy to it.
 */
#include "readermodulemanager.h"

#include "modulefilters.h"
#include "register.h"
#include "setupcommandline.h"
#include "uplog.h"

#include <QSet>

QString CReaderModuleManager::readerVersion()
{
    return QString::fromStdString(commandLine().GetReaderVersion());
}

// The installed record that findInstalled picks for the module is judged together with the reader
// version by isCurrent.
bool CReaderModuleManager::CheckModuleAvailable(MODULEINFO *module, QVector<_UpdaterInfo *> &installed)
{
    return ModuleFilters::isCurrent(*module, ModuleFilters::findInstalled(*module, installed), readerVersion());
}

bool CReaderModuleManager::CheckAutoupdateModuleAvailable(MODULEINFO *module, QVector<_UpdaterInfo *> &installed)
{
    return ModuleFilters::isAutoCurrent(*module, ModuleFilters::findInstalled(*module, installed));
}

// The second parameter is ignored; only the module and the reader version matter.
bool CReaderModuleManager::CheckUpdaterAvailable(MODULEINFO *module, bool)
{
    return ModuleFilters::isReaderCurrent(*module, readerVersion());
}

bool CReaderModuleManager::CheckMajorVersionUpgrade(const QString &version)
{
    CUP_Log::PrintLog(QStringLiteral("CheckMajorVersionUpgrade; version: %1").arg(version));
    return ModuleFilters::isMajorStep(version, readerVersion());
}

bool CReaderModuleManager::CheckForcedUpgradeVersion(MODULEINFO *module, QVector<_UpdaterInfo *> &installed)
{
    return ModuleFilters::offersForcedUpgrade(*module, ModuleFilters::findInstalled(*module, installed));
}

bool CReaderModuleManager::CheckHasRejectForcedUpgrade(MODULEINFO *module,
                                                       QVector<_HasRejectForceUpdaterInfo *> &rejected)
{
    return ModuleFilters::isRejectedForcedUpgrade(*module, rejected);
}

// Removes at most one entry, at the index patchEntryBesideUpdater returns, and only when that
// index is not negative; the result is always true.
bool CReaderModuleManager::DeletePatchUpdate()
{
    const int patch = ModuleFilters::patchEntryBesideUpdater(m_vecAvailable);
    if (patch >= 0)
        removeAvailableAt(patch);
    return true;
}

// Matching entries are gathered into a set first and released in one call, so the list is not
// changed while it is being iterated.
bool CReaderModuleManager::DeleteZelvarCloud()
{
    QSet<const MODULEINFO *> cloud;
    for (const MODULEINFO *module : qAsConst(m_vecAvailable)) {
        if (ModuleFilters::isInternalCloudEntry(*module))
            cloud.insert(module);
    }
    releaseRecords(cloud);
    return true;
}

bool CReaderModuleManager::isSilentUpdate() const
{
    return ModuleFilters::allSilent(m_vecAvailable);
}

bool CReaderModuleManager::CheckVersionUpdate() const
{
    return ModuleFilters::offersReaderUpdate(m_vecAvailable);
}

// Reads the rejected version and the counter from the updater's settings key, logs them next to
// the module's version, and leaves the decision to showsMajorUpgrade.
bool CReaderModuleManager::MajorUpdateChecked(MODULEINFO *module)
{
    const QString rejected = CRegister::regGetString(QLatin1String(kUpdaterSettingsKey), QStringLiteral("UpdateRejectVersion"));
    const quint32 count = CRegister::regGetDword(QLatin1String(kUpdaterSettingsKey), QStringLiteral("MajorUpdateChecked"));
    CUP_Log::PrintLog(QStringLiteral("MajorUpdateChecked: UpdateRejectVersion(%1), MajorUpdateChecked(%2), version(%3)")
                          .arg(rejected, QString::number(count), QString::fromStdString(module->version)));
    return ModuleFilters::showsMajorUpgrade(*module, rejected, count);
}

// Returns null for a null module. The copy is owned through adoptRecord and appended to the
// available list before its fields are filled. Only the fields listed below are copied; any other
// field keeps the value a new record starts with.
MODULEINFO *CReaderModuleManager::CloneAvailableModuleInfo(MODULEINFO *module)
{
    if (!module)
        return nullptr;
    MODULEINFO *copy = adoptRecord(std::make_unique<MODULEINFO>());
    m_vecAvailable.append(copy);
    copy->queryName = module->queryName;
    copy->name = module->name;
    copy->version = module->version;
    copy->description = module->description;
    copy->size = module->size;
    copy->url = module->url;
    copy->originUrl = module->originUrl;
    copy->level = module->level;
    copy->regkey = module->regkey;
    copy->result = module->result;
    copy->tempFileName = module->tempFileName;
    copy->chosen = module->chosen;
    copy->title = module->title;
    copy->module_type = module->module_type;
    copy->parent = module->parent;
    copy->is_push = module->is_push;
    return copy;
}
