// The stand-in host's function tables over its in-memory model.

#include "hostreader.h"

#include <QBuffer>
#include <QXmlStreamReader>

#include <cstring>
#include <cwchar>

namespace {

// Each registered function reaches the host through HostReader::current() and captures nothing, so
// every call assumes a current host is set.
HostReader &host()
{
    return *HostReader::current();
}

QString fromWide(const wchar_t *text)
{
    // A null pointer gives a null QString rather than reading from it.
    return text ? QString::fromWCharArray(text) : QString();
}

std::wstring toWide(const QString &text)
{
    return text.toStdWString();
}

// These are the only ribbon page and group the lookups below hand out. They are compared by
// address, so the same two objects must be returned each time.
_t_ZR_RibbonPage g_viewPage{QStringLiteral("Ribbon_Page_View")};
_t_ZR_RibbonGroup g_speechGroup{QStringLiteral("Ribbon_Group_View_Speech")};

HostMainWindow *readWindow(QWidget *window)
{
    auto *mainWindow = qobject_cast<HostMainWindow *>(window);
    // A window qualifies only if it is a HostMainWindow that has a read action; any other window
    // makes the ribbon lookups return null.
    return mainWindow && mainWindow->readAction() ? mainWindow : nullptr;
}

// Builds a tree from a stack of open elements: each start tag becomes a child of the innermost
// open element, or the root if none is open, and each end tag pops one. For example,
// <a><b/><c/></a> gives a with children b and c. Text and other tokens are ignored. On a parse
// error the partial tree is dropped and null is returned.
std::unique_ptr<_t_ZS_XMLElement> parseXml(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    std::unique_ptr<_t_ZS_XMLElement> root;
    std::vector<_t_ZS_XMLElement *> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            auto element = std::make_unique<_t_ZS_XMLElement>();
            element->tag = reader.name().toString();
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element->attributes.insert(attribute.name().toString(), attribute.value().toString());
            _t_ZS_XMLElement *raw = element.get();
            if (open.empty())
                root = std::move(element);
            else
                open.back()->children.push_back(std::move(element));
            open.push_back(raw);
        } else if (reader.isEndElement()) {
            open.pop_back();
        }
    }
    return reader.hasError() ? nullptr : std::move(root);
}

void registerStrings(HostReader &h)
{
    h.setFunction<34, 0>([] { return host().make<_t_ZS_ByteString>(); });
    h.setFunction<34, 2>([](const char *text, int length) {
        // A negative length means the text ends at its NUL; otherwise exactly that many bytes are
        // taken. For example ("abcdef", 2) gives "ab".
        const size_t size = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
        return host().make<_t_ZS_ByteString>(std::string(text, size));
    });
    h.setFunction<34, 6>([](ZSByteString string) { host().release(string); });
    h.setFunction<34, 7>([](ZSByteString string) { return static_cast<int>(string->text.size()); });
    // Returns std::string::compare's sign, not only -1, 0 or 1.
    h.setFunction<34, 9>([](ZSByteString first, ZSByteString second) { return first->text.compare(second->text); });
    // The pointer stays valid only until the string is changed or released.
    h.setFunction<34, 42>([](ZSByteString string) { return string->text.c_str(); });
    h.setFunction<34, 43>([](ZSByteString string, ZSWideString wide) {
        wide->text = QString::fromStdString(string->text).toStdWString();
    });

    h.setFunction<35, 0>([] { return host().make<_t_ZS_WideString>(); });
    h.setFunction<35, 2>([](const wchar_t *characters, int length) {
        const size_t size = length < 0 ? std::wcslen(characters) : static_cast<size_t>(length);
        return host().make<_t_ZS_WideString>(std::wstring(characters, size));
    });
    h.setFunction<35, 3>([](ZSWideString string) { host().release(string); });
    h.setFunction<35, 4>([](ZSWideString string) { return static_cast<int>(string->text.size()); });
    // Answers 1 for an empty string and 0 otherwise.
    h.setFunction<35, 5>([](ZSWideString string) { return string->text.empty() ? 1 : 0; });
    h.setFunction<35, 6>([](ZSWideString string, const wchar_t *text) { return string->text.compare(text); });
    h.setFunction<35, 11>([](ZSWideString string, const wchar_t *text) { string->text = text; });
    h.setFunction<35, 13>([](ZSWideString string, const wchar_t *text) { string->text += text; });
    // Replaces the lowest-numbered %n marker in format with argument. For example, "Page %1" with
    // "3" gives "Page 3".
    h.setFunction<35, 19>([](ZSWideString string, const wchar_t *format, const wchar_t *argument) {
        string->text = QString::fromWCharArray(format).arg(QString::fromWCharArray(argument)).toStdWString();
    });
    h.setFunction<35, 44>([](const char *characters, int length, ZSWideString string) {
        string->text = QString::fromLocal8Bit(characters, length).toStdWString();
    });
    // Converts the wide text to UTF-8 through QString.
    h.setFunction<35, 40>([](ZSWideString string, ZSByteString utf8) {
        utf8->text = QString::fromStdWString(string->text).toStdString();
    });
    h.setFunction<35, 42>([](ZSWideString string) { return string->text.c_str(); });
    h.setFunction<35, 45>([](ZSByteString source, ZSWideString string) {
        string->text = QString::fromStdString(source->text).toStdWString();
    });
}

void registerServices(HostReader &h)
{
    // These two arrays are obtained with keep rather than make, and no release entry is registered
    // for them here.
    h.setFunction<6, 0>([] { return host().keep<_t_ZS_WordArray>(); });
    h.setFunction<9, 0>([] { return host().keep<_t_ZS_WideStringArray>(); });
    h.setFunction<17, 0>([](int pad) {
        auto *decoder = host().make<_t_ZS_Base64Decoder>();
        decoder->pad = pad;
        return decoder;
    });
    h.setFunction<17, 1>([](_t_ZS_Base64Decoder *decoder) { host().release(decoder); });
    h.setFunction<17, 4>([](_t_ZS_Base64Decoder *, ZSWideString input, ZSByteString output) {
        // The input is narrowed to Latin-1 and decoded; QByteArray::fromBase64 in its default mode
        // skips characters that are not base64.
        output->text = QByteArray::fromBase64(QString::fromStdWString(input->text).toLatin1()).toStdString();
    });
    // Only records the path, both on the stream and in fileStreams; no file is opened and the two
    // int arguments are ignored.
    h.setFunction<22, 1>([](const wchar_t *path, int, int) {
        auto *stream = host().keep<_t_ZS_FileStream>();
        stream->path = QString::fromWCharArray(path);
        host().fileStreams << stream->path;
        return stream;
    });
    h.setFunction<54, 2>([](ZSWideString title) { title->text = toWide(host().appTitle); });
    h.setFunction<72, 4>([](uint32_t *colour, const wchar_t *name, int light) {
        const auto &skin = light ? host().lightSkin : host().darkSkin;
        *colour = skin.value(fromWide(name));
        return *colour;
    });
    h.setFunction<2, 2>([](_t_ZPD_Bitmap *bitmap) { host().release(bitmap); });
    // Encodes the bitmap as PNG into a host-made ImageBytes block, hands back a pointer to its
    // bytes and the byte count, and files the block under that pointer so 10/15 can find it. A
    // null bitmap or a failed encode returns 0 and leaves both outputs untouched.
    h.setFunction<10, 14>([](_t_ZPD_Bitmap *bitmap, unsigned char **bytes, int *count, int, int) {
        QByteArray png;
        QBuffer buffer(&png);
        if (!bitmap || !bitmap->image.save(&buffer, "PNG"))
            return 0;
        auto *copy = host().make<ImageBytes>();
        copy->bytes.assign(png.begin(), png.end());
        *bytes = copy->bytes.data();
        *count = png.size();
        host().imageBytes.insert(*bytes, copy);
        return 1;
    });
    // take removes the entry keyed by the byte pointer and gives its block to release.
    h.setFunction<10, 15>([](unsigned char *bytes) { host().release(host().imageBytes.take(bytes)); });
    h.setFunction<76, 1>([](const wchar_t *name, int width, int height, uint32_t colour) -> _t_ZPD_Bitmap * {
        // Every request is logged before the size check, as in "name 16x16 #ff336699", with the
        // colour as eight hex digits.
        host().renderedIcons << QStringLiteral("%1 %2x%3 #%4").arg(fromWide(name)).arg(width).arg(height).arg(colour, 8, 16, QLatin1Char('0'));
        // A zero or negative size gives no bitmap; otherwise the image is filled with colour read
        // as ARGB.
        if (width <= 0 || height <= 0)
            return nullptr;
        auto *bitmap = host().make<_t_ZPD_Bitmap>();
        bitmap->image = QImage(width, height, QImage::Format_ARGB32);
        bitmap->image.fill(QColor::fromRgba(colour));
        return bitmap;
    });
    // A null device gives a null painter.
    h.setFunction<353, 2>([](_t_ZPD_WinBitmapDevice *device) { return device ? device->painter : nullptr; });
}

void registerXml(HostReader &h)
{
    h.setFunction<19, 0>([](const char *buffer, int length, int, int) -> _t_ZS_XMLElement * {
        // Copies length bytes and parses them; the two int arguments are ignored. The host keeps a
        // well-formed tree, and malformed input returns null.
        std::unique_ptr<_t_ZS_XMLElement> root = parseXml(QByteArray(buffer, length));
        return root ? host().keepXml(std::move(root)) : nullptr;
    });
    h.setFunction<19, 6>([](_t_ZS_XMLElement *element, ZSByteString tag) { tag->text = element->tag.toStdString(); });
    h.setFunction<19, 13>([](_t_ZS_XMLElement *element, const char *name, ZSWideString value) {
        const QString key = QString::fromUtf8(name);
        // When the attribute is missing, returns 0 and leaves value unchanged.
        if (!element->attributes.contains(key))
            return 0;
        value->text = toWide(element->attributes.value(key));
        return 1;
    });
    h.setFunction<19, 19>([](_t_ZS_XMLElement *element) { return static_cast<int>(element->children.size()); });
    h.setFunction<19, 22>([](_t_ZS_XMLElement *element, int index) -> _t_ZS_XMLElement * {
        // An out-of-range index gives null. Children are owned by their parent, so a returned
        // pointer lives as long as the kept root.
        if (index < 0 || static_cast<size_t>(index) >= element->children.size())
            return nullptr;
        return element->children[static_cast<size_t>(index)].get();
    });
}

void registerApplication(HostReader &h)
{
    // Stores the buffer and key for later inspection and returns the preset tokenResult; the
    // caller's buffer is not written.
    h.setFunction<51, 0>([](char *buffer, int length, const char *key, int keyLength) {
        host().tokenBuffer = QByteArray(buffer, length);
        host().tokenKey = QByteArray(key, keyLength);
        return host().tokenResult;
    });
    h.setFunction<54, 0>([](ZSByteString name) { name->text = host().appName.toStdString(); });
    h.setFunction<54, 16>([](const ZR_PreferencePageRec *record) {
        // When refused, returns 0 and keeps any earlier record. When accepted, the copy made here
        // is the one PreferencesDialog calls into later.
        if (!host().acceptPreferencePage)
            return 0;
        host().preferencePage = *record;
        return 1;
    });
    h.setFunction<54, 17>([](QWidget *parent, QWidget *page, const wchar_t *title) {
        // Appends each placed page; PreferencesDialog notices a new one by the list growing during
        // create.
        host().placedPages.append({parent, page, fromWide(title)});
    });
    h.setFunction<54, 21>([](const ZR_AppEventRec *record) {
        host().appEvents = *record;
        return 1;
    });
    h.setFunction<54, 24>([] { return host().activeDocument; });
    h.setFunction<54, 26>([](const ZR_DocEventRec *record) {
        // Works like the preference page: 0 and no change when refused, otherwise the record is
        // copied.
        if (!host().acceptDocumentEvents)
            return 0;
        host().documentEvents = *record;
        return 1;
    });
    h.setFunction<54, 36>([]() -> QWidget * { return host().currentMainWindow; });
    // Stores the value under section and key, and also keeps an ordered log of "section/key=value"
    // entries, repeated writes included.
    h.setFunction<54, 47>([](const wchar_t *section, const wchar_t *key, const wchar_t *value) {
        host().preferences[fromWide(section)][fromWide(key)] = fromWide(value);
        host().preferenceWrites << QStringLiteral("%1/%2=%3").arg(fromWide(section), fromWide(key), fromWide(value));
        return 1;
    });
    h.setFunction<54, 50>([](const wchar_t *section, const wchar_t *key, ZSWideString value) {
        // A missing section gives an empty map from value(), so it also ends up returning 0 with
        // value unchanged.
        const auto &entries = host().preferences.value(fromWide(section));
        const auto found = entries.find(fromWide(key));
        if (found == entries.end())
            return 0;
        value->text = toWide(found.value());
        return 1;
    });
    h.setFunction<54, 80>([](int value) {
        // Calls that only need to be observed are recorded under a "table/index:argument" label.
        host().record(QStringLiteral("54/80:%1").arg(value));
        return 1;
    });
    h.setFunction<54, 261>([](ZSWideString path) { path->text = toWide(host().pluginFolder); });
    h.setFunction<54, 275>([] { host().record(QStringLiteral("54/275")); });
    h.setFunction<54, 298>([] { return host().dark ? 1 : 0; });
    h.setFunction<54, 325>([] { return host().secondAppearance ? 1 : 0; });
    h.setFunction<55, 8>([](ZSWideString code) { code->text = toWide(host().uiLanguage); });
    h.setFunction<57, 484>([] { return host().readingOrder; });
    h.setFunction<57, 485>([] { return host().pageTextSource; });
    h.setFunction<57, 488>([](int activated) { host().record(QStringLiteral("57/488:%1").arg(activated)); });
    h.setFunction<57, 513>([](int reading) { host().record(QStringLiteral("57/513:%1").arg(reading)); });
    h.setFunction<76, 2>([](const wchar_t *name, int, int, int, int) { return host().icon(fromWide(name)); });
    // Forwards text, type, buttons and title to showMessageBox and always answers 1; the last two
    // ints are ignored.
    h.setFunction<151, 1>([](const wchar_t *text, unsigned type, int buttons, const wchar_t *title, int, int) {
        host().showMessageBox({fromWide(text), type, buttons, fromWide(title)});
        return 1;
    });
}

void registerRibbon(HostReader &h)
{
    h.setFunction<88, 9>([](QWidget *window, const QString &page) -> _t_ZR_RibbonPage * {
        // Only the view page, asked for by its exact name on a read window, resolves.
        return readWindow(window) && page == g_viewPage.name ? &g_viewPage : nullptr;
    });
    h.setFunction<88, 11>([](_t_ZR_RibbonPage *page, const QString &group) -> _t_ZR_RibbonGroup * {
        return page == &g_viewPage && group == g_speechGroup.name ? &g_speechGroup : nullptr;
    });
    h.setFunction<88, 18>([](QWidget *window, const QString &element, const QString &group,
                             const QString &page) -> QAction * {
        HostMainWindow *mainWindow = readWindow(window);
        if (!mainWindow || page != g_viewPage.name || group != g_speechGroup.name)
            return nullptr;
        // The only action handed out is the window's read action, for one exact element, group and
        // page name.
        return element == QLatin1String("Ribbon_Action_Read") ? mainWindow->readAction() : nullptr;
    });
}

_t_ZR_PageView *pageViewAt(_t_ZR_DocView *view, int index)
{
    // The index is checked against pageViews, not against pdf.pages.
    if (index < 0 || static_cast<size_t>(index) >= view->pageViews.size())
        return nullptr;
    return view->pageViews[static_cast<size_t>(index)].get();
}

_t_ZPD_Page *pageAt(_t_ZR_DocView *view, int index)
{
    _t_ZR_PageView *pageView = pageViewAt(view, index);
    return pageView ? pageView->page : nullptr;
}

void pageText(_t_ZR_DocView *view, ZSWideString text, int index, bool second)
{
    // The call is recorded as "153/35:index" or "153/36:index" before the lookup. A negative index
    // means the current page view, so -1 with currentPage 2 reads page view 2. If no page is
    // found, text is left unchanged.
    host().record(QStringLiteral("153/%1:%2").arg(second ? 36 : 35).arg(index));
    const int page = index < 0 ? view->currentPage : index;
    if (_t_ZPD_Page *found = pageAt(view, page))
        text->text = toWide(second ? found->secondText : found->text);
}

void registerDocuments(HostReader &h)
{
    h.setFunction<108, 4>([](_t_ZR_Document *document) { return &document->pdf; });
    h.setFunction<108, 24>([](_t_ZR_Document *document) { return &document->view; });
    h.setFunction<108, 25>([](_t_ZR_Document *document) { return document->permissions; });
    h.setFunction<108, 46>([](_t_ZR_Document *document) { return document->kind; });
    h.setFunction<108, 103>([](_t_ZR_Document *) { host().record(QStringLiteral("108/103")); });

    h.setFunction<153, 0>([](_t_ZR_DocView *view) { return view->document; });
    // The plain helpers above are registered directly.
    h.setFunction<153, 2>(&pageViewAt);
    h.setFunction<153, 6>(&pageAt);
    h.setFunction<153, 9>([](_t_ZR_DocView *view) { return pageViewAt(view, view->currentPage); });
    h.setFunction<153, 35>([](_t_ZR_DocView *view, ZSWideString text, int index) { pageText(view, text, index, false); });
    h.setFunction<153, 36>([](_t_ZR_DocView *view, ZSWideString text, int index) { pageText(view, text, index, true); });

    h.setFunction<154, 2>([](_t_ZR_PageView *pageView) { return pageView->page; });
    // Answers the page's own index field, not the view's position in pageViews.
    h.setFunction<154, 3>([](_t_ZR_PageView *pageView) { return pageView->page->index; });
    h.setFunction<154, 4>([](_t_ZR_PageView *pageView) -> void * { return pageView; });
    // Stores the requested page rectangle and answers with the preset deviceRect, whatever the
    // input.
    h.setFunction<154, 9>([](_t_ZR_PageView *, ZS_FloatRect pageRect, __ZS_RECT__ *deviceRect) {
        host().lastPageRect = pageRect;
        *deviceRect = host().deviceRect;
    });

    h.setFunction<237, 10>([](_t_ZPD_Document *document) { return static_cast<int>(document->pages.size()); });
    // An index outside pdf.pages gives null.
    h.setFunction<237, 11>([](_t_ZPD_Document *document, int index) -> _t_ZPD_Dictionary * {
        if (index < 0 || static_cast<size_t>(index) >= document->pages.size())
            return nullptr;
        return &document->pages[static_cast<size_t>(index)]->dictionary;
    });
}

// The opaque list handle is really this struct pointing at its page. It reads the page's
// annotations on each call, so annotations added later are seen; 256/0 and 256/1 make and release
// it.
struct AnnotList
{
    _t_ZPD_Page *page;
};

void registerPages(HostReader &h)
{
    h.setFunction<255, 2>([](_t_ZPD_Annot *annotation) { return &annotation->dictionary; });
    h.setFunction<256, 0>([](_t_ZPD_Page *page) {
        return reinterpret_cast<_t_ZPD_AnnotList *>(host().make<AnnotList>(page));
    });
    h.setFunction<256, 1>([](_t_ZPD_AnnotList *list) { host().release(reinterpret_cast<AnnotList *>(list)); });
    h.setFunction<256, 4>([](_t_ZPD_AnnotList *list, int index) -> _t_ZPD_Annot * {
        const auto &annotations = reinterpret_cast<AnnotList *>(list)->page->annotations;
        if (index < 0 || static_cast<size_t>(index) >= annotations.size())
            return nullptr;
        return annotations[static_cast<size_t>(index)].get();
    });
    h.setFunction<256, 5>([](_t_ZPD_AnnotList *list) {
        return static_cast<int>(reinterpret_cast<AnnotList *>(list)->page->annotations.size());
    });
    h.setFunction<317, 4>([](_t_ZPD_Dictionary *dictionary, const char *key, ZSWideString text) {
        // The key is read as UTF-8. A missing key returns 0 and leaves text unchanged, which is
        // what an annotation without "Contents" gives.
        const auto found = dictionary->entries.find(QString::fromUtf8(key));
        if (found == dictionary->entries.end())
            return 0;
        text->text = toWide(found.value());
        return 1;
    });
    h.setFunction<317, 15>([](_t_ZPD_Dictionary *dictionary, const char *key) {
        return dictionary->entries.contains(QString::fromUtf8(key)) ? 1 : 0;
    });
    h.setFunction<323, 4>([](_t_ZPD_Page *page) { return page->parsed ? 1 : 0; });
    // Records the parse and marks the page parsed; the options are ignored.
    h.setFunction<323, 29>([](_t_ZPD_Page *page, _t_ZPD_ParseOptions *) {
        host().record(QStringLiteral("323/29:%1").arg(page->index));
        page->parsed = true;
    });
    h.setFunction<324, 0>([](int, int, int, int) { return host().make<_t_ZPD_ParseOptions>(); });
    h.setFunction<324, 1>([](_t_ZPD_ParseOptions *options) { host().release(options); });
    // A text page wraps its page. 391/16 fills text from textPageText only after 391/2 has marked
    // the text page parsed; before that, text is left unchanged.
    h.setFunction<391, 0>([](_t_ZPD_Page *page, int) { return host().make<_t_ZPD_TextPage>(page); });
    h.setFunction<391, 1>([](_t_ZPD_TextPage *textPage) { host().release(textPage); });
    h.setFunction<391, 2>([](_t_ZPD_TextPage *textPage) {
        textPage->parsed = true;
        return 1;
    });
    h.setFunction<391, 16>([](_t_ZPD_TextPage *textPage, int, int, ZSWideString text) {
        if (textPage->parsed)
            text->text = toWide(textPage->page->textPageText);
    });
}

} // namespace

void HostReader::registerFunctions()
{
    // Each group only installs entries on this host through setFunction.
    registerStrings(*this);
    registerServices(*this);
    registerXml(*this);
    registerApplication(*this);
    registerRibbon(*this);
    registerDocuments(*this);
    registerPages(*this);
}
