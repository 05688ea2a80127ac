#pragma once

#include <QDialog>

class UpdaterApp;
struct MODULEINFO;

namespace Ui {
class CDlg_MajorUpdate;
}

// A notice that a major upgrade of the reader is available. "More Info" opens the upgrade page
// and records the upgrade as skipped, as the list of updates does; any other way out counts as
// one more dismissal (1, 2, 3, then 1 again).
class CDlg_MajorUpdate : public QDialog
{
    Q_OBJECT

public:
    explicit CDlg_MajorUpdate(QWidget *parent = nullptr);
    ~CDlg_MajorUpdate() override;

private slots:
    void on_btn_info_clicked();
    void on_pushButton_2_clicked();

private:
    MODULEINFO *selectedMajorUpgrade() const;

    Ui::CDlg_MajorUpdate *m_pUi = nullptr;
    UpdaterApp *m_pApp = nullptr;
    bool m_bMoreInfo = false;
};
