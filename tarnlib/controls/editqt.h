#pragma once

#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace TarnLib {

class Edit;

// The edit's line edit: pastes through the edit (so that Pasted is emitted first), shows the
// edit's own context menu, and can carry an image button at its trailing end.
class EditQt : public QLineEdit
{
    Q_OBJECT

public:
    explicit EditQt(Edit *edit);

    // The edit is going; nothing of it is called any more.
    void detachEdit() { m_edit = nullptr; }

    // Reads the clipboard and inserts its text at the cursor after announcing it.
    void pasteClipboard();

    bool isExtendedButtonEnabled() const { return m_extEnabled; }
    QToolButton *extendedButton() const { return m_extButton.data(); }
    const QIcon &normalIcon() const { return m_iconNormal; }
    const QIcon &hoverIcon() const { return m_iconHover; }
    bool isHovered() const { return m_hovered; }

    void enableExtendedButton(const QIcon &normal, const QIcon &hover);
    // Replaces one or both images; the button goes back to its normal image.
    void setExtendedButtonIcons(const QIcon &normal, const QIcon &hover);
    void setExtendedButtonIcon(const QIcon &icon, bool hover);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showStandardMenu(const QPoint &globalPosition);
    void showEditMenu();
    void showNormalIcon();

    Edit *m_edit;
    QPointer<QToolButton> m_extButton;
    QIcon m_iconNormal;
    QIcon m_iconHover;
    bool m_extEnabled = false;
    bool m_hovered = false;
};

} // namespace TarnLib
