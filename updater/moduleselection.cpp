/*
 * Keeps the manager's module lists and hands the selection to the download engine. Records are
 * owned by m_records through adoptRecord, while m_vecAllModules, m_vecAvailable, m_vecSelected and
 * m_pCurDownloadModule hold plain pointers into it. releaseRecords is the single path that drops
 * records from all of these at once. Records once handed to the engine are listed in
 * m_engineRecords, and releaseRecords keeps them alive, so the engine's pointers stay valid after
 * a release.
 */
#include "readermodulemanager.h"

#include "dlgdownload.h"
#include "localeinfo.h"

#include <algorithm>

namespace {

template<typename List, typename Predicate>
void eraseIf(List &list, Predicate predicate)
{
    // remove_if moves kept items forward in order and the erase cuts off the tail, so one pass
    // serves the QVector lists and the std::vector of owners alike.
    list.erase(std::remove_if(list.begin(), list.end(), predicate), list.end());
}

} // namespace

int CReaderModuleManager::CountAvailableModule() const
{
    return m_vecAvailable.size();
}

MODULEINFO *CReaderModuleManager::GetAvailabletModule(int index) const
{
    // value() returns null for an index out of range instead of asserting.
    return m_vecAvailable.value(index, nullptr);
}

void CReaderModuleManager::RemoveAvailableModule(int index)
{
    // Out-of-range indexes are ignored; in range, the record leaves every list of the manager, not
    // only the available one.
    if (index >= 0 && index < m_vecAvailable.size())
        removeAvailableAt(index);
}

void CReaderModuleManager::removeAvailableAt(int index)
{
    releaseRecords({m_vecAvailable.at(index)});
}

MODULEINFO *CReaderModuleManager::adoptRecord(std::unique_ptr<MODULEINFO> record)
{
    m_records.push_back(std::move(record));
    // The returned pointer stays valid while the record is in m_records, since a unique_ptr keeps
    // the record's address when the vector grows.
    return m_records.back().get();
}

// The one way records go: out of every list of the manager, then destroyed. A record the
// download engine was handed may still be read by it, so it lives on as long as the engine.
void CReaderModuleManager::releaseRecords(const QSet<const MODULEINFO *> &records)
{
    if (records.isEmpty())
        return;
    const auto released = [&records](const MODULEINFO *module) { return records.contains(module); };
    eraseIf(m_vecAllModules, released);
    eraseIf(m_vecAvailable, released);
    eraseIf(m_vecSelected, released);
    // Cleared so that the current download never points at a destroyed record.
    if (released(m_pCurDownloadModule))
        m_pCurDownloadModule = nullptr;
    eraseIf(m_records, [this, &released](const std::unique_ptr<MODULEINFO> &record) {
        return released(record.get()) && !m_engineRecords.contains(record.get());
    });
}

QueryResultInfo CReaderModuleManager::GetQueryResultInfo() const
{
    return m_queryResult;
}

void CReaderModuleManager::InitSelModuleInfo()
{
}

void CReaderModuleManager::AddSelModule(MODULEINFO *module)
{
    // Appends as given: a null or an already selected record is added again.
    m_vecSelected.append(module);
}

void CReaderModuleManager::AddSelModule(const QString &text)
{
    // Picks the first available module whose name contains the trimmed text: with text "Reader"
    // and names "Reader Plugin" then "Reader", the earlier one wins; no match adds nothing, and an
    // empty text matches the first module.
    const std::string wanted = text.trimmed().toStdString();
    for (MODULEINFO *module : qAsConst(m_vecAvailable)) {
        if (module->name.find(wanted) != std::string::npos) {
            m_vecSelected.append(module);
            return;
        }
    }
}

int CReaderModuleManager::CountSelModules() const
{
    return m_vecSelected.size();
}

MODULEINFO *CReaderModuleManager::GetSelModule(int index) const
{
    return m_vecSelected.value(index, nullptr);
}

int CReaderModuleManager::GetModuleSelIndex(const MODULEINFO *module) const
{
    if (!module)
        return -1;
    // indexOf needs a non-const pointer; the cast serves only the lookup, and -1 comes back when
    // the module is not selected.
    return m_vecSelected.indexOf(const_cast<MODULEINFO *>(module));
}

MODULEINFO *CReaderModuleManager::GetNextSelModule(const MODULEINFO *module) const
{
    // A null or unselected module gives index -1, so the first selected module comes back; after
    // the last one the result is null.
    return GetSelModule(GetModuleSelIndex(module) + 1);
}

void CReaderModuleManager::SetCurDownloadModuleInfo(MODULEINFO *module)
{
    m_pCurDownloadModule = module;
}

MODULEINFO *CReaderModuleManager::GetCurDownloadModule() const
{
    return m_pCurDownloadModule;
}

// Hands the whole selection to the engine, which starts again from its first module.
void CReaderModuleManager::Download(const MODULEINFO *module)
{
    // The module argument only gates the call; the whole selection is handed over whichever module
    // was passed.
    if (m_bStopDownload || !module || !m_pDownloadEngine)
        return;
    stopDownload();
    // The selection is recorded before the hand-over so that any later releaseRecords keeps these
    // records alive for the engine.
    for (const MODULEINFO *selected : qAsConst(m_vecSelected))
        m_engineRecords.insert(selected);
    m_pDownloadEngine->setSelectUpdates(m_vecSelected);
    m_pDownloadEngine->showMinimized();
    m_pDownloadEngine->setVisible(false);
    m_pDownloadEngine->startShowDownload();
}

QString CReaderModuleManager::GetDownloadTempFileName(const QString &url)
{
    // Keeps only the text after the last slash; a url without a slash is used whole, since
    // lastIndexOf gives -1 and mid(0) takes everything.
    return QStringLiteral("e:/Zelvar Software/Install/") + url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
}

QString CReaderModuleManager::GetLocalLangName() const
{
    const QString code = localeCodeForLanguage(m_nLanguage);
    // A language with no code falls back to en-US.
    return code.isEmpty() ? QStringLiteral("en-US") : code;
}

bool CReaderModuleManager::CanExitThred() const
{
    return false;
}
