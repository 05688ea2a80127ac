#include "common.h"

#include "hostbytestring.h"
#include "hostwidestring.h"
#include "translator.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// Empty for a null element, so a Version element with fewer than two children yields empty texts.
QString attributeValue(_t_ZS_XMLElement *element)
{
    if (!element)
        return QString();
    HostWideString value;
    hostFunction<19, 13>()(element, "value", value.handle());
    return value.toQString();
}

bool isVersionElement(_t_ZS_XMLElement *element)
{
    HostByteString tag;
    hostFunction<19, 6>()(element, tag.handle());
    HostWideString wideTag;
    hostFunction<35, 45>()(tag.handle(), wideTag.handle());
    // The tag comes back as bytes and is widened before an exact comparison with Version, where a
    // zero result counts as a match.
    return hostFunction<35, 6>()(wideTag.handle(), L"Version") == 0;
}

// Description and copyright from the first "Version" element below the root.
void readVersion(const std::wstring &text, QString &description, QString &copyright)
{
    HostWideString wideText;
    hostFunction<35, 11>()(wideText.handle(), text.c_str());
    HostByteString utf8;
    hostFunction<35, 40>()(wideText.handle(), utf8.handle());
    // The parser takes bytes and a length, hence the UTF-8 conversion; unparsable text gives a
    // null root and leaves both outputs untouched.
    _t_ZS_XMLElement *root = hostFunction<19, 0>()(utf8.characters(), utf8.length(), 0, 0);
    if (!root)
        return;
    const int count = hostFunction<19, 19>()(root);
    for (int index = 0; index < count; ++index) {
        _t_ZS_XMLElement *child = hostFunction<19, 22>()(root, index);
        if (!child || !isVersionElement(child))
            continue;
        description = attributeValue(hostFunction<19, 22>()(child, 0));
        copyright = attributeValue(hostFunction<19, 22>()(child, 1));
        return;
    }
}

} // namespace

namespace Common {

void SetTarnPluginInfo(PIHandshakeData_V0100 *handshake, ZS_PluginInfo *info, const QString &module,
                       const wchar_t *displayName)
{
    QString description;
    QString copyright;
    GetTarnXmlInfo(module, description, copyright);
    const std::wstring wideDescription = description.toStdWString();
    const std::wstring wideCopyright = copyright.toStdWString();
    info->name = displayName;
    info->description = wideDescription.c_str();
    info->copyright = wideCopyright.c_str();
    handshake->setPluginInfo(handshake, info->name, info->description, info->copyright);
}

bool GetTarnXmlInfo(const QString &module, QString &description, QString &copyright)
{
    HostWideString folder;
    hostFunction<54, 261>()(folder.handle());
    HostWideString language;
    hostFunction<55, 8>()(language.handle());
    const QString code = language.toQString();
    // For module narrator and language code en this is narrator_strings_en.xml.zx under
    // Resources/lang/en/; the host folder is joined with no separator added, so it must already
    // end with one.
    const QString fileName = QStringLiteral("%1_strings_%2.xml.zx").arg(module, code);
    const QString path = folder.toQString() + QStringLiteral("Resources/lang/") + code + QLatin1Char('/') + fileName;
    qDebug().noquote() << "GetTarnXmlInfo\nlanguage:" << code << "\npath:" << path;
    if (!QFileInfo::exists(path))
        return false;

    const std::wstring text = TarnLib::Translator::GetInstance()->ReadTranslationFile(path.toStdWString());
    QString foundDescription;
    QString foundCopyright;
    readVersion(text, foundDescription, foundCopyright);
    if (!foundDescription.isEmpty())
        description = foundDescription;
    if (!foundCopyright.isEmpty())
        copyright = foundCopyright;
    qDebug().noquote() << "GetTarnXmlInfo\ndescription:" << description << "\ncopyright:" << copyright;
    return true;
}

} // namespace Common
