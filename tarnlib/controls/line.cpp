/*
 * Gives the separator control its widget: the impl builds a LineQt frame with a plain shadow, and
 * the control's methods hand their work to that impl or to the widget it holds.
 */
#include "line.h"

#include "controlimplqt.h"
#include "lineqt.h"
#include "tarnlibconfig.h"

#include <QPalette>

namespace TarnLib {

class Line::impl : public ControlImplQt<LineQt>
{
public:
    // A plain shadow draws the line in the WindowText colour, which is the colour SetLineColor
    // changes.
    impl() { widget()->setFrameShadow(QFrame::Plain); }
};

Line::Line()
    : m_impl(std::make_shared<impl>())
{
    SetControlType(ControlLine);
}

Line::~Line() = default;

bool Line::Create(QWidget *parent)
{
    return m_impl->Create(parent);
}

Size Line::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> Line::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &Line::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void Line::SetLineColor(unsigned int colour)
{
    LineQt *w = m_impl->widget();
    if (!w)
        return;
    QPalette palette = w->palette();
    // Only the low 24 bits are read, so any alpha byte is dropped: 0x80336699 gives red 0x33,
    // green 0x66 and blue 0x99, fully opaque.
    palette.setBrush(QPalette::All, QPalette::WindowText,
                     QBrush(QColor(qRed(colour), qGreen(colour), qBlue(colour)), Qt::SolidPattern));
    w->setPalette(palette);
}

QWidget *Line::GetWndPtr()
{
    return m_impl->widget();
}

} // namespace TarnLib
