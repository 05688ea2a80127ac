/*
 * Builds the notice of an administrator-required update: it sets the detail text, wires Install to
 * a slot that only logs, stores the manager pointer and sets the state to 1.
 */
#include "dlgforceautoupdate.h"

#include "ui_dlgforceautoupdate.h"

#include <QDebug>

dlgForceAutoUpdate::dlgForceAutoUpdate(CReaderModuleManager *manager, QWidget *parent)
    : QDialog(parent)
    , m_pUi(new Ui::dlgForceAutoUpdate)
    , m_pModuleManager(manager)
{
    m_pUi->setupUi(this);
    m_pUi->lbl_detail->setText(tr("Your IT administrator has required a %s update. %s must be closed to proceed with the "
                                  "installation. Please close %s and then click Retry to continue."));
    connect(m_pUi->btn_Install, &QPushButton::clicked, this, &dlgForceAutoUpdate::onBtnInstall);
    m_nState = 1;
}

dlgForceAutoUpdate::~dlgForceAutoUpdate()
{
    delete m_pUi;
}

void dlgForceAutoUpdate::onBtnInstall()
{
    qDebug() << "添加Btn实现";
}
