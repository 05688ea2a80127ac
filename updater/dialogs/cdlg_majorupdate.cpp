#include "cdlg_majorupdate.h"

#include "readermodulemanager.h"
#include "register.h"
#include "ui_cdlg_majorupdate.h"
#include "updaterapp.h"
#include "upgradepage.h"

namespace {

const quint32 kMoreInfoChecked = 3;

} // namespace

CDlg_MajorUpdate::CDlg_MajorUpdate(QWidget *parent)
    : QDialog(parent)
    , m_pUi(new Ui::CDlg_MajorUpdate)
    , m_pApp(theApp)
{
    m_pUi->setupUi(this);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowMaximizeButtonHint);
    // A plain replacement: the translated text is never used as a format string.
    const QString product = m_pApp ? QString::fromStdString(m_pApp->GetProductName()) : QStringLiteral("Zelvar PDF Reader");
    m_pUi->lb_title->setText(m_pUi->lb_title->text().replace(QLatin1String("%s"), product));
    if (!m_pApp)
        return;
    if (!m_pApp->m_qsUpgTipTitle.isEmpty())
        m_pUi->lb_title->setText(m_pApp->m_qsUpgTipTitle);
    if (!m_pApp->m_qsUpgTipContent.isEmpty())
        m_pUi->lb_des->setText(m_pApp->m_qsUpgTipContent);
    if (!m_pApp->m_qsUpgTipBtn.isEmpty())
        m_pUi->btn_info->setText(m_pApp->m_qsUpgTipBtn);
}

CDlg_MajorUpdate::~CDlg_MajorUpdate()
{
    if (!m_bMoreInfo) {
        if (const MODULEINFO *module = selectedMajorUpgrade())
            CRegister::regSetString(QLatin1String(kUpdaterSettingsKey), QStringLiteral("UpdateRejectVersion"),
                                    QString::fromStdString(module->version));
        const quint32 dismissals = CRegister::regGetDword(QLatin1String(kUpdaterSettingsKey), QStringLiteral("MajorUpdateChecked"));
        CRegister::regSetDword(QLatin1String(kUpdaterSettingsKey), QStringLiteral("MajorUpdateChecked"),
                               dismissals < 3 ? dismissals + 1 : 1);
    }
    delete m_pUi;
}

void CDlg_MajorUpdate::on_btn_info_clicked()
{
    m_bMoreInfo = true;
    if (const MODULEINFO *module = selectedMajorUpgrade()) {
        CRegister::regSetString(QLatin1String(kUpdaterSettingsKey), QStringLiteral("UpdateRejectVersion"),
                                QString::fromStdString(module->version));
        CRegister::regSetDword(QLatin1String(kUpdaterSettingsKey), QStringLiteral("MajorUpdateChecked"), kMoreInfoChecked);
    }
    if (m_pApp)
        UpgradePage::open(*m_pApp);
    accept();
}

void CDlg_MajorUpdate::on_pushButton_2_clicked()
{
    reject();
}

// The first selected reader update that is a major upgrade.
MODULEINFO *CDlg_MajorUpdate::selectedMajorUpgrade() const
{
    const CReaderModuleManager *manager = m_pApp ? m_pApp->m_pModuleMgr.data() : nullptr;
    if (!manager)
        return nullptr;
    for (int i = 0; i < manager->CountSelModules(); ++i) {
        MODULEINFO *module = manager->GetSelModule(i);
        if (module && module->module_type == "updater" && module->bMajorUpgrade)
            return module;
    }
    return nullptr;
}
