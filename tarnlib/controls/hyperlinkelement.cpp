/*
 * The hyperlink control is a thin public class over HyperLinkElementImpl, which keeps the URL,
 * text, colours and the visited and underline flags, and holds the HyperLinkElementQt label.
 * Setters that change the look do not build markup themselves. restyle marks the widget and
 * repaints it, and the widget's paint handler reads the state back through the control. A click
 * reaches LinkActivated through the label's linkActivated signal.
 */
#include "hyperlinkelement.h"

#include "hyperlinkelementimpl.h"
#include "tarnlibconfig.h"

#include <QSizePolicy>

namespace TarnLib {

namespace {

// All three colours start from this one value until SetColors is called.
constexpr RGBColor defaultLinkColor = 0xFF2189F7;

} // namespace

HyperLinkElementImpl::HyperLinkElementImpl(HyperLinkElement *owner)
    : ControlImplQt<HyperLinkElementQt>(owner)
    , m_linkColor(defaultLinkColor)
    , m_visitedColor(defaultLinkColor)
    , m_hoverColor(defaultLinkColor)
{
    HyperLinkElementQt *w = widget();
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Rich text is needed because the widget shows its text as an anchor or as a coloured font
    // element.
    w->setTextFormat(Qt::RichText);
    w->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                               | Qt::LinksAccessibleByKeyboard);
    SetTrackMouseEvent();
    // Each link activation of the label is forwarded as the control's LinkActivated, without the
    // link text.
    ConnectWidget(&QLabel::linkActivated, [owner] { owner->LinkActivated(); });
}

void HyperLinkElementImpl::SetText(const std::wstring &text)
{
    // The text is stored only; the widget picks it up on its next rebuild.
    m_text = text;
    if (HyperLinkElementQt *w = widget())
        w->setBuddy(w);
}

void HyperLinkElementImpl::SetbDefaultClickProcess(bool process)
{
    // The label's own opening of links is the opposite of the flag. True keeps links inside, so
    // linkActivated fires and reaches LinkActivated.
    if (HyperLinkElementQt *w = widget())
        w->setOpenExternalLinks(!process);
    restyle();
}

void HyperLinkElementImpl::SetColors(RGBColor link, RGBColor visited, RGBColor hover)
{
    // All three colours change together, and restyle then rebuilds the markup once.
    m_linkColor = link;
    m_visitedColor = visited;
    m_hoverColor = hover;
    restyle();
}

void HyperLinkElementImpl::SetVisited(bool visited)
{
    // The widget also calls this itself on a mouse press.
    m_visited = visited;
    restyle();
}

void HyperLinkElementImpl::restyle()
{
    HyperLinkElementQt *w = widget();
    // Without a widget only the stored state changes; the markup is built when the widget is
    // shown.
    if (!w)
        return;
    // The flag must be set before repaint, because the paint event is where the widget rebuilds
    // its text from the control; the other order would paint the old colours.
    w->SetRestylePending();
    w->repaint();
}

HyperLinkElement::HyperLinkElement()
    : m_impl(std::make_shared<HyperLinkElementImpl>(this))
{
    SetControlType(ControlHyperLinkElement);
}

HyperLinkElement::~HyperLinkElement()
{
    // Connections are dropped and the widget's owner is cleared first, so no signal or event of
    // the widget reaches the control while it is destroyed. With a null owner, the widget acts as
    // a plain label.
    m_impl->DisconnectAll();
    if (HyperLinkElementQt *w = m_impl->widget())
        w->SetOwner(nullptr);
}

bool HyperLinkElement::Create(QWidget *parent)
{
    return m_impl->Create(parent);
}

Size HyperLinkElement::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> HyperLinkElement::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &HyperLinkElement::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void HyperLinkElement::SetURL(const std::wstring &url)
{
    m_impl->SetURL(url);
}

std::wstring HyperLinkElement::GetURL() const
{
    return m_impl->GetURL();
}

void HyperLinkElement::SetText(const std::wstring &text)
{
    m_impl->SetText(text);
}

std::wstring HyperLinkElement::GetText() const
{
    return m_impl->GetText();
}

void HyperLinkElement::SetbDefaultClickProcess(bool process)
{
    m_impl->SetbDefaultClickProcess(process);
}

void HyperLinkElement::SetColors(RGBColor link, RGBColor visited, RGBColor hover)
{
    m_impl->SetColors(link, visited, hover);
}

RGBColor HyperLinkElement::GetLinkColor() const
{
    return m_impl->GetLinkColor();
}

RGBColor HyperLinkElement::GetVisitedColor() const
{
    return m_impl->GetVisitedColor();
}

RGBColor HyperLinkElement::GetHoverColor() const
{
    return m_impl->GetHoverColor();
}

void HyperLinkElement::SetVisited(bool visited)
{
    m_impl->SetVisited(visited);
}

bool HyperLinkElement::GetVisited() const
{
    return m_impl->GetVisited();
}

void HyperLinkElement::SetUnderline(bool underline) const
{
    m_impl->SetUnderline(underline);
}

bool HyperLinkElement::GetUnderline() const
{
    return m_impl->GetUnderline();
}

} // namespace TarnLib
