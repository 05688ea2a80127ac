#pragma once

#include "hostdocument.h"
#include "hostfunctiontable.h"
#include "hostmainwindow.h"

#include <QHash>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

// A small stand-in for the host reader: its function-table manager over an in-memory model that
// tests set up, and records of what the plug-in registered and asked for. One host is current at a
// time (the function tables are plain functions and reach it through current()). Message boxes are
// recorded, never shown. The model is public so tests can arrange and inspect it directly.
// Encoded image bytes that the host hands out until the plug-in frees them.
struct ImageBytes
{
    std::vector<unsigned char> bytes;
};

class HostReader
{
public:
    struct MessageBox
    {
        QString text;
        unsigned type = 0;
        int buttons = 0;
        QString title;
    };

    struct PlacedPage
    {
        QWidget *parent = nullptr;
        QWidget *page = nullptr;
        QString title;
    };

    HostReader();
    ~HostReader();
    HostReader(const HostReader &) = delete;
    HostReader &operator=(const HostReader &) = delete;

    static HostReader *current();

    ZS_CoreHFTMgr *manager() { return &m_manager; }
    int64_t pid() const { return m_pid; }

    // Registers a host function; the type is fixed by the function table.
    template <int Category, int Selector>
    void setFunction(typename HostFunction<Category, Selector>::Type function)
    {
        m_functions[key(Category, Selector)] = reinterpret_cast<void *>(function);
    }
    void *lookup(int category, int selector, int64_t pid);

    // The entry protocol: the set-up and the handshake as the host runs them.
    int runSetup(PISetupSDKProc entry, int version = kZRInterfaceVersion);
    int runHandshake(int version = kZRInterfaceVersion);

    _t_ZR_Document *addDocument(int pageCount);
    // Frees the document and its handles; it is no longer the active one.
    void closeDocument(_t_ZR_Document *document);
    HostMainWindow *addMainWindow(bool withReadElement = true);
    void closeMainWindow(HostMainWindow *window);
    QIcon icon(const QString &name);
    // The name a host icon was made for; empty for any other icon.
    QString iconName(const QIcon &icon) const;
    int openHandles() const { return m_openHandles; }

    // Records a notable call and tells the observer of it.
    void record(const QString &event);
    // Records a message box and hands it to the observer, which may show it.
    void showMessageBox(const MessageBox &box);

    template <typename Proc>
    Proc documentEvent(ZR_DocEventRec::Word word) const
    {
        return documentEvents ? fromWord<Proc>(documentEvents->words[word]) : nullptr;
    }

    // Model.
    QString appName = QStringLiteral("Zelvar PDF Reader");
    QString uiLanguage = QStringLiteral("en-US");
    QString pluginFolder;
    bool dark = false;
    bool secondAppearance = false;
    QString appTitle = QStringLiteral("Zelvar PDF Reader");
    QMap<QString, uint32_t> lightSkin;  // skin colours by name (0xRRGGBB)
    QMap<QString, uint32_t> darkSkin;
    int readingOrder = 0;
    int pageTextSource = 0;
    _t_ZR_Document *activeDocument = nullptr;
    QPointer<QWidget> currentMainWindow;
    QMap<QString, QMap<QString, QString>> preferences;
    __ZS_RECT__ deviceRect{0, 0, 0, 0};  // what the page-to-device conversion answers
    bool acceptPreferencePage = true;
    bool acceptDocumentEvents = true;
    int tokenResult = 7;

    // Records.
    QStringList events;           // notable calls with their arguments, in order
    QStringList protocolCalls;    // calls that the plug-in made through the set-up and handshake records
    QStringList preferenceWrites; // "section/key=value"
    QStringList fileStreams;      // paths that file streams were made for
    QHash<unsigned char *, ImageBytes *> imageBytes;
    QStringList renderedIcons;    // "name widthxheight #colour" of each icon rendered to a bitmap
    QVector<QPair<int, int>> lookups;
    QVector<MessageBox> messageBoxes;
    QVector<PlacedPage> placedPages;
    std::optional<ZS_FloatRect> lastPageRect;
    QByteArray tokenBuffer;
    QByteArray tokenKey;
    int64_t lastLookupPid = 0;

    // Observers of a host that shows what the plug-in does; empty in tests.
    std::function<void(const QString &event)> eventObserver;
    std::function<void(const MessageBox &box)> messageBoxObserver;

    // Registrations.
    PIHandshakeProc handshakeEntry = nullptr;
    PIMakeTokenProc tokenEntry = nullptr;
    PIVoidEntryProc exportEntry = nullptr;
    PIVoidEntryProc importEntry = nullptr;
    PIVoidEntryProc initEntry = nullptr;
    PIVoidEntryProc unloadEntry = nullptr;
    std::optional<PIUIProcs> uiProcs;
    std::optional<ZR_PreferencePageRec> preferencePage;
    std::optional<ZR_DocEventRec> documentEvents;
    std::optional<ZR_AppEventRec> appEvents;
    uintptr_t flags = 0;
    QString sdkVersion;
    QString pluginName;
    QString pluginWideName;
    QString pluginDisplayName;
    QString pluginDescription;
    QString pluginCopyright;

    // Handle bookkeeping for the function tables.
    template <typename T, typename... Args>
    T *make(Args &&...args)
    {
        ++m_openHandles;
        return new T{std::forward<Args>(args)...};
    }
    template <typename T>
    void release(T *handle)
    {
        if (!handle)
            return;
        --m_openHandles;
        delete handle;
    }
    _t_ZS_XMLElement *keepXml(std::unique_ptr<_t_ZS_XMLElement> root);
    // Objects that the plug-in cannot release; the host frees them when it goes.
    template <typename T>
    T *keep()
    {
        auto object = std::make_shared<T>();
        m_kept.push_back(object);
        return object.get();
    }

private:
    static int key(int category, int selector) { return category << 16 | selector; }
    void registerFunctions();

    ZS_CoreHFTMgr m_manager;
    int64_t m_pid = 0x5a52;
    std::unordered_map<int, void *> m_functions;
    std::vector<std::unique_ptr<_t_ZR_Document>> m_documents;
    std::vector<std::unique_ptr<HostMainWindow>> m_windows;
    std::vector<std::unique_ptr<_t_ZS_XMLElement>> m_xmlTrees;
    std::vector<std::shared_ptr<void>> m_kept;
    QHash<qint64, QString> m_iconNames;
    int m_openHandles = 0;
};

struct _t_ZS_ByteString
{
    std::string text;
};

struct _t_ZS_WideString
{
    std::wstring text;
};

struct _t_ZS_XMLElement
{
    QString tag;
    QMap<QString, QString> attributes;
    std::vector<std::unique_ptr<_t_ZS_XMLElement>> children;
};

struct _t_ZPD_ParseOptions
{
};

struct _t_ZPD_TextPage
{
    _t_ZPD_Page *page = nullptr;
    bool parsed = false;
};

struct _t_ZS_WideStringArray
{
    std::vector<std::wstring> items;
};

struct _t_ZS_WordArray
{
    std::vector<uintptr_t> items;
};

struct _t_ZS_Base64Decoder
{
    int pad = '=';
};

struct _t_ZS_FileStream
{
    QString path;
};

struct _t_ZPD_Bitmap
{
    QImage image;
};

struct _t_ZPD_WinBitmapDevice
{
    QPainter *painter = nullptr;
};

struct _t_ZR_RibbonPage
{
    QString name;
};

struct _t_ZR_RibbonGroup
{
    QString name;
};
