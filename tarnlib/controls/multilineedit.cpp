/*
 * Runs the multi-line edit control on top of its impl, which owns the MultiLineEditQt widget and
 * listens to it. Every text change goes through onTextChanged. That handler trims text past the
 * limit, raises TextEdited and TextChanged by comparing against the last text it saw, and refits
 * the height when adaptive height is on. SetText marks its own changes so that they raise only
 * TextChanged, and GetSel and SetSel share one kept QTextCursor. Methods that need the widget do
 * nothing once it is gone.
 */
#include "multilineedit.h"

#include "focuswatcher.h"
#include "multilineeditimpl.h"
#include "multilineeditqt.h"
#include "tarnlibconfig.h"

#include <QFontMetricsF>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace TarnLib {

MultiLineEdit::impl::impl(MultiLineEdit *owner)
    : m_owner(owner)
{
    MultiLineEditQt *w = widget();
    m_focusWatcher = new FocusWatcher(w);
    ConnectWidget(&QPlainTextEdit::textChanged, [this] { onTextChanged(); });
    // Only losing focus is passed on; gaining it raises nothing.
    KeepConnection(QObject::connect(m_focusWatcher, &FocusWatcher::focusChanged, w, [owner](bool in) {
        if (!in)
            owner->FocusLost();
    }));
}

void MultiLineEdit::impl::onTextChanged()
{
    MultiLineEditQt *w = widget();
    if (!w)
        return;
    // characterCount includes the paragraph separator that ends the document, hence the minus one.
    // With a limit of 10 and 13 characters typed, excess is 3. A negative limit means there is
    // none, and the test below then skips trimming.
    const int excess = w->document()->characterCount() - 1 - m_limit;
    if (m_limit >= 0 && excess > 0) {
        // Cut back from the cursor in one edit: one removal per character would nest a
        // handler call per character and overflow the stack on a long paste.
        QTextCursor cursor = w->textCursor();
        cursor.clearSelection();
        // Selects backwards from the cursor by excess, but never past the start of the text: with
        // the cursor at 2 and an excess of 3, only the 2 characters before it are selected.
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor,
                            std::min(excess, cursor.position()));
        if (cursor.hasSelection()) {
            // The removal runs this handler again. That inner run reports the trimmed text and
            // stores it in m_lastText, so this outer run then finds nothing new to report.
            cursor.removeSelectedText();
            w->setTextCursor(cursor);
        }
    }
    const std::wstring text = w->toPlainText().toStdWString();
    if (text != m_lastText) {
        // SetText sets m_settingText around its change, so such changes raise TextChanged alone.
        if (!m_settingText)
            m_owner->TextEdited();
        m_owner->TextChanged();
    }
    // The signal handlers may have destroyed the widget, so it is checked again before it is read.
    if (!widget())
        return;
    m_lastText = w->toPlainText().toStdWString();
    HandleAdaptiveHeight();
}

void MultiLineEdit::impl::HandleAdaptiveHeight()
{
    MultiLineEditQt *w = widget();
    if (!m_adaptiveHeight || !w)
        return;
    const QTextDocument *document = w->document();
    const QMargins margins = w->contentsMargins();
    // Line count times line spacing, plus the document margin and frame on both sides, plus the
    // contents margins. For example, 3 lines at 16 with a document margin of 4, a frame of 1 and
    // no margins give 48 + 10 = 58 pixels, truncated to an int.
    const double height = document->lineCount() * QFontMetricsF(w->font()).lineSpacing()
        + 2 * (document->documentMargin() + w->frameWidth()) + margins.top() + margins.bottom();
    w->setFixedHeight(static_cast<int>(height));
}

MultiLineEdit::MultiLineEdit()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlMultiLineEdit);
}

MultiLineEdit::~MultiLineEdit()
{
    // Cuts the widget's connections while the control, which the connected lambdas reach, is still
    // whole.
    m_impl->DisconnectAll();
}

bool MultiLineEdit::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size MultiLineEdit::IdealSize()
{
    return m_impl->IdealSize();
}

Size MultiLineEdit::MinimumIdealSize()
{
    return m_impl->MinimumIdealSize();
}

std::shared_ptr<BaseImpl> MultiLineEdit::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &MultiLineEdit::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void MultiLineEdit::SetText(const std::wstring &text)
{
    MultiLineEditQt *w = m_impl->widget();
    if (!w)
        return;
    // Both flags stay set for the whole of setPlainText, so the textChanged it raises is seen as a
    // change made here.
    m_impl->m_settingText = true;
    m_impl->SetInternalChange(true);
    w->setPlainText(QString::fromStdWString(text));
    m_impl->SetInternalChange(false);
    m_impl->m_settingText = false;
}

std::wstring MultiLineEdit::GetText() const
{
    MultiLineEditQt *w = m_impl->widget();
    return w ? w->toPlainText().toStdWString() : std::wstring();
}

namespace {

void applyStyle(QPlainTextEdit *w, int bits, bool on)
{
    if (bits & MultiLineEdit::ReadOnly)
        w->setReadOnly(on);
    if (bits & MultiLineEdit::Frame)
        w->setFrameStyle(on ? QFrame::StyledPanel : QFrame::NoFrame);
    if (bits & MultiLineEdit::Visible)
        w->setVisible(on);
    if (bits & MultiLineEdit::WrapLines)
        w->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

} // namespace

void MultiLineEdit::SetStyle(flag remove, flag add)
{
    MultiLineEditQt *w = m_impl->widget();
    if (!w)
        return;
    // Adding before removing means a bit present in both ends up off: SetStyle(Frame, Frame)
    // leaves the widget without a frame.
    applyStyle(w, add, true);
    applyStyle(w, remove, false);
}

void MultiLineEdit::SetScrollBarPolicy(ScrollBarPolicy policy)
{
    MultiLineEditQt *w = m_impl->widget();
    if (!w)
        return;
    Qt::ScrollBarPolicy qtPolicy = Qt::ScrollBarAsNeeded;
    if (policy == ScrollBarNever)
        qtPolicy = Qt::ScrollBarAlwaysOff;
    else if (policy == ScrollBarAlways)
        qtPolicy = Qt::ScrollBarAlwaysOn;
    w->setVerticalScrollBarPolicy(qtPolicy);
}

MultiLineEdit::Selection MultiLineEdit::GetSel()
{
    MultiLineEditQt *w = m_impl->widget();
    if (!w)
        return {};
    // The widget's cursor is copied into the kept one, so a later SetSel starts from it.
    m_impl->m_cursor = w->textCursor();
    return {m_impl->m_cursor.selectionStart(), m_impl->m_cursor.selectionEnd()};
}

void MultiLineEdit::SetSel(Selection selection)
{
    MultiLineEditQt *w = m_impl->widget();
    if (!w)
        return;
    QTextCursor &cursor = m_impl->m_cursor;
    // Before the first GetSel the kept cursor has no document yet.
    if (cursor.isNull() || cursor.document() != w->document())
        cursor = QTextCursor(w->document());
    cursor.clearSelection();
    if (selection.end == -1)
        selection.end = w->toPlainText().length();
    if (selection.start < 0 || selection.end < 0)
        return;
    // Positions are capped at INT_MAX because QTextCursor takes int. Given {2, 5}, the anchor goes
    // to 2 and moves 3 characters right, selecting characters 2 to 4. An end at or before the
    // start leaves just the caret at start.
    cursor.setPosition(static_cast<int>(std::min<std::int64_t>(selection.start, INT_MAX)));
    if (selection.end > selection.start) {
        const std::int64_t count = std::min<std::int64_t>(selection.end - selection.start, INT_MAX);
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, static_cast<int>(count));
    }
    w->setTextCursor(cursor);
}

void MultiLineEdit::SetLimitText(int limit)
{
    if (limit > 0)
        m_impl->m_limit = limit;
}

void MultiLineEdit::SetAdaptiveHeight(bool adaptive)
{
    m_impl->m_adaptiveHeight = adaptive;
    // Turning it on refits at once. Turning it off returns early there and leaves the last fixed
    // height in place.
    m_impl->HandleAdaptiveHeight();
}

} // namespace TarnLib
