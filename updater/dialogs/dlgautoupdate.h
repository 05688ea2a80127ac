#pragma once

#include <QDialog>

namespace Ui {
class DlgAutoUpdate;
}

// The notice of a new automatic update with skip and remind buttons. Nothing opens it and its
// controls have no handlers.
class DlgAutoUpdate : public QDialog
{
    Q_OBJECT

public:
    explicit DlgAutoUpdate(QWidget *parent = nullptr);
    ~DlgAutoUpdate() override;

private:
    Ui::DlgAutoUpdate *m_pUi = nullptr;
};
