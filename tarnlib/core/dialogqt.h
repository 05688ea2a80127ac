#pragma once

#include <QDialog>

namespace TarnLib {

class Dialog;

// The widget of a form-built dialog: every end of the dialog but a rejection passes through
// the owner's FilterDone.
class DialogQt : public QDialog
{
    Q_OBJECT

public:
    DialogQt(Dialog *owner, QWidget *parent);
    ~DialogQt() override;

    // The owner is going away; the widget stops calling it.
    void DetachOwner() { m_owner = nullptr; }

public slots:
    void done(int result) override;
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Dialog *m_owner;
};

} // namespace TarnLib
