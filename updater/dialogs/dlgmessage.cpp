#include "dlgmessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QSize kDialogSize(420, 160);

} // namespace

DlgMessage::DlgMessage(QWidget *parent)
    : QDialog(parent)
    , m_label(new QLabel(this))
    , m_okButton(new QPushButton(tr("OK"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    m_label->setObjectName(QStringLiteral("label_message"));
    m_label->setWordWrap(true);
    m_okButton->setObjectName(QStringLiteral("pushButton_ok"));
    m_okButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("pushButton_cancel"));
    m_cancelButton->setVisible(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label, 1);
    layout->addLayout(buttons);

    setFixedSize(kDialogSize);
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    connect(m_okButton, &QPushButton::clicked, this, [this] {
        m_bOk = true;
        reject();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void DlgMessage::setInformation(const QString &text)
{
    m_label->setText(text);
}

void DlgMessage::setOkButtonText(const QString &text)
{
    m_okButton->setText(text);
    m_cancelButton->setVisible(true);
}

