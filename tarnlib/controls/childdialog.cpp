/*
 * Wraps a plain ChildDialogQt container as a library control. The impl owns the widget, and the
 * control forwards creation, visibility and background colour to it, remembering the last colour
 * it applied.
 */
#include "childdialog.h"

#include "childdialogqt.h"
#include "controlimplqt.h"
#include "tarnlibconfig.h"

#include <QPalette>

namespace TarnLib {

class ChildDialog::impl : public ControlImplQt<ChildDialogQt>
{
public:
    // -1 marks that no colour has been applied yet.
    int m_backgroundColor = -1;
};

ChildDialog::ChildDialog()
    : m_impl(std::make_shared<impl>())
{
    SetControlType(ControlChildDialog);
}

ChildDialog::~ChildDialog() = default;

bool ChildDialog::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

std::shared_ptr<BaseImpl> ChildDialog::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &ChildDialog::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void ChildDialog::SetVisible(bool visible)
{
    m_impl->Show(visible, true);
}

void ChildDialog::SetBackgroundColor(int colour)
{
    ChildDialogQt *w = m_impl->widget();
    // Without a widget the colour is not stored either, so BackgroundColor keeps its old value.
    if (!w)
        return;
    m_impl->m_backgroundColor = colour;
    // Only the low 24 bits count, since the colour is rebuilt from red, green and blue and any
    // alpha byte is dropped; 0xFF8000 gives (255, 128, 0).
    const QRgb rgb = static_cast<QRgb>(colour);
    QPalette palette = w->palette();
    palette.setBrush(QPalette::All, QPalette::Window,
                     QBrush(QColor(qRed(rgb), qGreen(rgb), qBlue(rgb)), Qt::SolidPattern));
    // Without auto-fill the palette's Window brush would not be painted.
    w->setAutoFillBackground(true);
    w->setPalette(palette);
}

int ChildDialog::BackgroundColor() const
{
    return m_impl->m_backgroundColor;
}

} // namespace TarnLib
