#pragma once

#include <QDialog>

namespace Ui {
class DlgMessage;
}

// The updater's small modal message: a word-wrapped text above Cancel and OK, always on top and
// of a fixed size. Both buttons end the loop with reject(), so exec() tells nothing; m_bOk says
// whether OK was clicked.
class DlgMessage : public QDialog
{
    Q_OBJECT

public:
    explicit DlgMessage(QWidget *parent = nullptr);
    ~DlgMessage() override;

    void setInformation(const QString &text);
    // A two-button question: shows Cancel and gives OK the text.
    void setOkButtonText(const QString &text);
    // A one-button message: hides Cancel.
    void setStandardButtonsOk();

private slots:
    void on_pushButton_cancel_clicked();
    void on_pushButton_ok_clicked();

private:
    Ui::DlgMessage *m_pUi = nullptr;

public:
    bool m_bOk = false;
};
