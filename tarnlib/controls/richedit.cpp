/*
 * Implements RichEdit over a RichEditQt text edit. Two helpers translate between the library's
 * CharFormat_ record and QTextCharFormat. The impl forwards the widget's textChanged to TextEdited
 * and TextChanged, and uses m_settingText to tell changes from SetText apart from the user's.
 * Selection and format calls first refresh a cached QTextCursor from the widget, so they act on
 * the widget's current selection. The text, style, selection and format methods return a default
 * or do nothing when widget() is null.
 */
#include "richedit.h"

#include "controlimplqt.h"
#include "richeditqt.h"
#include "tarnlibconfig.h"

#include <QBrush>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>

namespace TarnLib {

namespace {

// fromQtFormat reports Bold only for a weight of exactly boldWeight, so a heavier weight does not
// count.
constexpr int boldWeight = 75;
constexpr int normalWeight = 50;

QTextCharFormat toQtFormat(const RichEdit::CharFormat_ &format)
{
    QTextCharFormat result;
    if (format.pointSize >= 0)
        result.setFontPointSize(format.pointSize);
    if (format.color >= 0) {
        // The low three bytes are read as red, green and blue, and any alpha byte is ignored. For
        // example, 0x00FF8000 gives (255, 128, 0).
        const QRgb rgb = static_cast<QRgb>(format.color);
        result.setForeground(QBrush(QColor(qRed(rgb), qGreen(rgb), qBlue(rgb)), Qt::SolidPattern));
    }
    if (format.flags & RichEdit::Bold)
        result.setFontWeight(boldWeight);
    if (format.flags & RichEdit::Italic)
        result.setFontItalic(true);
    if (format.flags & RichEdit::StrikeOut)
        result.setFontStrikeOut(true);
    if (format.flags & RichEdit::Underline)
        result.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    // Only an all-zero flags word resets the four styles explicitly. A nonzero word sets its own
    // bits and leaves the other style properties out of the format.
    if (format.flags == 0) {
        result.setUnderlineStyle(QTextCharFormat::NoUnderline);
        result.setFontStrikeOut(false);
        result.setFontItalic(false);
        result.setFontWeight(normalWeight);
    }
    if (!format.faceName.empty())
        result.setFontFamily(QString::fromStdWString(format.faceName));
    return result;
}

RichEdit::CharFormat_ fromQtFormat(const QTextCharFormat &format)
{
    RichEdit::CharFormat_ result;
    // The point size is truncated to an integer.
    result.pointSize = static_cast<std::int32_t>(format.fontPointSize());
    // Alpha is masked off to match the 0xRRGGBB layout toQtFormat reads. Without an explicit
    // foreground brush the colour reads 0, not -1.
    result.color = format.hasProperty(QTextFormat::ForegroundBrush)
        ? static_cast<std::int32_t>(format.foreground().color().rgb() & 0xFFFFFFu)
        : 0;
    result.flags = 0;
    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() == boldWeight)
        result.flags |= RichEdit::Bold;
    if (format.fontItalic())
        result.flags |= RichEdit::Italic;
    if (format.fontStrikeOut())
        result.flags |= RichEdit::StrikeOut;
    if (format.fontUnderline())
        result.flags |= RichEdit::Underline;
    result.faceName = format.fontFamily().toStdWString();
    return result;
}

} // namespace

class RichEdit::impl : public ControlImplQt<RichEditQt>
{
public:
    explicit impl(RichEdit *owner)
    {
        RichEditQt *w = widget();
        // Pasted or dropped rich text arrives as plain text until setAcceptRichText(true).
        w->setAcceptRichText(false);
        ConnectWidget(&QTextEdit::textChanged, [this, owner] { onTextChanged(owner); });
        // Wrapping starts off; SetStyle with WordWrap turns it on at the widget width.
        w->setLineWrapMode(QTextEdit::NoWrap);
        m_cursor = w->textCursor();
    }

    // The working cursor, taken afresh from the widget.
    QTextCursor &refreshedCursor()
    {
        // The cursor is re-read on every call because the user may have moved it or changed the
        // selection since the last call. A stale copy would act on the old range.
        m_cursor = widget()->textCursor();
        return m_cursor;
    }

    bool m_settingText = false;

private:
    void onTextChanged(RichEdit *owner)
    {
        // A handler may drop the control; this keeps the implementation alive meanwhile.
        const std::shared_ptr<BaseImpl> keepAlive = owner->GetBaseImpl();
        // m_settingText is raised only by SetText, so the textChanged caused by setPlainText skips
        // TextEdited.
        if (!m_settingText)
            owner->TextEdited();
        owner->TextChanged();
    }

    QTextCursor m_cursor;
};

RichEdit::RichEdit()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlRichEdit);
}

RichEdit::~RichEdit()
{
    // The connected lambda captures this control's raw pointer, and the impl may outlive the
    // control through GetBaseImpl.
    m_impl->DisconnectAll();
}

bool RichEdit::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size RichEdit::IdealSize()
{
    return m_impl->IdealSize();
}

Size RichEdit::MinimumIdealSize()
{
    return m_impl->MinimumIdealSize();
}

std::shared_ptr<BaseImpl> RichEdit::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &RichEdit::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void RichEdit::SetText(const std::wstring &text)
{
    RichEditQt *w = m_impl->widget();
    if (!w)
        return;
    m_impl->m_settingText = true;
    w->setPlainText(QString::fromStdWString(text));
    m_impl->m_settingText = false;
}

std::wstring RichEdit::GetText() const
{
    RichEditQt *w = m_impl->widget();
    return w ? w->toPlainText().toStdWString() : std::wstring();
}

namespace {

void applyStyle(QTextEdit *w, int bits, bool on)
{
    // Only the bits given are touched; the others keep their current state.
    if (bits & RichEdit::ReadOnly)
        w->setReadOnly(on);
    if (bits & RichEdit::Framed)
        w->setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
    if (bits & RichEdit::Visible)
        w->setVisible(on);
    if (bits & RichEdit::WordWrap)
        w->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

} // namespace

void RichEdit::SetStyle(flag remove, flag add)
{
    RichEditQt *w = m_impl->widget();
    if (!w)
        return;
    // A bit present in both add and remove ends up off. For example, add WordWrap|Framed with
    // remove WordWrap leaves a frame and no wrapping.
    applyStyle(w, add, true);
    applyStyle(w, remove, false);
}

RichEdit::Selection RichEdit::GetSel()
{
    if (!m_impl->widget())
        return Selection();
    const QTextCursor &cursor = m_impl->refreshedCursor();
    // selectionStart is never greater than selectionEnd, whichever way the selection was made.
    return Selection{cursor.selectionStart(), cursor.selectionEnd()};
}

void RichEdit::SetSel(Selection selection)
{
    RichEditQt *w = m_impl->widget();
    if (!w)
        return;
    QTextCursor &cursor = m_impl->refreshedCursor();
    cursor.clearSelection();
    const std::int64_t length = w->toPlainText().length();
    // An end of -1 becomes the text length, and any other end is capped at it. With a length of
    // 10, {3, 50} and {3, -1} both select 3 to 10, while {12, -1} returns early.
    const std::int64_t end = selection.end == -1 ? length : std::min(selection.end, length);
    if (selection.start < 0 || end < 0 || selection.start > length)
        return;
    cursor.setPosition(static_cast<int>(selection.start));
    // When end is not past start, only the cursor moves. For example, {5, 2} puts the cursor at 5
    // with nothing selected.
    if (end > selection.start)
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor,
                            static_cast<int>(end - selection.start));
    w->setTextCursor(cursor);
}

RichEdit::CharFormat_ RichEdit::GetSelectionCharFormat()
{
    if (!m_impl->widget())
        return CharFormat_();
    // The cursor's char format is that of one position, so a selection of mixed formats reports
    // one character's format.
    return fromQtFormat(m_impl->refreshedCursor().charFormat());
}

void RichEdit::SetSelectionCharFormat(const CharFormat_ &format)
{
    if (!m_impl->widget())
        return;
    QTextCursor &cursor = m_impl->refreshedCursor();
    // An empty selection, where start equals end, leaves everything untouched. A format therefore
    // can't be set for text typed next at the cursor.
    if (cursor.selectionStart() < 0 || cursor.selectionStart() >= cursor.selectionEnd())
        return;
    // setCharFormat replaces the selected text's format rather than merging into it, so properties
    // the record leaves out fall back to defaults.
    cursor.setCharFormat(toQtFormat(format));
}

bool RichEdit::acceptRichText() const
{
    RichEditQt *w = m_impl->widget();
    return w && w->acceptRichText();
}

void RichEdit::setAcceptRichText(bool accept)
{
    if (RichEditQt *w = m_impl->widget())
        w->setAcceptRichText(accept);
}

} // namespace TarnLib
