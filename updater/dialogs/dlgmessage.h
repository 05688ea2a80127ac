#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// A small modal message with an OK button and an optional Cancel button. exec()
// always ends with reject(); m_bOk tells whether OK closed the dialog.
class DlgMessage : public QDialog
{
    Q_OBJECT

public:
    explicit DlgMessage(QWidget *parent = nullptr);

    void setInformation(const QString &text);
    // Also shows the Cancel button.
    void setOkButtonText(const QString &text);

    bool m_bOk = false;

private:
    QLabel *m_label = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
