/*
 * Reads the update service's reply file and turns it into the manager's available modules.
 * OnPaserModuleInfo resets the query result, loads the reply bytes and builds a ModuleReplyContext
 * from the run, the command line and a shared CRegisterReader. It hands both to
 * ModuleReplyParser::parse, and storeReply then applies the schedule and rollback and adopts the
 * kept records. The installed list read from the reader's updater info file lives only for the
 * parse and is released right after it. Schedule handling reads and rewrites one file whose path
 * comes from PlatformSettings, both after a reply and in CheckUpdateTime.
 */
#include "readermodulemanager.h"

#include "modulereply.h"
#include "platformsettings.h"
#include "register.h"
#include "setupcommandline.h"
#include "updaterapp.h"
#include "uplog.h"
#include "zx_xmlelement.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool internalService()
{
    // With no application object the run counts as not internal, so no schedule is read or
    // written.
    return theApp && theApp->m_bInternalService;
}

// Enough of a reply to tell what came back; the rest only floods the output.
const int kLoggedReplyBytes = 1024;

bool isOversizedReply(const QFile &file)
{
    // A reply above the platform's limit is logged with its size and refused before readAll, so an
    // oversized file is never pulled into memory.
    if (file.size() <= PlatformSettings::maxReplySize())
        return false;
    CUP_Log::PrintLog(QStringLiteral("the reply %1 holds %2 bytes, more than the %3 that are read")
                          .arg(file.fileName())
                          .arg(file.size())
                          .arg(PlatformSettings::maxReplySize()));
    return true;
}

// The reply's bytes; empty when the file cannot be read or is too large to be a reply.
QByteArray loadReply(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Open Reply Xml File failed.\n";
        return QByteArray();
    }
    if (isOversizedReply(file))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    // Only the first kLoggedReplyBytes bytes reach the debug output; the whole array is still
    // returned.
    qDebug().noquote() << "inerfile: " << bytes.left(kLoggedReplyBytes);
    return bytes;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // Empty both when the file cannot be opened and when it holds nothing; callers cannot tell
    // these apart.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() == 0)
        return QByteArray();
    return file.readAll();
}

} // namespace

void CReaderModuleManager::OnPaserModuleInfo(const QString &path)
{
    // The result is reset before anything can fail: an unreadable or oversized reply ends with
    // bSuccess true, no result and, after ReleaseModuleInfo, no records from this reply.
    m_queryResult.bSuccess = true;
    m_queryResult.strText.clear();
    m_queryResult.bHasResult = false;
    ReleaseModuleInfo();

    const QByteArray bytes = loadReply(path);
    if (bytes.isEmpty())
        return;
    QVector<_UpdaterInfo *> installed;
    // The installed records are new'ed here; parse only borrows their pointers, so they are
    // released right after it and before storeReply, which does not need them.
    ParseUpdaterInfo(installed);
    ModuleReply reply = ModuleReplyParser::parse(bytes, replyContext(installed));
    ReleaseUpdaterInfoList(installed);
    storeReply(reply);
}

ModuleReplyContext CReaderModuleManager::replyContext(const QVector<_UpdaterInfo *> &installed)
{
    ModuleReplyContext context;
    context.queryName = m_strQueryName;
    // An exact comparison with the command line's type text; any other type keeps versions the
    // user rejected in the reply.
    context.autoUpdaterRun = commandLine().GetUpdaterType() == "Auto Updater";
    context.internalService = internalService();
    context.rollback = theApp && theApp->m_bRollback;
    context.readerVersion = QString::fromStdString(commandLine().GetReaderVersion());
    // The schedule file is read only for an internal service, the only case in which the parser
    // looks at it.
    if (context.internalService)
        context.storedSchedule = storedSchedule();
    context.installed = installed;
    // One look at the store for the whole reply rather than one per module.
    const auto store = std::make_shared<CRegisterReader>();
    // Each lambda holds a copy of the shared pointer, so the reader outlives this function for as
    // long as the context's lambdas exist.
    context.recordedVersion = [store](const std::string &name) {
        return store->regGetString(QLatin1String(kUpdaterSettingsKey), QString::fromStdString(name));
    };
    context.isRejected = [store](const std::string &name, const std::string &version) {
        return isRejectedAutoUpdate(*store, name, version);
    };
    return context;
}

// The run learns of the reply's rollback and schedule; the kept modules become the available list.
void CReaderModuleManager::storeReply(ModuleReply &reply)
{
    // Outside an internal service the reply's schedule and rollback are ignored; this method only
    // ever raises the rollback flag, never clears it.
    if (internalService()) {
        applySchedule(reply.schedule);
        if (reply.rollback)
            theApp->m_bRollback = true;
    }
    for (std::unique_ptr<MODULEINFO> &module : reply.modules) {
        // Ownership moves into m_records through adoptRecord; both lists then hold the same plain
        // pointer.
        MODULEINFO *record = adoptRecord(std::move(module));
        m_vecAllModules.append(record);
        m_vecAvailable.append(record);
    }
    m_queryResult.bHasResult = reply.hasResult;
    // bHasResult is overwritten by every reply, while bModeTwo is only ever set here, never reset.
    if (reply.modeTwo)
        m_queryResult.bModeTwo = true;
    DeletePatchUpdate();
    DeleteZelvarCloud();
}

MODULEINFO *CReaderModuleManager::AddModule(const QString &queryName)
{
    // The record is adopted before it is listed, so m_records owns what m_vecAllModules points to;
    // it joins no available list.
    MODULEINFO *module = adoptRecord(std::make_unique<MODULEINFO>());
    m_vecAllModules.append(module);
    module->queryName = queryName.toStdString();
    return module;
}

void CReaderModuleManager::ParseModuleInfo(CXML_Element *element, MODULEINFO *module)
{
    // A null element or module is ignored rather than dereferenced.
    if (element && module)
        ModuleReplyParser::readAttributes(*element, *module, internalService());
}

bool CReaderModuleManager::CheckUpdateTime(CXML_Element *root)
{
    const ScheduleDecision decision = ModuleReplyParser::decideSchedule(root, storedSchedule());
    // True only when the root allows modules and any new value was stored; a failed store blocks
    // the modules even when the schedule allowed them.
    return applySchedule(decision) && decision.modulesAllowed;
}

QString CReaderModuleManager::storedSchedule() const
{
    QFile file(GetScheduleTimePath());
    // A missing or unreadable file reads as an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// False when a new schedule could not be stored.
bool CReaderModuleManager::applySchedule(const ScheduleDecision &decision)
{
    if (decision.action == ScheduleDecision::Keep)
        return true;
    const QString path = GetScheduleTimePath();
    // The old file goes for both Remove and Store, so a Store that fails later leaves no schedule
    // file at all.
    QFile::remove(path);
    if (decision.action == ScheduleDecision::Remove)
        return true;

    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The file was removed above, so ReadWrite starts from an empty file and nothing of an older,
    // longer value trails the new one.
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = decision.value.toUtf8();
    // A value only partly written would never match again: leave no file instead.
    if (file.write(bytes) != bytes.size()) {
        file.remove();
        return false;
    }
    return true;
}

QString CReaderModuleManager::GetScheduleTimePath() const
{
    const QString path = PlatformSettings::scheduleTimeFile();
    // Every call logs the path, including the reads made for each reply.
    CUP_Log::PrintLog(QStringLiteral("GetScheduleTimePath: ") + path);
    return path;
}

void CReaderModuleManager::ParseUpdaterInfo(QVector<_UpdaterInfo *> &list)
{
    ModuleReplyParser::parseInstalledList(readFile(PlatformSettings::updaterInfoFile(m_strReaderPath)), list);
}

void CReaderModuleManager::ReleaseUpdaterInfoList(QVector<_UpdaterInfo *> &list)
{
    // Every record is deleted and the list emptied, so no dangling pointer stays in the caller's
    // vector.
    for (int i = list.size() - 1; i >= 0; --i)
        delete list.at(i);
    list.clear();
}
