/*
 * Implements the control interface on the QWidget that GetPtr supplies. Most operations go through
 * validWidget first and so throw TarnUIException once the widget is gone; the drop and hover
 * setters return quietly instead. Geometry is reported as inclusive rectangles, and QFrame borders
 * are folded into the coordinate mapping and placement. Size policies travel as one packed 32-bit
 * word, and balloon tips share one lazily made prompt popup that later calls reuse.
 */
#include "baseimplqt.h"

#include "promptspopup.h"
#include "tarnuiexception.h"

#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QSizePolicy>
#include <QWidget>

namespace TarnLib {

namespace {

// The show time in milliseconds handed to the prompt when stay is false.
constexpr int balloonTipShowTime = 3000;
// Handed to the prompt as the show time when stay is true.
constexpr int balloonTipStays = -1;

quint32 bitsAt(quint32 word, int shift, quint32 mask)
{
    return (word >> shift) & mask;
}

// Qt keeps the control type as the index of its flag bit.
QSizePolicy::ControlType controlTypeOfField(quint32 flagValue)
{
    // Values 0 and 1 skip the loop and give flag 1. Otherwise the lowest set bit wins, so 8 gives
    // 8 and 6 gives 2. The loop ends because any value above 1 has a set bit.
    int index = 0;
    if (flagValue > 1) {
        while (!(flagValue & (1u << index)))
            ++index;
    }
    return static_cast<QSizePolicy::ControlType>(1u << index);
}

} // namespace

BaseImplQt::~BaseImplQt() = default;

QWidget *BaseImplQt::validWidget() const
{
    QWidget *w = GetPtr();
    if (!w)
        throw TarnUIException("", 0, "Control is not valid.");
    return w;
}

void BaseImplQt::Show(bool show, bool repaint)
{
    QWidget *w = validWidget();
    // Skips the work when the widget was already explicitly shown or hidden into the requested
    // state. The attribute test still lets a widget that was never shown or hidden go through
    // setVisible.
    if (w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isVisible() == show)
        return;
    const bool isDialog = qobject_cast<QDialog *>(w) != nullptr;
    // Dialogs keep their geometry across a hide and a show, so the geometry saved here or by
    // MoveWindow is put back after setVisible.
    if (isDialog && !show)
        m_savedGeometry = w->geometry();
    w->setVisible(show);
    // Stays null until a hide or MoveWindow saves a geometry, so nothing is restored before then.
    if (isDialog && !m_savedGeometry.isNull())
        w->setGeometry(m_savedGeometry);
    if (repaint)
        w->repaint();
}

bool BaseImplQt::IsVisible()
{
    return validWidget()->isVisible();
}

void BaseImplQt::Enable(bool enable, bool withChildren)
{
    QWidget *w = validWidget();
    if (withChildren)
        setEnable(w, enable);
    else
        w->setEnabled(enable);
    w->repaint();
}

bool BaseImplQt::IsEnabled()
{
    return validWidget()->isEnabled();
}

int BaseImplQt::GetLogicalPixelsX()
{
    return validWidget()->logicalDpiX();
}

int BaseImplQt::GetLogicalPixelsY()
{
    return validWidget()->logicalDpiY();
}

Rect BaseImplQt::GetWindowRect()
{
    QWidget *w = validWidget();
    const QRect frame = w->frameGeometry();
    // The frame's top edge, seen from the client area (the decoration lies above it).
    const QPoint topLeft = w->mapToGlobal(QPoint(0, w->geometry().height() - frame.height()));
    // Inclusive corners: a frame 200 pixels wide at x 10 ends at 209.
    return Rect(topLeft.x(), topLeft.y(), topLeft.x() + frame.width() - 1, topLeft.y() + frame.height() - 1);
}

Rect BaseImplQt::GetClientRect()
{
    QWidget *w = validWidget();
    const QFrame *frame = qobject_cast<QFrame *>(w);
    // A QFrame's contents rectangle excludes its border; other widgets use their full rect.
    const QRect area = frame ? frame->contentsRect() : w->rect();
    return Rect(0, 0, area.width() - 1, area.height() - 1);
}

Point BaseImplQt::ScreenToClient(Point point)
{
    QWidget *w = validWidget();
    Point local(w->mapFromGlobal(point.ToQPoint()));
    if (const QFrame *frame = qobject_cast<QFrame *>(w)) {
        // Removes the frame border, so the result is relative to the contents area that
        // GetClientRect measures.
        local.x -= frame->frameWidth();
        local.y -= GetFrameWidth();
    }
    return local;
}

Point BaseImplQt::ClientToScreen(Point point)
{
    QWidget *w = validWidget();
    Point global(w->mapToGlobal(point.ToQPoint()));
    if (const QFrame *frame = qobject_cast<QFrame *>(w)) {
        global.x += frame->frameWidth();
        global.y += GetFrameWidth();
    }
    return global;
}

Size BaseImplQt::IdealSize()
{
    return Size(validWidget()->sizeHint());
}

Size BaseImplQt::MinimumIdealSize()
{
    return Size(validWidget()->minimumSizeHint());
}

Size BaseImplQt::MinimumSize()
{
    return Size(validWidget()->minimumSize());
}

Size BaseImplQt::MaximumSize()
{
    return Size(validWidget()->maximumSize());
}

void BaseImplQt::SetMinimumSize(const Size &size)
{
    validWidget()->setMinimumSize(size.width, size.height);
}

void BaseImplQt::SetMaximumSize(const Size &size)
{
    validWidget()->setMaximumSize(size.width, size.height);
}

void BaseImplQt::MoveWindow(int x, int y, int width, int height, bool)
{
    QWidget *w = validWidget();
    // A QFrame is placed its line width further right and down than x and y.
    if (const QFrame *frame = qobject_cast<QFrame *>(w))
        w->move(x + frame->lineWidth(), y + frame->lineWidth());
    else
        w->move(x, y);
    w->resize(width, height);
    // Saved so that a dialog later shown through Show returns to this geometry.
    m_savedGeometry = w->geometry();
}

int BaseImplQt::GetFrameWidth()
{
    QWidget *w = validWidget();
    if (const QFrame *frame = qobject_cast<QFrame *>(w))
        return frame->frameWidth();
    // Each side's share of the difference: a frame 210 wide around a client 200 wide gives 5.
    return (w->frameGeometry().width() - w->geometry().width()) / 2;
}

unsigned int BaseImplQt::SetTimer(unsigned int, unsigned int milliseconds)
{
    // The id argument is ignored. Qt picks the timer id, and a result of 0 means the timer was not
    // started.
    return static_cast<unsigned int>(
        validWidget()->startTimer(static_cast<int>(milliseconds), Qt::CoarseTimer));
}

void BaseImplQt::KillTimer(unsigned int id)
{
    validWidget()->killTimer(static_cast<int>(id));
}

void BaseImplQt::Update()
{
    validWidget()->update();
}

void BaseImplQt::Update(const Region &region)
{
    validWidget()->update(region.ToQRegion());
}

void BaseImplQt::Repaint()
{
    validWidget()->repaint();
}

void BaseImplQt::Repaint(const Region &region)
{
    validWidget()->repaint(region.ToQRegion());
}

SizePolicy BaseImplQt::GetSizePolicy() const
{
    const QSizePolicy policy = validWidget()->sizePolicy();
    // Layout: the stretches occupy bits 0-15, and the horizontal and vertical policies occupy
    // 16-19 and 20-23. The control type takes 24-28, then height-for-width, width-for-height and
    // retain-when-hidden take bits 29, 30 and 31. For example, stretch 2, Expanding horizontally,
    // Fixed vertically and control type 1 pack to 0x01070002.
    quint32 bits = static_cast<quint32>(policy.horizontalStretch()) & 0xffu;
    bits |= (static_cast<quint32>(policy.verticalStretch()) & 0xffu) << 8;
    bits |= (static_cast<quint32>(policy.horizontalPolicy()) & 0xfu) << 16;
    bits |= (static_cast<quint32>(policy.verticalPolicy()) & 0xfu) << 20;
    bits |= (static_cast<quint32>(policy.controlType()) & 0x1fu) << 24;
    bits |= static_cast<quint32>(policy.hasHeightForWidth()) << 29;
    bits |= static_cast<quint32>(policy.hasWidthForHeight()) << 30;
    bits |= static_cast<quint32>(policy.retainSizeWhenHidden()) << 31;
    return SizePolicy(bits);
}

void BaseImplQt::SetSizePolicy(const SizePolicy &sizePolicy)
{
    QWidget *w = validWidget();
    const quint32 bits = sizePolicy.bits;
    QSizePolicy policy(static_cast<QSizePolicy::Policy>(bitsAt(bits, 16, 0xfu)),
                       static_cast<QSizePolicy::Policy>(bitsAt(bits, 20, 0xfu)),
                       controlTypeOfField(bitsAt(bits, 24, 0x1fu)));
    policy.setHorizontalStretch(static_cast<int>(bitsAt(bits, 0, 0xffu)));
    policy.setVerticalStretch(static_cast<int>(bitsAt(bits, 8, 0xffu)));
    policy.setHeightForWidth(bitsAt(bits, 29, 1u) != 0);
    policy.setWidthForHeight(bitsAt(bits, 30, 1u) != 0);
    w->setSizePolicy(policy);
}

void BaseImplQt::SetAcceptDrop(bool accept)
{
    // Uses GetPtr rather than validWidget, so a missing widget leaves both the widget and the
    // stored flag unchanged instead of throwing.
    QWidget *w = GetPtr();
    if (!w)
        return;
    w->setAcceptDrops(accept);
    m_acceptDrops = accept;
}

bool BaseImplQt::IsAcceptDrop()
{
    // Returns the flag last set through SetAcceptDrop, not a query of the widget.
    return m_acceptDrops;
}

void BaseImplQt::SetTrackMouseEvent()
{
    QWidget *w = GetPtr();
    if (!w)
        return;
    // WA_Hover makes Qt send hover enter, leave and move events to the widget.
    w->setAttribute(Qt::WA_Hover, true);
    SetMouseLeaveTraction(true);
}

bool BaseImplQt::GetMouseLeaveTraction() const
{
    return m_trackMouseLeave;
}

void BaseImplQt::SetMouseLeaveTraction(bool track)
{
    m_trackMouseLeave = track;
}

int BaseImplQt::GetWidthForText(std::wstring &text, FontData *font)
{
    const QString qtext = QString::fromStdWString(text);
    if (!font)
        return QFontMetrics(validWidget()->font()).horizontalAdvance(qtext);
    // A default QFont given only the point size and family, so weight and style stay at Qt's
    // defaults.
    QFont qfont;
    qfont.setPointSizeF(font->pointSize);
    qfont.setFamily(QString::fromStdWString(font->faceName));
    return QFontMetrics(qfont).horizontalAdvance(qtext);
}

std::shared_ptr<PromptsPopup> BaseImplQt::balloonPrompt()
{
    // Made on first use and reused by every later balloon call, so each implementation has one
    // balloon prompt at most.
    if (!m_balloonPrompt)
        m_balloonPrompt = std::make_shared<PromptsPopup>();
    return m_balloonPrompt;
}

bool BaseImplQt::placeBalloonPrompt(const std::wstring &text, bool stay, bool dismissOnInput)
{
    return balloonPrompt()->Create(GetPtr(), text, 0, stay ? balloonTipStays : balloonTipShowTime,
                                   dismissOnInput);
}

bool BaseImplQt::ShowBalloonTipEx(const std::wstring &text, const std::wstring &iconFile, bool, bool stay)
{
    if (!placeBalloonPrompt(text, stay, true))
        return false;
    m_balloonPrompt->SetTitleIcon(iconFile);
    m_balloonPrompt->Show(true, -1, -1);
    return true;
}

bool BaseImplQt::ShowBalloonTipEx(const std::wstring &text, const unsigned char *iconData, int length, bool,
                                  bool stay)
{
    if (!placeBalloonPrompt(text, stay, true))
        return false;
    m_balloonPrompt->SetTitleIcon(iconData, length);
    m_balloonPrompt->Show(true, -1, -1);
    return true;
}

bool BaseImplQt::ShowBalloonTipEx(const std::wstring &text, BalloonTipIconType icon, bool, bool stay)
{
    // The built-in icon types create the prompt with dismissOnInput false, while the file and data
    // variants pass true.
    if (!placeBalloonPrompt(text, stay, false))
        return false;
    m_balloonPrompt->SetTitleIcon(icon);
    m_balloonPrompt->Show(true, -1, -1);
    return true;
}

bool BaseImplQt::ShowBalloonTipEx(const std::wstring &title, const std::wstring &text,
                                  const std::wstring &iconFile, bool, bool stay)
{
    if (!placeBalloonPrompt(text, stay, true))
        return false;
    m_balloonPrompt->SetTitle(title);
    m_balloonPrompt->SetTitleIcon(iconFile);
    m_balloonPrompt->Show(true, -1, -1);
    return true;
}

bool BaseImplQt::ShowBalloonTipEx(const std::wstring &title, const std::wstring &text,
                                  const unsigned char *iconData, int length, bool, bool stay)
{
    if (!placeBalloonPrompt(text, stay, true))
        return false;
    m_balloonPrompt->SetTitleIcon(iconData, length);
    m_balloonPrompt->SetTitle(title);
    m_balloonPrompt->Show(true, -1, -1);
    return true;
}

bool BaseImplQt::ShowBalloonTipEx(const std::wstring &title, const std::wstring &text,
                                  BalloonTipIconType icon, bool, bool stay)
{
    if (!placeBalloonPrompt(text, stay, false))
        return false;
    m_balloonPrompt->SetTitle(title);
    m_balloonPrompt->SetTitleIcon(icon);
    m_balloonPrompt->Show(true, -1, -1);
    return true;
}

bool BaseImplQt::HideBalloonTipEx()
{
    // False when no balloon has ever been made.
    if (!m_balloonPrompt)
        return false;
    m_balloonPrompt->Show(false, -1, -1);
    return true;
}

bool BaseImplQt::IsBalloonTipDisplayed()
{
    return m_balloonPrompt && m_balloonPrompt->IsDisplayed();
}

void BaseImplQt::SetSkinManagerChangeColorFlag()
{ }

bool BaseImplQt::ShowTooltip(Point)
{
    return false;
}

bool BaseImplQt::Create(QWidget *parent)
{
    // Reparents the existing widget. It throws when there is none and otherwise always reports
    // success.
    validWidget()->setParent(parent);
    return true;
}

void BaseImplQt::SetGuiData(const ZxGUIObjectData &)
{ }

ZxGUIObjectData &BaseImplQt::GuiData()
{
    return m_guiData;
}

// Qt leaves explicitly disabled children disabled when their parent is enabled, so each descendant
// is set directly. Enabling this way also re-enables children that had been disabled on their own.
void BaseImplQt::setEnable(QWidget *w, bool enable)
{
    // The recursive search already reaches every level, so each descendant is set once.
    const QList<QWidget *> descendants = w->findChildren<QWidget *>(QString(), Qt::FindChildrenRecursively);
    w->setEnabled(enable);
    for (QWidget *descendant : descendants)
        descendant->setEnabled(enable);
}

} // namespace TarnLib
