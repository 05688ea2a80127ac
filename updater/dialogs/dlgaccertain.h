#pragma once

#include <QDialog>

namespace Ui {
class dlgAcCertain;
}

// The administrator's request to update now or next time. Nothing opens it, and neither of its
// buttons ends it.
class dlgAcCertain : public QDialog
{
    Q_OBJECT

public:
    explicit dlgAcCertain(QWidget *parent = nullptr);
    ~dlgAcCertain() override;

public slots:
    void on_btn_now();

private:
    Ui::dlgAcCertain *m_pUi = nullptr;
};
