/*
 * Builds the administrator's update-now dialog from its form and routes the now button to a slot
 * with an empty body.
 */
#include "dlgaccertain.h"

#include "ui_dlgaccertain.h"

dlgAcCertain::dlgAcCertain(QWidget *parent)
    : QDialog(parent)
    , m_pUi(new Ui::dlgAcCertain)
{
    m_pUi->setupUi(this);
    connect(m_pUi->btn_now, &QPushButton::clicked, this, &dlgAcCertain::on_btn_now);
}

dlgAcCertain::~dlgAcCertain()
{
    delete m_pUi;
}

void dlgAcCertain::on_btn_now()
{
}
