#include "readermodulemanager.h"

#include "register.h"
#include "setupcommandline.h"
#include "uplog.h"

#include <QFile>

namespace {

const char kUpdaterKey[] = "Software\\Zelvar Software\\Zelvar PDF Reader\\plugins\\Updater";

bool isReaderUpdate(const MODULEINFO *module)
{
    return module->module_type == "updater";
}

const _UpdaterInfo *findInstalled(const MODULEINFO *module, const QVector<_UpdaterInfo *> &installed)
{
    for (const _UpdaterInfo *info : installed) {
        if (info && info->name == module->name)
            return info;
    }
    return nullptr;
}

QString withoutBlanks(const std::string &version)
{
    return QString::fromStdString(version).remove(QLatin1Char(' '));
}

// The installed copy is at least as new as the offered one.
bool installedIsCurrent(const MODULEINFO *module, const _UpdaterInfo *installed)
{
    return CReaderModuleManager::CompareVersion(withoutBlanks(installed->version), withoutBlanks(module->version))
        >= 0;
}

int majorPart(const QString &version)
{
    return version.section(QLatin1Char('.'), 0, 0).toInt(nullptr, 10);
}

} // namespace

bool CReaderModuleManager::CheckModuleAvailable(MODULEINFO *module, QVector<_UpdaterInfo *> &installed)
{
    if (isReaderUpdate(module))
        return CheckUpdaterAvailable(module);
    if (module->iscommon)
        return true;
    const _UpdaterInfo *info = findInstalled(module, installed);
    return info && installedIsCurrent(module, info);
}

bool CReaderModuleManager::CheckAutoupdateModuleAvailable(MODULEINFO *module, QVector<_UpdaterInfo *> &installed)
{
    const _UpdaterInfo *info = findInstalled(module, installed);
    return !info || installedIsCurrent(module, info);
}

bool CReaderModuleManager::CheckUpdaterAvailable(MODULEINFO *module, bool)
{
    if (!isReaderUpdate(module))
        return true;
    if (module->is_push)
        return false;
    const QString readerVersion = QString::fromStdString(commandLine().GetReaderVersion());
    return CompareVersion(QString::fromStdString(module->version), readerVersion) != 1;
}

bool CReaderModuleManager::CheckMajorVersionUpgrade(const QString &version)
{
    CUP_Log::PrintLog(QStringLiteral("CheckMajorVersionUpgrade; version: %1").arg(version));
    return majorPart(version) > majorPart(QString::fromStdString(commandLine().GetReaderVersion()));
}

bool CReaderModuleManager::CheckForcedUpgradeVersion(MODULEINFO *module, QVector<_UpdaterInfo *> &installed)
{
    if (isReaderUpdate(module) && module->forcedUpgrade)
        return true;
    const _UpdaterInfo *info = findInstalled(module, installed);
    if (!info)
        return true;
    for (const QString &path : info->paths) {
        if (!QFile::exists(path))
            return true;
    }
    return CompareVersion(withoutBlanks(module->version), withoutBlanks(info->version)) == 1;
}

bool CReaderModuleManager::CheckHasRejectForcedUpgrade(MODULEINFO *module,
                                                       QVector<_HasRejectForceUpdaterInfo *> &rejected)
{
    for (const _HasRejectForceUpdaterInfo *info : qAsConst(rejected)) {
        if (info && info->name == module->name)
            return CompareVersion(QString::fromStdString(info->version), QString::fromStdString(module->version)) >= 0;
    }
    return false;
}

bool CReaderModuleManager::DeletePatchUpdate()
{
    int updaterIndex = -1;
    int patchIndex = -1;
    for (int i = 0; i < m_vecAvailable.size(); ++i) {
        const std::string &name = m_vecAvailable.at(i)->name;
        if (name.find("Updater") != std::string::npos)
            updaterIndex = i;
        if (name.find("Patch") != std::string::npos)
            patchIndex = i;
    }
    if (updaterIndex >= 0 && patchIndex >= 0)
        removeAvailableAt(patchIndex);
    return true;
}

bool CReaderModuleManager::DeleteZelvarCloud()
{
    for (int i = m_vecAvailable.size() - 1; i >= 0; --i) {
        const MODULEINFO *module = m_vecAvailable.at(i);
        if (module->update_mode == 2 && module->isInternalService.compare(0, 4, "TRUE") == 0)
            removeAvailableAt(i);
    }
    return true;
}

bool CReaderModuleManager::isSilentUpdate() const
{
    if (m_vecAvailable.isEmpty())
        return false;
    for (const MODULEINFO *module : m_vecAvailable) {
        if (!module || !module->SilentInstall)
            return false;
    }
    return true;
}

bool CReaderModuleManager::CheckVersionUpdate() const
{
    for (const MODULEINFO *module : m_vecAvailable) {
        if (module && isReaderUpdate(module))
            return true;
    }
    return false;
}

bool CReaderModuleManager::MajorUpdateChecked(MODULEINFO *module)
{
    const QString rejected = CRegister::regGetString(QLatin1String(kUpdaterKey), QStringLiteral("UpdateRejectVersion"));
    const quint32 count = CRegister::regGetDword(QLatin1String(kUpdaterKey), QStringLiteral("MajorUpdateChecked"));
    const QString version = QString::fromStdString(module->version);
    CUP_Log::PrintLog(QStringLiteral("MajorUpdateChecked: UpdateRejectVersion(%1), MajorUpdateChecked(%2), version(%3)")
                          .arg(rejected, QString::number(count), version));
    if (CompareVersion(version, rejected) == 1)
        return true;
    return count < 3;
}

MODULEINFO *CReaderModuleManager::CloneAvailableModuleInfo(MODULEINFO *module)
{
    if (!module)
        return nullptr;
    auto *copy = new MODULEINFO;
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
