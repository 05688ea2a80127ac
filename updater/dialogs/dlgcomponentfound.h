#pragma once

#include <QDialog>

struct ComponentInfo;
class Ui_DlgComponentFound;

// Asks whether to download the components that the reader asked for by name.
// exec() gives 1 for Yes and 0 for No, the close button or Escape.
class CDlgComponentFound : public QDialog
{
public:
    // Reads the record while the dialog is built and keeps no reference to it.
    explicit CDlgComponentFound(ComponentInfo &info, QWidget *parent = nullptr);
    ~CDlgComponentFound() override;

    void init(ComponentInfo &info);

private:
    Ui_DlgComponentFound *m_pUi = nullptr;
};
