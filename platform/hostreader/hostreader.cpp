/*
 * HostReader serves the plug-in protocol. Its constructor stores the instance in a file-level
 * pointer, so the plain C callbacks in the records, which get no host argument, can reach it
 * through host(). runSetup and runHandshake fill a record with those callbacks and call the
 * plug-in's entry; each callback appends its name to protocolCalls and stores what the plug-in
 * passed, which keeps the order of calls for later checks. The reader owns documents, main windows
 * and XML trees in unique_ptr vectors and hands out raw pointers that stay valid until the item is
 * closed or the reader is destroyed.
 */
#include "hostreader.h"

#include "hosticons.h"

#include <QPixmap>

#include <algorithm>

namespace {

// Only one HostReader may exist at a time; the constructor asserts this pointer is null before
// setting it.
HostReader *g_current = nullptr;

// Matches GetEntry's signature, so its address can be placed in the manager record.
void *getEntry(int category, int selector, int64_t pid)
{
    Q_ASSERT(g_current);
    return g_current->lookup(category, selector, pid);
}

HostReader &host()
{
    Q_ASSERT(g_current);
    return *g_current;
}

QString fromWide(const wchar_t *text)
{
    // A null pointer gives an empty QString instead of a read through null.
    return text ? QString::fromWCharArray(text) : QString();
}

// The set-up record's entries.
void setupRegisterHandshake(PISetupSDKData *, PIHandshakeProc entry)
{
    host().protocolCalls << QStringLiteral("registerHandshake");
    host().handshakeEntry = entry;
}

ZS_CoreHFTMgr *setupGetHFTMgr(int version, PISetupSDKData *)
{
    // The version is logged in hex, so 0x10000 becomes "getHFTMgr:10000".
    host().protocolCalls << QStringLiteral("getHFTMgr:%1").arg(version, 0, 16);
    return host().manager();
}

void setupSetFlags(PISetupSDKData *, uintptr_t flags)
{
    host().protocolCalls << QStringLiteral("setFlags");
    host().flags = flags;
}

void setupRegisterToken(PISetupSDKData *, PIMakeTokenProc entry)
{
    host().protocolCalls << QStringLiteral("registerToken");
    host().tokenEntry = entry;
}

void setupSetSDKVersion(PISetupSDKData *, const char *version)
{
    host().protocolCalls << QStringLiteral("setSDKVersion");
    host().sdkVersion = QString::fromUtf8(version);
}

// The handshake record's entries.
void handshakeSetNames(PIHandshakeData_V0100 *, const char *name, const wchar_t *wideName)
{
    host().protocolCalls << QStringLiteral("setNames");
    host().pluginName = QString::fromUtf8(name);
    host().pluginWideName = fromWide(wideName);
}

void handshakeRegisterExport(PIHandshakeData_V0100 *, PIVoidEntryProc entry)
{
    host().protocolCalls << QStringLiteral("registerExport");
    host().exportEntry = entry;
}

void handshakeRegisterImport(PIHandshakeData_V0100 *, PIVoidEntryProc entry)
{
    host().protocolCalls << QStringLiteral("registerImport");
    host().importEntry = entry;
}

void handshakeRegisterInit(PIHandshakeData_V0100 *, PIVoidEntryProc entry)
{
    host().protocolCalls << QStringLiteral("registerInit");
    host().initEntry = entry;
}

void handshakeRegisterUnload(PIHandshakeData_V0100 *, PIVoidEntryProc entry)
{
    host().protocolCalls << QStringLiteral("registerUnload");
    host().unloadEntry = entry;
}

void handshakeRegisterUIProcs(PIHandshakeData_V0100 *, const PIUIProcs *procs)
{
    host().protocolCalls << QStringLiteral("registerUIProcs");
    // The record is copied by value, so the plug-in's struct need not outlive the call; procs must
    // not be null.
    host().uiProcs = *procs;
}

void handshakeSetPluginInfo(PIHandshakeData_V0100 *, const wchar_t *name, const wchar_t *description,
                            const wchar_t *copyright)
{
    host().protocolCalls << QStringLiteral("setPluginInfo");
    host().pluginDisplayName = fromWide(name);
    host().pluginDescription = fromWide(description);
    host().pluginCopyright = fromWide(copyright);
}

} // namespace

HostReader::HostReader()
    : m_manager{nullptr, &getEntry}
{
    Q_ASSERT(!g_current);
    g_current = this;
    // Functions are registered here, before any set-up runs, so the plug-in's first lookups can
    // find them.
    registerFunctions();
}

HostReader::~HostReader()
{
    // Clearing the pointer allows a new HostReader to be made. A callback that arrives after this
    // hits the assert in host().
    g_current = nullptr;
}

HostReader *HostReader::current()
{
    return g_current;
}

void *HostReader::lookup(int category, int selector, int64_t pid)
{
    // Every request is recorded, repeats included, before the search.
    lookups.append({category, selector});
    lastLookupPid = pid;
    const auto found = m_functions.find(key(category, selector));
    if (found == m_functions.end())
        qFatal("The stand-in host has no function %d/%d", category, selector);
    return found->second;
}

int HostReader::runSetup(PISetupSDKProc entry, int version)
{
    // Value-initialised, so reserved words and unassigned slots are zero.
    PISetupSDKData data{};
    data.size = sizeof(data);
    data.registerHandshake = &setupRegisterHandshake;
    data.getHFTMgr = &setupGetHFTMgr;
    data.setFlags = &setupSetFlags;
    data.registerToken = &setupRegisterToken;
    data.setSDKVersion = &setupSetSDKVersion;
    return entry(version, &data);
}

int HostReader::runHandshake(int version)
{
    // The entry is set only if the plug-in called registerHandshake during set-up. Returning 0
    // here makes the loader report a failed handshake.
    if (!handshakeEntry)
        return 0;
    PIHandshakeData_V0100 data{};
    data.size = sizeof(data);
    data.setNames = &handshakeSetNames;
    data.registerExport = &handshakeRegisterExport;
    data.registerImport = &handshakeRegisterImport;
    data.registerInit = &handshakeRegisterInit;
    data.registerUnload = &handshakeRegisterUnload;
    data.registerUIProcs = &handshakeRegisterUIProcs;
    data.setPluginInfo = &handshakeSetPluginInfo;
    return handshakeEntry(version, &data);
}

_t_ZR_Document *HostReader::addDocument(int pageCount)
{
    // Pages and page views are made in pairs that share an index. They are held by unique_ptr, so
    // their addresses stay fixed as the vectors grow. The view points back to its document.
    auto document = std::make_unique<_t_ZR_Document>();
    document->view.document = document.get();
    for (int index = 0; index < pageCount; ++index) {
        auto page = std::make_unique<_t_ZPD_Page>();
        page->index = index;
        auto pageView = std::make_unique<_t_ZR_PageView>();
        pageView->page = page.get();
        document->pdf.pages.push_back(std::move(page));
        document->view.pageViews.push_back(std::move(pageView));
    }
    // -1 marks a document with no page to be current.
    if (pageCount == 0)
        document->view.currentPage = -1;
    m_documents.push_back(std::move(document));
    return m_documents.back().get();
}

void HostReader::closeDocument(_t_ZR_Document *document)
{
    // The active pointer is cleared before the erase, so it never points at a freed document. A
    // pointer the reader does not hold is ignored.
    if (activeDocument == document)
        activeDocument = nullptr;
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                    [document](const std::unique_ptr<_t_ZR_Document> &held) { return held.get() == document; });
    if (found != m_documents.end())
        m_documents.erase(found);
}

void HostReader::record(const QString &event)
{
    events << event;
    // The event is stored before the observer runs, so the observer already sees it in events.
    if (eventObserver)
        eventObserver(event);
}

void HostReader::showMessageBox(const MessageBox &box)
{
    messageBoxes.append(box);
    if (messageBoxObserver)
        messageBoxObserver(box);
}

HostMainWindow *HostReader::addMainWindow(bool withReadElement)
{
    m_windows.push_back(std::make_unique<HostMainWindow>(withReadElement));
    // The newest window becomes the current one.
    currentMainWindow = m_windows.back().get();
    return m_windows.back().get();
}

void HostReader::closeMainWindow(HostMainWindow *window)
{
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [window](const std::unique_ptr<HostMainWindow> &held) { return held.get() == window; });
    if (found != m_windows.end())
        m_windows.erase(found);
}

QIcon HostReader::icon(const QString &name)
{
    // Light ink on a dark theme and dark ink otherwise.
    const QColor ink = dark ? QColor(0xE6, 0xE6, 0xE6) : QColor(0x33, 0x33, 0x33);
    QIcon result;
    // Three sizes, so QIcon can pick the closest pixmap for each place it is shown.
    for (int size : {16, 32, 64})
        result.addPixmap(paintHostIcon(name, size, ink));
    // Keyed by cacheKey so iconName can recover the name. A copy of the icon shares this key until
    // the copy is modified.
    m_iconNames.insert(result.cacheKey(), name);
    return result;
}

QString HostReader::iconName(const QIcon &icon) const
{
    // An icon not made by icon() gives an empty string.
    return m_iconNames.value(icon.cacheKey());
}

_t_ZS_XMLElement *HostReader::keepXml(std::unique_ptr<_t_ZS_XMLElement> root)
{
    // The reader takes ownership, and the returned root stays valid as long as the reader lives.
    m_xmlTrees.push_back(std::move(root));
    return m_xmlTrees.back().get();
}
