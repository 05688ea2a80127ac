/*
 * Fills the component prompt from a ComponentInfo record. The requested text is first matched
 * against a table of known kinds; otherwise it is split on commas into a title. Then a
 * description, an install sentence, advice text and a link are set. The link's host comes from
 * PlatformSettings by a region chosen from the record's language and the app's package type, and
 * its query carries the record's language, version and edition, percent-encoded. The constructor
 * runs init once and then fixes the height so the wrapped text fits.
 */
#include "dlgcomponentfound.h"
#include "ui_dlgcomponentfound.h"

#include "platformsettings.h"
#include "updaterapp.h"

#include <QDebug>
#include <QPixmap>
#include <QUrl>

#include <utility>

// Registers the resource file that holds the icon before the form and icon are loaded; it runs on
// each construction.
static void initDialogResources()
{
    Q_INIT_RESOURCE(dialogs);
}

namespace {

// At most five names go into the title; a longer list switches to the plural sentence with the
// full count.
const int kMaxTitleParts = 5;

// One known component, matched against the whole request ignoring case; a null title falls back to
// the request text and a null description leaves the detail empty.
struct ComponentKind
{
    const char *name;
    const char *title;
    const char *description;
};

// The export component keeps its own name as title.
const ComponentKind kComponentKinds[] = {
    {"SD", nullptr,
     QT_TRANSLATE_NOOP("QObject",
                       "This component will allow you to export PDF files to Word, Excel, PowerPoint, and HTML formats. ")},
    {"Zelvar Spell Check Language", QT_TRANSLATE_NOOP("QObject", "Spell Check"),
     QT_TRANSLATE_NOOP("QObject",
                       "This component will help to find any spelling errors and highlight them with squiggly lines. ")},
    {"Firefox Plugin", QT_TRANSLATE_NOOP("QObject", "Firefox Plugin"), nullptr},
    {"FileOpen", nullptr,
     QT_TRANSLATE_NOOP("QObject",
                       "This component will allow you to access documents encrypted with the FileOpen software. ")},
    {"Dwg3DPlugins", nullptr, QT_TRANSLATE_NOOP("QObject", "This plugin can be used to display the 3D objects. ")},
};

// OCR language packs: the code in the request and the name shown for it.
const std::pair<const char *, const char *> kOcrDisplayCodes[] = {
    {"OCR_ru_ru", "OCR_ru-RU"}, {"OCR_nl_nl", "OCR_nl-NL"}, {"OCR_ko_kr", "OCR_ko-KR"}, {"OCR_tr_tr", "OCR_tr-TR"},
    {"OCR_zh_cn", "OCR_zh-CN"}, {"OCR_efigs", "OCR_efigs"}, {"OCR_pl_pl", "OCR_pl-PL"}, {"OCR_pt_pt", "OCR_pt-PT"},
    {"OCR_jp_jp", "OCR_ja-JP"}, {"OCR_lt_lt", "OCR_lt-LT"}, {"OCR_lv_lv", "OCR_lv-LV"}, {"OCR_et_ee", "OCR_et-EE"},
    {"OCR_fi_fi", "OCR_fi-FI"}, {"OCR_th_th", "OCR_th-TH"}, {"OCR_no_no", "OCR_nb-NO"}, {"OCR_da_da", "OCR_da-DK"},
    {"OCR_is_is", "OCR_is-IS"}, {"OCR_sv_sv", "OCR_sv-SE"}, {"OCR_hy_hy", "OCR_hy_hy"}, {"OCR_ro_ro", "OCR_ro-RO"},
    {"OCR_sk_sk", "OCR_sk-SK"}, {"OCR_cs_cs", "OCR_cs-CZ"}, {"OCR_hu_hu", "OCR_hu-HU"}, {"OCR_ar_ar", "OCR_ar-AE"},
    {"OCR_iw_iw", "OCR_he-IL"}, {"OCR_fo_fo", "OCR_fo-FO"}, {"OCR_el_el", "OCR_el-GR"}, {"OCR_eu_eu", "OCR_eu-ES"},
    {"OCR_bg_bg", "OCR_bg-BG"}, {"OCR_ca_ca", "OCR_ca-ES"}, {"OCR_hr_hr", "OCR_hr-HR"}, {"OCR_gl_gl", "OCR_gl-ES"},
    {"OCR_mk_mk", "OCR_mk-MK"}, {"OCR_mt_mt", "OCR_mt-MT"}, {"OCR_sr_sr", "OCR_sr-Cyrl-RS"}, {"OCR_sl_sl", "OCR_sl-SI"},
    {"OCR_uk_uk", "OCR_uk-UA"},
};

// Only an exact whole-string match counts, so a request naming two components matches no kind.
const ComponentKind *findKind(const QString &components)
{
    for (const ComponentKind &kind : kComponentKinds) {
        if (components.compare(QLatin1String(kind.name), Qt::CaseInsensitive) == 0)
            return &kind;
    }
    return nullptr;
}

// Every code is replaced wherever it occurs, so "OCR_ru_ru,OCR_uk_uk" becomes
// "OCR_ru-RU,OCR_uk-UA".
QString withDisplayCodes(QString components)
{
    for (const auto &code : kOcrDisplayCodes)
        components.replace(QLatin1String(code.first), QObject::tr(code.second));
    return components;
}

// The values come from the command line; encoded, none can end the query or the link.
QString queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The Japanese service for a Japanese run, even with the Chinese package type.
PlatformSettings::RedirectRegion redirectRegion(const ComponentInfo &info)
{
    // Only ja-JP, in any letter case, selects Japan; anything else falls to the package type, then
    // to the default.
    if (info.strLanguage.compare(QLatin1String("ja-JP"), Qt::CaseInsensitive) == 0)
        return PlatformSettings::RedirectRegion::Japan;
    if (UpdaterApp::GetPackageType() == QLatin1String("zh-CN"))
        return PlatformSettings::RedirectRegion::China;
    return PlatformSettings::RedirectRegion::Default;
}

QString redirectAddress(const QString &base, const ComponentInfo &info)
{
    const QString version = info.strVersion.left(info.strVersion.lastIndexOf(QLatin1Char('.')));
    return base
        + QStringLiteral("/go.php?do=redirect&title=addons&product=%1&language=%2&version=%3&edition=%4")
              .arg(QStringLiteral("Zelvar Reader for Mac"), queryValue(info.strLanguage), queryValue(info.strVersion),
                   queryValue(info.strEdition))
        + QStringLiteral("&utm_source=client-app&utm_medium=button&utm_campaign=brenmarmac") + queryValue(version);
}

} // namespace

CDlgComponentFound::CDlgComponentFound(ComponentInfo &info, QWidget *parent)
    : QDialog(parent)
    , m_pUi(new Ui_DlgComponentFound)
{
    initDialogResources();
    m_pUi->setupUi(this);
    // The icon is scaled into a fixed 32 by 32 label, so a larger picture cannot widen the layout.
    m_pUi->label_6->setPixmap(QPixmap(QStringLiteral("://res/tana_32.png")));
    m_pUi->label_6->setScaledContents(true);
    m_pUi->label_6->setFixedSize(32, 32);
    init(info);
    // The width stays; long sentences (and translations) make the window taller instead of
    // being cut off.
    setFixedHeight(qMax(height(), heightForWidth(width())));
}

CDlgComponentFound::~CDlgComponentFound()
{
    delete m_pUi;
}

// Sets the install sentence, the description, the advice, the link and the connection note; once
// the plural sentence is set, the singular one does not overwrite it.
void CDlgComponentFound::init(ComponentInfo &info)
{
    const QString components = info.strComponents;
    // The translated sentences hold %s for the title and %d for the count, filled by string
    // replacement rather than arg().
    const QString singular = QObject::tr("The %s component needs to be installed.");
    // The markers are removed after translation, so "%s%[1](%d%[2] in total)" becomes "%s(%d in
    // total)".
    const QString plural = QObject::tr("The %s%[1](%d%[2] in total) components need to be installed.")
                               .remove(QLatin1String("%[1]"))
                               .remove(QLatin1String("%[2]"));
    QString title;
    QString description;
    bool pluralUsed = false;

    if (const ComponentKind *kind = findKind(components)) {
        title = kind->title ? QObject::tr(kind->title) : QString();
        description = kind->description ? QObject::tr(kind->description) : QString();
    } else {
        // Empty parts are dropped: "a,,b," gives two parts, joined as "a/b".
        const QStringList parts = withDisplayCodes(components).split(QLatin1Char(','), Qt::SkipEmptyParts);
        title = parts.mid(0, kMaxTitleParts).join(QLatin1Char('/'));
        // Six names, for instance, give a title of the first five joined by "/" and the sentence
        // with 6 as the total.
        if (parts.size() > kMaxTitleParts) {
            m_pUi->label1->setText(QString(plural)
                                       .replace(QLatin1String("%s"), title)
                                       .replace(QLatin1String("%d"), QString::number(parts.size())));
            pluralUsed = true;
        }
    }

    // These checks run after the kind lookup and override its description; only a request starting
    // with "PDF/A" or "pdf/a" also gets the fixed title.
    if (components.contains(QLatin1String("OCR_"))) {
        description = QObject::tr("This component will allow you to convert scanned or image-based content into "
                                  "selectable, searchable, and editable text.");
    } else if (components.startsWith(QLatin1String("PDF/A")) || components.startsWith(QLatin1String("pdf/a"))) {
        title = QStringLiteral("PDF/AEX");
        description = QObject::tr(
            "This component will allow you to check for compliance with PDF industry standards such as PDF/A. ");
    }
    m_pUi->label2->setText(description);
    // A kind without a title, or a request of commas only, falls back to the raw request text.
    if (title.isEmpty())
        title = components;

    // Dwg3DPlugins, matched ignoring case, gets its own sentence instead of the title-filled one.
    if (!pluralUsed) {
        if (components.compare(QLatin1String("Dwg3DPlugins"), Qt::CaseInsensitive) == 0)
            m_pUi->label1->setText(QObject::tr("You need to install the 3D related plugin. "));
        else
            m_pUi->label1->setText(QString(singular).replace(QLatin1String("%s"), title));
    }

    m_pUi->label3->setText(QObject::tr(
        "Please click Yes to download and install this component. You can also download it at a later time from the "
        "following link. After downloading, you can install it from 'Install Updates' on the Help tab. "));

    const QString base = PlatformSettings::redirectServiceBase(redirectRegion(info));
    const QString address = redirectAddress(base, info);
    qDebug().noquote() << "CDlgComponentFound::init strHttpt: " << address;
    // The add-ons page is on the maker's main site; without a configured redirect
    // service there is nothing to link to.
    const QString site = PlatformSettings::redirectServiceBase();
    // The visible text is the site's add-ons address, while href carries the redirect address with
    // its query.
    m_pUi->label4->setText(base.isEmpty() || site.isEmpty()
                               ? QString()
                               : QStringLiteral("<a style='color: #2189F7;' href='%1'>%2</a>")
                                     .arg(address, site + QStringLiteral("/products/addons.php")));
    m_pUi->label5->setText(QObject::tr("Note: Downloading the update requires an Internet connection."));
}
