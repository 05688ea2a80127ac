/*
 * Builds the fixed-size, always-on-top message from its form; the setters switch between the
 * one-button and two-button layouts.
 */
#include "dlgmessage.h"

#include "dialogresources.h"
#include "ui_dlgmessage.h"

DlgMessage::DlgMessage(QWidget *parent)
    : QDialog(parent)
    , m_pUi(new Ui::DlgMessage)
{
    initDialogResources();
    m_pUi->setupUi(this);
    // The size is frozen at the form's size, so long text wraps inside the label instead of
    // growing the window.
    setFixedSize(size());
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    m_pUi->label->setWordWrap(true);
    m_pUi->label->setAlignment(Qt::AlignTop);
}

DlgMessage::~DlgMessage()
{
    delete m_pUi;
}

void DlgMessage::setInformation(const QString &text)
{
    m_pUi->label->setText(text);
}

void DlgMessage::setOkButtonText(const QString &text)
{
    m_pUi->pushButton_cancel->setVisible(true);
    m_pUi->pushButton_ok->setText(text);
}

void DlgMessage::setStandardButtonsOk()
{
    m_pUi->pushButton_cancel->setVisible(false);
    m_pUi->pushButton_ok->setText(tr("OK"));
}

void DlgMessage::on_pushButton_cancel_clicked()
{
    reject();
}

void DlgMessage::on_pushButton_ok_clicked()
{
    m_bOk = true;
    // OK also rejects; callers read m_bOk, set here, to tell OK from Cancel.
    reject();
}
