/*
 * Builds a dialog from form text and runs it modal, modeless or embedded in another window. The
 * form text is either the Translator's translation or, when that is empty, read from the file
 * named by the form. Most calls forward to the impl and do nothing, or return a neutral value,
 * when it is missing. Tooltips become HTML here, wrapped to a width and filed with the
 * implementation of their control. ResizeDialogAccordingScreen gives a scroll-area dialog a fixed
 * size that fits its share of the primary screen.
 */
#include "dialog.h"

#include "baseimplqt.h"
#include "dialogimplqt.h"
#include "tarnlibconfig.h"
#include "tarnuiexception.h"
#include "translator.h"

#include <QFont>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace TarnLib {

namespace {

constexpr int defaultDialogStyle = 0x08003003;

// Breaks text into lines no wider than limit pixels, at white space where there is some, and
// at every line feed.
QString wrappedLines(QString &text, const QFontMetrics &metrics, int limit)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s"));
    QString lines;
    // i starts at 1 so each cut removes at least one character, even when one character alone is
    // wider than limit. text is shortened in place and keeps the tail that needs no break; the
    // return value holds only the lines broken off with <br>.
    int i = 1;
    while (i < text.size()) {
        if (text.at(i) == QLatin1Char('\n')) {
            lines += text.left(i) + QLatin1String("<br>");
            text.remove(0, i + 1);
            i = 1;
        } else if (metrics.horizontalAdvance(text.left(i + 1)) > limit) {
            // The break goes after the last white space at or before i, which keeps the space at
            // the line end; when there is none, or it is at index 0, the cut is at i. Example: for
            // "ab cd" with "ab c" too wide, i is 3 and the space is at 2, so "ab <br>" is returned
            // and text becomes "cd".
            const int space = text.lastIndexOf(whiteSpace, i);
            const int cut = space > 0 ? space + 1 : i;
            lines += text.left(cut) + QLatin1String("<br>");
            text.remove(0, cut);
            i = 1;
        } else {
            ++i;
        }
    }
    return lines;
}

QString toolTipHtml(const std::wstring &text, const std::wstring &title, int maxWidth)
{
    QString rest = QString::fromStdWString(text);
    const QString heading = QString::fromStdWString(title);
    QString html;
    if (!heading.isEmpty())
        html = QLatin1String("<b>") + heading + QLatin1String("</b><br>");
    if (maxWidth > 0) {
        const QFont plain = QToolTip::font();
        QFont bold = plain;
        bold.setWeight(75);
        const QFontMetrics plainMetrics(plain);
        // A bold heading wider than maxWidth widens the body's limit too, so body lines are never
        // broken narrower than the title.
        const int width = std::max(maxWidth, QFontMetrics(bold).horizontalAdvance(heading));
        // Wrapping happens only when the plain text is wider than the limit and has at least two
        // characters; otherwise rest goes in whole.
        if (plainMetrics.horizontalAdvance(rest) > width && rest.size() >= 2)
            html += wrappedLines(rest, plainMetrics, width + 2);
    }
    // white-space:pre keeps the text's own spaces and line feeds. The broken-off lines come first,
    // then the remaining tail of rest.
    return QLatin1String("<div style = 'white-space:pre'>") + html + rest + QLatin1String("</div>");
}

} // namespace

Dialog::Dialog(const std::wstring &formName, QWidget *parent, unsigned long style, double maxScreenFraction)
    : m_maxScreenFraction(maxScreenFraction)
    , m_formName(formName)
{
    SetControlType(ControlDialog);
    SetParentWindow(parent);
    // A non-empty translation is the form text itself; an empty one makes the impl read and
    // decrypt the file named formName.
    const std::wstring text = Translator::GetInstance()->TranslateUIFile(formName);
    const unsigned long flags = style ? style : static_cast<unsigned long>(GetDefaultDialogStyle());
    // The impl makes a widget at once, so the failure path below always has a widget to discard.
    m_impl = std::make_shared<impl>(this, Qt::WindowFlags(static_cast<int>(flags)), parent);
    const bool built = text.empty() ? m_impl->CreateFromUI(formName, parent)
                                    : m_impl->CreateFromUI(text, text.size(), parent);
    if (built)
        return;
    // Nothing of a form that did not build stays in the parent.
    m_impl->DiscardWidget();
    // The two throws differ only in the line they record, which tells a failed file build from a
    // failed translated text.
    if (text.empty())
        throw TarnUIException("../src/Dialog", 65, "Create from ui fails");
    throw TarnUIException("../src/Dialog", 69, "Create from ui fails");
}

Dialog::~Dialog()
{
    if (m_impl)
        m_impl->ReleaseWidget();
}

int Dialog::GetDefaultDialogStyle()
{
    return defaultDialogStyle;
}

bool Dialog::Create(QWidget *)
{
    return true;
}

void Dialog::Show(bool show, bool repaint)
{
    if (m_impl)
        m_impl->Show(show, repaint);
}

void Dialog::ShowButKeepHiddenChildren(bool show)
{
    if (m_impl)
        m_impl->Show(show, true);
}

void Dialog::Enable(bool enable, bool withChildren)
{
    if (m_impl)
        m_impl->Enable(enable, withChildren);
}

void Dialog::Update()
{
    // The base call runs only while the widget exists; without it, these Update and Repaint
    // overloads do nothing.
    if (GetWndPtr())
        BaseGUIObject::Update();
}

void Dialog::Update(const Region &region)
{
    if (GetWndPtr())
        BaseGUIObject::Update(region);
}

void Dialog::Repaint()
{
    if (GetWndPtr())
        BaseGUIObject::Repaint();
}

void Dialog::Repaint(const Region &region)
{
    if (GetWndPtr())
        BaseGUIObject::Repaint(region);
}

std::shared_ptr<BaseImpl> Dialog::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &Dialog::GetSkinManager()
{
    return GetGlobalSkinManager();
}

int Dialog::FilterDone(int result)
{
    return result;
}

void Dialog::CreateTabWindow(QWidget *parent, bool)
{
    m_modal = false;
    QWidget *widget = GetWndPtr();
    if (!widget)
        return;
    // Clearing the window flags turns the top-level dialog into a plain child widget of parent.
    // InitializeControls runs before the first show, and its result is not checked.
    widget->setWindowFlags(Qt::WindowFlags());
    widget->setParent(parent);
    InitializeControls();
    m_impl->Show(true, true);
}

void Dialog::CreateTabWindowEx(BaseGUIObject *placeholder, bool)
{
    if (!placeholder)
        return;
    QWidget *widget = GetWndPtr();
    if (!widget)
        return;
    // When the placeholder has no widget, the dialog is still initialised and shown but is not
    // moved. When the placeholder's parent has a layout, the dialog takes the placeholder's slot;
    // without a layout it is only reparented and the placeholder stays.
    if (QWidget *place = placeholder->GetPlatformWindow()) {
        QWidget *container = place->parentWidget();
        widget->setWindowFlags(Qt::WindowFlags());
        widget->setParent(container);
        if (container && container->layout()) {
            // The layout hands back the placeholder's item; it belongs to us now.
            delete container->layout()->replaceWidget(place, widget, Qt::FindChildrenRecursively);
            // The placeholder leaves its parent at once so it no longer shows, and it is deleted
            // once control is back in the event loop.
            place->setParent(nullptr);
            place->deleteLater();
        }
    }
    m_modal = false;
    InitializeControls();
    m_impl->Show(true, true);
}

bool Dialog::InitializeControls()
{
    return true;
}

std::shared_ptr<BaseGUIObject> Dialog::GetElementByName(const std::wstring &name) const
{
    return m_impl ? m_impl->GetElementByName(name) : nullptr;
}

int Dialog::DoModal()
{
    m_modal = true;
    // Without a dialog widget the result is 0, the same value as Rejected. Otherwise exec blocks
    // until done is called and returns the value passed to it.
    QDialog *widget = m_impl ? m_impl->DialogWidget() : nullptr;
    if (!widget)
        return 0;
    InitializeControls();
    widget->setWindowModality(Qt::ApplicationModal);
    return widget->exec();
}

void Dialog::DoModeless(bool stayOnTop)
{
    m_modal = false;
    QWidget *widget = GetWndPtr();
    if (!widget)
        return;
    InitializeControls();
    // Stay-on-top is applied only to a dialog that has a parent.
    if (widget->parent() && stayOnTop)
        m_impl->SetWindowsToStayOnTop();
    m_impl->Show(true, true);
}

void Dialog::DoModeless(QWidget *parent, bool stayOnTop)
{
    m_modal = false;
    QWidget *widget = GetWndPtr();
    if (!widget)
        return;
    // A plain setParent would turn the dialog into a child widget of parent.
    widget->setParent(parent, widget->windowFlags());
    DoModeless(stayOnTop);
}

void Dialog::Done(DoneState state)
{
    QDialog *widget = m_impl ? m_impl->DialogWidget() : nullptr;
    // Unlike most calls here, Done throws when the dialog widget is missing.
    if (!widget)
        throw TarnUIException("../include/Qt/DialogImplQt", 649, "Invalid Control!");
    widget->done(state);
}

void Dialog::UpdateWindow()
{
    if (QWidget *widget = GetWndPtr())
        widget->update();
}

QWidget *Dialog::GetWndPtr() const
{
    return m_impl ? m_impl->GetPtr() : nullptr;
}

QWidget *Dialog::GetHandle() const
{
    return GetWndPtr();
}

void Dialog::SetUIPath(const std::wstring &path)
{
    m_formName = path;
}

void Dialog::SetSkinManager(const SkinManager &, bool) { }

void Dialog::SetToolTip(const std::shared_ptr<BaseGUIObject> &control, const std::wstring &text,
                        const std::wstring &title, int maxWidth, QRect *area)
{
    const QString html = toolTipHtml(text, title, maxWidth);
    // An empty control files the tooltip on the dialog itself; a control whose implementation is
    // not a BaseImplQt gets no tooltip.
    BaseGUIObject *holder = control ? control.get() : this;
    const std::shared_ptr<BaseImplQt> holderImpl = std::dynamic_pointer_cast<BaseImplQt>(holder->GetBaseImpl());
    if (!holderImpl)
        return;
    // The area is copied, so the caller's rectangle may go away after the call.
    const QRect tipArea = area ? *area : holder->GetClientRect().ToQRect();
    if (QWidget *widget = holder->GetPlatformWindow())
        widget->setAccessibleName(QString::fromStdWString(text));
    // Entries are appended, so a later tooltip for an area that is already covered never shows
    // there: the first matching entry wins.
    holderImpl->ToolTips().push_back(ToolTip{html, tipArea});
}

void Dialog::ResizeDialogAccordingScreen(BaseGUIObject *control)
{
    QDialog *dialog = m_impl ? m_impl->DialogWidget() : nullptr;
    // Only a dialog whose layout's first item is a QScrollArea is handled. control must be the
    // dialog itself or a control whose parent window is that scroll area.
    if (!dialog || !control || !dialog->layout() || dialog->layout()->count() < 1)
        return;
    auto *scroll = qobject_cast<QScrollArea *>(dialog->layout()->itemAt(0)->widget());
    if (!scroll || (control != this && control->GetParentWindow() != scroll))
        return;
    m_impl->Show(true, true);
    QWidget *content = scroll->widget();
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!content || !content->layout() || !primary)
        return;

    const QSize hint = content->sizeHint();
    const QRect screen = primary->geometry();
    const int ew = dialog->frameGeometry().width() - dialog->width();
    const int eh = dialog->frameGeometry().height() - dialog->height();
    // ew and eh are the frame geometry minus the widget size of the shown dialog. If either is
    // negative, the call ends with nothing changed.
    if (ew < 0 || eh < 0)
        return;
    const int fw = scroll->frameWidth();
    const QMargins margins = dialog->layout()->contentsMargins();
    const int left = margins.left();
    const int top = margins.top();
    const int right = margins.right();
    const int bottom = margins.bottom();
    const int vw = scroll->verticalScrollBar()->sizeHint().width();
    const int hb = scroll->horizontalScrollBar()->sizeHint().height();
    const double f = m_maxScreenFraction;

    // Example with a 1920x1080 screen, fraction 0.8, hint 1000x1200, fw 1, margins 9, ew 2, eh 30
    // and a 17-pixel vertical bar: cw is 1002 and ch is 1202. nw is 1022, within 1536, so there is
    // no horizontal bar; dw is 1020 and aw is 1002. nh is 1252, above 864, so dh is 830 and ah is
    // 810. The vertical bar then makes aw 1019 and dw 1037.
    const int cw = hint.width() + 2 * fw;
    const int ch = hint.height() + 2 * fw;
    const int nw = ew + cw + left + right;
    const int nh = eh + ch + ew + top + bottom;

    int dw = 0;
    int aw = 0;
    const bool scrollsAcross = nw > screen.width() * f;
    if (scrollsAcross) {
        dw = static_cast<int>(screen.width() * f - ew - 2 * fw);
        aw = dw - (left + ew + right);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        dw = ew + cw + left + right - 2 * fw;
        aw = cw;
    }
    int dh = 0;
    int ah = 0;
    if (nh > screen.height() * f) {
        dh = static_cast<int>(screen.height() * f - ew - eh - 2 * fw);
        ah = dh - (ew + top + bottom);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        aw += vw;
        dw += vw;
    } else {
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        dh = ch + ew + top + bottom - 2 * fw;
        ah = ch;
    }
    // The horizontal bar's height is added only after the vertical case is settled, whichever way
    // that went.
    if (scrollsAcross) {
        dh += hb;
        ah += hb;
    }

    // Equal minimum and maximum sizes fix each size. Because the layout's size constraint is
    // turned off, the layout does not override the dialog's fixed size.
    scroll->setMinimumSize(aw, ah);
    scroll->setMaximumSize(aw, ah);
    const QPoint framePosition = dialog->frameGeometry().topLeft();
    dialog->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    dialog->setMinimumSize(dw, dh);
    dialog->setMaximumSize(dw, dh);
    // The frame's top-left, read before resizing, is restored only on the first call; later calls
    // leave the dialog where it is.
    if (!m_placedOnce)
        dialog->move(framePosition);
    m_placedOnce = true;
}

void Dialog::SetDefaultButton(Button *button)
{
    if (m_impl)
        m_impl->SetDefaultButton(button);
}

void Dialog::SetFocusToCtrl(BaseGUIObject *control)
{
    if (m_impl)
        m_impl->SetFocusToCtrl(control);
}

std::shared_ptr<BaseGUIObject> Dialog::GetFocusedCtrlPtr()
{
    return m_impl ? m_impl->GetFocusedControl() : nullptr;
}

void Dialog::SetBackgroundColor(int rgb)
{
    if (m_impl)
        m_impl->SetBackgroundColor(rgb);
}

int Dialog::GetBackgroundColor()
{
    return m_impl ? m_impl->GetBackgroundColor() : 0;
}

void Dialog::SetCursorType(CursorTypes type)
{
    if (m_impl)
        m_impl->SetCursorType(type);
}

bool Dialog::LoadCustomCursor(const std::wstring &file, int hotX, int hotY)
{
    return m_impl && m_impl->LoadCustomCursor(file, hotX, hotY);
}

bool Dialog::LoadCustomCursor(const unsigned char *data, int length, int hotX, int hotY, ImageTypes type)
{
    return m_impl && m_impl->LoadCustomCursor(data, length, hotX, hotY, type);
}

void Dialog::SetWindowTitle(const std::wstring &title)
{
    if (m_impl)
        m_impl->SetWindowTitle(title);
}

} // namespace TarnLib
