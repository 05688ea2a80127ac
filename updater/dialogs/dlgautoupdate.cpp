/*
 * Builds the automatic-update notice from its form and frees the form when destroyed.
 */
#include "dlgautoupdate.h"

#include "ui_dlgautoupdate.h"

DlgAutoUpdate::DlgAutoUpdate(QWidget *parent)
    : QDialog(parent)
    , m_pUi(new Ui::DlgAutoUpdate)
{
    m_pUi->setupUi(this);
}

DlgAutoUpdate::~DlgAutoUpdate()
{
    delete m_pUi;
}
