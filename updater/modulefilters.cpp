/*
 * Implements the module version rules as free functions of an offered record, its installed copy
 * and the reader's version. Reader updates (module_type "updater") are judged against the reader's
 * own version. Other modules are judged against the installed record, with blanks removed from
 * both versions first. The list helpers pick a patch entry to drop, test whether every entry
 * installs silently, and detect a reader update.
 */
#include "modulefilters.h"

#include <QFile>

namespace ModuleFilters {

namespace {

bool isReaderUpdate(const MODULEINFO &module)
{
    return module.module_type == "updater";
}

QString withoutBlanks(const std::string &version)
{
    return QString::fromStdString(version).remove(QLatin1Char(' '));
}

// The installed copy is at least as new as the offered one.
bool installedIsCurrent(const MODULEINFO &module, const _UpdaterInfo &installed)
{
    // ">= 0" makes an equal version count as current, so only a strictly newer offer is needed.
    return compareVersion(withoutBlanks(installed.version), withoutBlanks(module.version)) >= 0;
}

int majorPart(const QString &version)
{
    // The text before the first dot, read as a decimal number; "12.1.0" gives 12, and a
    // non-numeric part gives 0.
    return version.section(QLatin1Char('.'), 0, 0).toInt(nullptr, 10);
}

} // namespace

const _UpdaterInfo *findInstalled(const MODULEINFO &module, const QVector<_UpdaterInfo *> &installed)
{
    for (const _UpdaterInfo *info : installed) {
        if (info && info->name == module.name)
            return info;
    }
    return nullptr;
}

bool isReaderCurrent(const MODULEINFO &module, const QString &readerVersion)
{
    if (!isReaderUpdate(module))
        return true;
    // A pushed reader update is always offered, whatever its version.
    if (module.is_push)
        return false;
    // Only a strictly newer offer is needed; unlike the installed-copy checks, no blanks are
    // removed here.
    return compareVersion(QString::fromStdString(module.version), readerVersion) != 1;
}

bool isCurrent(const MODULEINFO &module, const _UpdaterInfo *installed, const QString &readerVersion)
{
    if (isReaderUpdate(module))
        return isReaderCurrent(module, readerVersion);
    if (module.iscommon)
        return true;
    return installed && installedIsCurrent(module, *installed);
}

bool isAutoCurrent(const MODULEINFO &module, const _UpdaterInfo *installed)
{
    return !installed || installedIsCurrent(module, *installed);
}

bool isMajorStep(const QString &version, const QString &readerVersion)
{
    return majorPart(version) > majorPart(readerVersion);
}

bool offersForcedUpgrade(const MODULEINFO &module, const _UpdaterInfo *installed)
{
    // The checks run in order: a forced reader update, then a missing installed record, then any
    // listed file that is gone, then a strictly newer version.
    if (isReaderUpdate(module) && module.forcedUpgrade)
        return true;
    if (!installed)
        return true;
    for (const QString &path : installed->paths) {
        if (!QFile::exists(path))
            return true;
    }
    return compareVersion(withoutBlanks(module.version), withoutBlanks(installed->version)) == 1;
}

bool isRejectedForcedUpgrade(const MODULEINFO &module, const QVector<_HasRejectForceUpdaterInfo *> &rejected)
{
    for (const _HasRejectForceUpdaterInfo *info : rejected) {
        if (info && info->name == module.name)
            return compareVersion(QString::fromStdString(info->version), QString::fromStdString(module.version)) >= 0;
    }
    return false;
}

bool showsMajorUpgrade(const MODULEINFO &module, const QString &rejectedVersion, quint32 rejectedCount)
{
    if (compareVersion(QString::fromStdString(module.version), rejectedVersion) == 1)
        return true;
    // An offer equal to the rejected version is still shown at count 2, and hidden from count 3
    // on.
    return rejectedCount < 3;
}

int patchEntryBesideUpdater(const QVector<MODULEINFO *> &modules)
{
    bool updater = false;
    int patch = -1;
    for (int i = 0; i < modules.size(); ++i) {
        const std::string &name = modules.at(i)->name;
        updater = updater || name.find("Updater") != std::string::npos;
        // A later match overwrites an earlier one, so the last "Patch" entry is returned.
        if (name.find("Patch") != std::string::npos)
            patch = i;
    }
    return updater ? patch : -1;
}

bool isInternalCloudEntry(const MODULEINFO &module)
{
    // The first four characters must be exactly "TRUE", case-sensitive: "TRUE_X" matches, "true"
    // does not.
    return module.update_mode == 2 && module.isInternalService.compare(0, 4, "TRUE") == 0;
}

bool allSilent(const QVector<MODULEINFO *> &modules)
{
    // An empty list is not called silent, so an empty offer never counts as a silent install.
    if (modules.isEmpty())
        return false;
    for (const MODULEINFO *module : modules) {
        if (!module || !module->SilentInstall)
            return false;
    }
    return true;
}

bool offersReaderUpdate(const QVector<MODULEINFO *> &modules)
{
    for (const MODULEINFO *module : modules) {
        if (module && isReaderUpdate(*module))
            return true;
    }
    return false;
}

} // namespace ModuleFilters
