#pragma once

#include <QComboBox>

#include <string>

namespace TarnLib {

class ComboBox;

// The combo box's widget: its edit field's Paste entry and paste key report the paste, Up and Down
// report key selections, and it can paint itself in an edit-list look.
class ComboBoxQt : public QComboBox
{
    Q_OBJECT

public:
    explicit ComboBoxQt(ComboBox &control);
    ~ComboBoxQt() override;

    // The control is going; its handlers are no longer called.
    void DetachControl() { m_control = nullptr; }

    bool IsListShown() const { return m_listShown; }
    bool IsEditListLook() const { return m_editListLook; }
    void SetEditListLook(bool on) { m_editListLook = on; }

    // The edit field's context menu, its Paste entry routed through MyPaste.
    void ShowContextMenu(const QPoint &pos);
    // Pastes unless the key handler already did, then reports the edit text.
    void MyPaste();

    void showPopup() override;
    void hidePopup() override;

signals:
    void onPaste(std::wstring text);
    void onCurrentIndexSelected(int id);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void applyEntryFont(int index);
    void paintEditList();

    ComboBox *m_control;
    bool m_listShown = false;
    bool m_pasteHandled = false;
    bool m_editListLook = false;
};

} // namespace TarnLib
