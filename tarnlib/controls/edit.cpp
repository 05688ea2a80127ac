/*
 * Implements Edit by forwarding to its EditQt widget through Edit::impl, which also holds the
 * state that lasts between calls: number filter, colour, suffix, last accepted text, menu, balloon
 * and auto-completion. The impl's constructor connects the line edit's textChanged first to the
 * suffix and number handler and then to the owner's TextChanged. It also connects textEdited to
 * TextEdited and the focus watcher's loss of focus to FocusLost. Most methods fetch the widget
 * first and return early, or a neutral value, once it is gone.
 */
#include "edit.h"

#include "editimpl.h"
#include "editqt.h"
#include "focuswatcher.h"
#include "promptspopup.h"
#include "tarnlibconfig.h"
#include "tarnlibutils.h"

#include <QColor>
#include <QPalette>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QTemporaryFile>

#include <algorithm>

namespace TarnLib {

namespace {

constexpr int balloonTipShowTime = 3000;

// Sets one role of every colour group to an opaque colour made from 0xRRGGBB.
void setPaletteColor(QWidget *widget, QPalette::ColorRole role, unsigned int rgb)
{
    QPalette palette = widget->palette();
    const QBrush brush{QColor(QRgb(rgb))};
    // All three colour groups are set so the colour stays when the field loses focus or is
    // disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, role, brush);
    widget->setPalette(palette);
}

// Gives a null icon on any failure: a temporary file that can't be written, ICO data with no
// readable size, or bytes the named format can't decode.
QIcon iconFromBytes(const unsigned char *data, int length, ImageTypes type, const QWidget *widget)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), length);
    // Through a file, Qt keeps every image size of ICO data.
    if (type == ImageTypeIco) {
        QTemporaryFile file;
        if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
            return QIcon();
        const QIcon icon(file.fileName());
        return icon.availableSizes().isEmpty() ? QIcon() : icon;
    }
    QPixmap pixmap;
    pixmap.loadFromData(bytes, TarnLibUtils::ImageTypeToStr(type).c_str());
    if (pixmap.isNull())
        return QIcon();
    // Tagging the pixmap with the widget's device pixel ratio keeps a high-density image from
    // being scaled up as if it were at ratio 1.
    pixmap.setDevicePixelRatio(widget->devicePixelRatioF());
    return QIcon(pixmap);
}

} // namespace

Edit::impl::impl(Edit *owner)
    : ControlImplQt<EditQt>(owner)
{
    EditQt *w = widget();
    m_focusWatcher = new FocusWatcher(w);
    ConnectWidget(&QLineEdit::textChanged, [this](const QString &text) { onTextChanged(text); });
    ConnectWidget(&QLineEdit::textChanged,
                  [owner](const QString &text) { owner->TextChanged(text.toStdWString()); });
    ConnectWidget(&QLineEdit::textEdited,
                  [owner](const QString &text) { owner->TextEdited(text.toStdWString()); });
    // Only a loss of focus is passed on; gaining focus raises nothing.
    KeepConnection(QObject::connect(m_focusWatcher, &FocusWatcher::focusChanged, w, [owner](bool in) {
        if (!in)
            owner->FocusLost();
    }));
}

void Edit::impl::detachOwner()
{
    // DisconnectAll runs first so that the lambdas made in the constructor, which hold the owner
    // pointer, are not run again.
    DisconnectAll();
    if (EditQt *w = widget())
        w->detachEdit();
}

// The edit's own correction changes the text again; that change passes the filter unchanged
// and is not run through it, since the second pass would hide the prompts just shown.
void Edit::impl::onTextChanged(const QString &text)
{
    EditQt *w = widget();
    if (!w || m_correcting)
        return;
    // The flag is true for the rest of this call and restored on every return; the setText calls
    // below emit textChanged again, and that nested call stops at the guard above.
    const QScopedValueRollback<bool> correcting(m_correcting, true);
    QString typed = text;
    const int cursor = w->cursorPosition();
    const QString suffix = QString::fromStdWString(m_suffix);
    if (!suffix.isEmpty() && !typed.isEmpty()) {
        // With suffix " mm", typing 3 in "12 mm" with the cursor after the 2 gives "123 mm" with
        // the cursor at 3, so the suffix is chopped and "123" is filtered. Deleting the last m
        // gives "12 m", which lacks the suffix, and typing after the suffix leaves the cursor at
        // the end; both fall back to m_lastText.
        if (typed.contains(suffix) && cursor != typed.length()) {
            typed.chop(suffix.length());
        } else {
            // Typed behind the suffix or deleted into it: back to the last accepted text.
            if (m_lastText.isEmpty())
                w->setText(suffix);
            // With no accepted text yet, the field was just reset to the bare suffix; that setText
            // reaches the owner's TextChanged, whose handlers may delete the field.
            if (!widget())
                return;
            typed = m_lastText;
        }
    }
    std::wstring filtered = typed.toStdWString();
    // The checker rewrites the string in place to what its number settings allow, and that result
    // becomes the text to fall back to next time.
    m_numChecker.ModifyString(filtered, false);
    const QString result = QString::fromStdWString(filtered);
    m_lastText = result;
    // With no suffix and nothing filtered out, the text already stands, and a setText here would
    // only move the cursor and emit again.
    if (result == typed && suffix.isEmpty())
        return;
    // setText puts the cursor at the end, so the position read on entry is put back afterwards,
    // which keeps it left of the suffix.
    w->setText(result + suffix);
    // A change handler may have deleted the field.
    if (widget())
        w->setCursorPosition(cursor);
}

Edit::Edit()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlEdit);
}

Edit::~Edit()
{
    // Detaches before m_impl is released, since the shared impl and its widget can be held
    // elsewhere through GetBaseImpl.
    m_impl->detachOwner();
}

bool Edit::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size Edit::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> Edit::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &Edit::GetSkinManager()
{
    return GetGlobalSkinManager();
}

QWidget *Edit::GetWndPtr() const
{
    return m_impl->GetPtr();
}

void Edit::SetTextAlign(TextAlign align)
{
    EditQt *w = m_impl->widget();
    if (!w)
        return;
    // Only the horizontal bits are replaced; the vertical alignment the field already has is kept.
    const Qt::Alignment vertical = w->alignment() & Qt::AlignVertical_Mask;
    Qt::Alignment horizontal = Qt::AlignRight;
    if (align == AlignLeft)
        horizontal = Qt::AlignLeft;
    else if (align == AlignCenter)
        horizontal = Qt::AlignHCenter;
    w->setAlignment(vertical | horizontal);
}

void Edit::SetSelectAll()
{
    if (EditQt *w = m_impl->widget()) {
        w->setFocus(Qt::OtherFocusReason);
        w->selectAll();
    }
}

void Edit::SetFocus()
{
    if (EditQt *w = m_impl->widget())
        w->setFocus(Qt::OtherFocusReason);
}

void Edit::SetLimitText(int limit)
{
    if (EditQt *w = m_impl->widget())
        w->setMaxLength(limit);
}

void Edit::SetReadOnly(bool readOnly)
{
    if (EditQt *w = m_impl->widget())
        w->setReadOnly(readOnly);
}

bool Edit::IsReadOnly()
{
    EditQt *w = m_impl->widget();
    return w && w->isReadOnly();
}

void Edit::OnlyNumbers(bool enable, int minimum, int maximum, std::shared_ptr<PromptsPopup> charPrompt,
                       std::shared_ptr<PromptsPopup> rangePrompt)
{
    OnlyNumChecker &checker = m_impl->m_numChecker;
    checker.enabled_ = enable;
    checker.integer_only_ = true;
    checker.min_ = minimum;
    checker.max_ = maximum;
    checker.negative_allowed_ = minimum < 0;
    checker.char_prompt_ = std::move(charPrompt);
    checker.range_prompt_ = std::move(rangePrompt);
}

void Edit::OnlyNumbers(bool enable, double minimum, double maximum, std::shared_ptr<PromptsPopup> charPrompt,
                       int precision)
{
    OnlyNumbers(enable, minimum, maximum, std::move(charPrompt), nullptr, precision);
}

void Edit::OnlyNumbers(bool enable, double minimum, double maximum, std::shared_ptr<PromptsPopup> charPrompt,
                       std::shared_ptr<PromptsPopup> rangePrompt, int precision)
{
    OnlyNumChecker &checker = m_impl->m_numChecker;
    // A NaN minimum compares false, so it allows no negatives.
    checker.negative_allowed_ = minimum < 0.0;
    checker.enabled_ = enable;
    checker.precision_ = precision;
    checker.integer_only_ = false;
    checker.min_real_ = minimum;
    checker.max_real_ = maximum;
    checker.char_prompt_ = std::move(charPrompt);
    checker.range_prompt_ = std::move(rangePrompt);
}

int Edit::IsSetOnlyNumbers() const
{
    const OnlyNumChecker &checker = m_impl->m_numChecker;
    if (!checker.enabled_)
        return 0;
    return checker.integer_only_ ? 1 : 2;
}

void Edit::SetBackgroundColor(int rgb)
{
    m_impl->m_color = rgb;
    EditQt *w = m_impl->widget();
    if (!w)
        return;
    // Auto-fill makes the widget fill its background from the palette's background role before
    // painting.
    w->setAutoFillBackground(true);
    setPaletteColor(w, w->backgroundRole(), static_cast<unsigned int>(rgb));
}

int Edit::GetBackgroundColor()
{
    return m_impl->m_color;
}

void Edit::SetTextColor(int rgb)
{
    m_impl->m_color = rgb;
    EditQt *w = m_impl->widget();
    if (!w)
        return;
    w->setAutoFillBackground(true);
    setPaletteColor(w, w->foregroundRole(), static_cast<unsigned int>(rgb));
}

void Edit::SetPlaceHolderTextColor(RGBColor color)
{
    if (EditQt *w = m_impl->widget())
        setPaletteColor(w, QPalette::PlaceholderText, color);
}

int Edit::GetTextColor()
{
    return m_impl->m_color;
}

void Edit::SetText(const std::wstring &text)
{
    EditQt *w = m_impl->widget();
    if (!w)
        return;
    m_impl->SetInternalChange(true);
    w->setText(QString::fromStdWString(text));
    m_impl->SetInternalChange(false);
    // home(true) selects from the cursor back to the start, so deselect follows to leave the
    // cursor at 0 with nothing selected.
    w->home(true);
    w->deselect();
}

std::wstring Edit::GetText() const
{
    EditQt *w = m_impl->widget();
    return w ? w->text().toStdWString() : std::wstring();
}

void Edit::SetFrameMode(bool frame)
{
    if (EditQt *w = m_impl->widget())
        w->setFrame(frame);
}

bool Edit::GetFrameMode() const
{
    EditQt *w = m_impl->widget();
    return w && w->hasFrame();
}

void Edit::SetPlaceHolderText(const std::wstring &text)
{
    if (EditQt *w = m_impl->widget())
        w->setPlaceholderText(QString::fromStdWString(text));
}

void Edit::SetPasswordMode(PasswordMode mode)
{
    if (EditQt *w = m_impl->widget())
        w->setEchoMode(mode == PasswordOn ? QLineEdit::Password : QLineEdit::Normal);
}

bool Edit::GetPasswordMode() const
{
    EditQt *w = m_impl->widget();
    return w && w->echoMode() == QLineEdit::Password;
}

void Edit::SetCursorPosition(int position)
{
    EditQt *w = m_impl->widget();
    if (!w || position < 0)
        return;
    w->setCursorPosition(std::min(position, w->text().length()));
    w->setFocus(Qt::OtherFocusReason);
}

int Edit::GetCursorPosition() const
{
    EditQt *w = m_impl->widget();
    return w ? w->cursorPosition() : 0;
}

int Edit::SelectionStart() const
{
    EditQt *w = m_impl->widget();
    return w ? w->selectionStart() : 0;
}

int Edit::SelectionLength() const
{
    EditQt *w = m_impl->widget();
    return w ? w->selectedText().length() : 0;
}

void Edit::SetSelection(int start, int end)
{
    EditQt *w = m_impl->widget();
    if (!w)
        return;
    start = std::max(start, 0);
    const int textLength = w->text().length();
    int length = end - start;
    // The unsigned compare also catches a negative length. With 10 characters, start 3 and end 1
    // give -2, read as a huge value, so the length becomes 7 and the selection runs from 3 to 10.
    // Start 2 and end 20 give 18, which is cut to 8.
    if (static_cast<unsigned int>(length) > static_cast<unsigned int>(textLength))
        length = textLength - start;
    w->setSelection(start, length);
}

void Edit::SetBorderColor(unsigned int rgb)
{
    if (EditQt *w = m_impl->widget()) {
        // The colour comes out as #ffrrggbb, since QColor(QRgb) takes full alpha; this replaces
        // any style sheet set on the field before.
        w->setStyleSheet(QStringLiteral("border-style: outset; border-width: 1px;  border-color:")
                         + QColor(QRgb(rgb)).name(QColor::HexArgb) + QLatin1Char(';'));
    }
}

void Edit::SetBorderRadius(int)
{ }

bool Edit::ShowBalloonTip(const std::wstring &title, const std::wstring &text, BalloonTipIconType icon)
{
    EditQt *w = m_impl->widget();
    if (!w)
        return false;
    // The balloon is made on first use and kept; each call passes the new text to Create again and
    // sets the title and icon.
    if (!m_impl->m_balloon)
        m_impl->m_balloon = std::make_unique<PromptsPopup>();
    PromptsPopup &balloon = *m_impl->m_balloon;
    balloon.Create(w, text, 0, balloonTipShowTime, true);
    balloon.SetTitle(title);
    balloon.SetTitleIcon(icon);
    balloon.Show(true, -1, -1);
    return true;
}

bool Edit::HideBalloonTip()
{
    if (m_impl->m_balloon)
        m_impl->m_balloon->Show(false, -1, -1);
    return true;
}

void Edit::InsertContextMenu(const std::shared_ptr<ContextMenu> &menu)
{
    m_impl->m_contextMenu = menu;
}

void Edit::RemoveContextMenu()
{
    m_impl->m_contextMenu.reset();
}

std::shared_ptr<ContextMenu> Edit::GetContextMenu() const
{
    return m_impl->m_contextMenu;
}

void Edit::SetAutoComplete(const std::vector<std::wstring> &words)
{
    m_impl->m_autoComplete = std::make_unique<AutoComplete>(words, m_impl->GetPtr());
}

void Edit::EnableAutoComplete(bool enable)
{
    if (m_impl->m_autoComplete)
        m_impl->m_autoComplete->Enable(enable);
}

void Edit::EnableExtendedButton(const std::wstring &normalImage, const std::wstring &hoverImage)
{
    if (EditQt *w = m_impl->widget())
        w->enableExtendedButton(QIcon(QString::fromStdWString(normalImage)),
                                QIcon(QString::fromStdWString(hoverImage)));
}

void Edit::ExtendedButtonSetImage(const std::wstring &normalImage, const std::wstring &hoverImage)
{
    if (EditQt *w = m_impl->widget())
        w->setExtendedButtonIcons(QIcon(QString::fromStdWString(normalImage)),
                                  QIcon(QString::fromStdWString(hoverImage)));
}

void Edit::ExtendedButtonSetImage(const unsigned char *data, int length, ImageTypes type, bool hover)
{
    EditQt *w = m_impl->widget();
    // Byte images are ignored until the button has been enabled, and a failed decode keeps the
    // current icon.
    if (!w || !data || length <= 0 || !w->isExtendedButtonEnabled())
        return;
    const QIcon icon = iconFromBytes(data, length, type, w);
    if (!icon.isNull())
        w->setExtendedButtonIcon(icon, hover);
}

void Edit::SetSuffix(const std::wstring &suffix)
{
    std::wstring text = GetText();
    const std::wstring &old = m_impl->m_suffix;
    if (!old.empty()) {
        // Only the last occurrence of the old suffix is removed, and it is found before the new
        // suffix is stored, since old refers to the stored string. With suffix " mm" changed to "
        // cm", "12 mm" becomes "12 cm"; SetText puts the cursor at 0, so the handler chops " cm"
        // and filters "12".
        const std::size_t at = text.rfind(old);
        if (at != std::wstring::npos)
            text.erase(at, old.size());
    }
    m_impl->m_suffix = suffix;
    SetText(text + suffix);
}

} // namespace TarnLib
