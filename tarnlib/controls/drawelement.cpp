/*
 * Turns the drawing control's calls into calls on its DrawElementQt widget, which an impl built on
 * ControlImplQt creates and holds. Each call looks the widget up again, so a control whose widget
 * has gone keeps working as a no-op.
 */
#include "drawelement.h"

#include "controlimplqt.h"
#include "drawelementqt.h"
#include "tarnlibconfig.h"

namespace TarnLib {

namespace {

// Keeps only the red, green and blue bytes and gives full alpha, so 0x80FF0000 and 0xFF0000 both
// become opaque red.
QColor opaque(RGBColor colour)
{
    return QColor(qRed(colour), qGreen(colour), qBlue(colour));
}

} // namespace

class DrawElement::impl : public ControlImplQt<DrawElementQt>
{
public:
    explicit impl(DrawElement *owner)
        : ControlImplQt<DrawElementQt>(owner)
    { }
};

DrawElement::DrawElement()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlDrawElement);
}

DrawElement::~DrawElement()
{
    // Clears the widget's back-pointer so that a widget still alive after this object holds no
    // pointer to it.
    if (DrawElementQt *w = m_impl->widget())
        w->SetOwner(nullptr);
}

bool DrawElement::Create(QWidget *parent)
{
    return m_impl->Create(parent);
}

std::shared_ptr<BaseImpl> DrawElement::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &DrawElement::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void DrawElement::DrawImage(const QImage *image, int x, int y)
{
    DrawElementQt *w = m_impl->widget();
    if (w && image)
        w->SetBackgroundImage(*image, x, y);
}

QImage *DrawElement::GetImage()
{
    DrawElementQt *w = m_impl->widget();
    return w ? w->RenderStrokes() : nullptr;
}

void DrawElement::ResetImage()
{
    if (DrawElementQt *w = m_impl->widget())
        w->Reset();
}

void DrawElement::SetBorder(bool border)
{
    if (DrawElementQt *w = m_impl->widget())
        w->SetBorder(border);
}

bool DrawElement::IsSetBorder()
{
    DrawElementQt *w = m_impl->widget();
    return w && w->HasBorder();
}

void DrawElement::SetLineColor(RGBColor colour)
{
    if (DrawElementQt *w = m_impl->widget())
        w->SetLineColor(opaque(colour));
}

RGBColor DrawElement::GetLineColor()
{
    DrawElementQt *w = m_impl->widget();
    // Black reads 0xFF000000, so the 0 returned for a missing widget differs from every colour set
    // here.
    return w ? static_cast<RGBColor>(w->LineColor().rgb()) : 0;
}

void DrawElement::UpdateLinesColor(RGBColor colour)
{
    if (DrawElementQt *w = m_impl->widget())
        w->RecolorStrokes(opaque(colour));
}

} // namespace TarnLib
