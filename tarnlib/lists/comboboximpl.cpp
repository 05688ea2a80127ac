/*
 * Backs ComboBox with a Qt combo widget. It inserts text items, separators and disabled headers,
 * and attaches pictures scaled to the box. It keeps per-item data in a key-value holder that items
 * reference by an int in Qt::UserRole. It also sets fonts per item and for the whole box, appends
 * style sheet colours, and manages completion and a balloon popup on the line edit. Edit text
 * passes through the number filter and back into the widget before the owner's signals fire.
 * Per-item access goes through item(), which needs the widget's model to be a QStandardItemModel.
 */
#include "comboboximpl.h"

#include "comboboxitemdelegate.h"
#include "comboboxqt.h"
#include "promptspopup.h"
#include "tarnlibutils.h"

#include <QCompleter>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTemporaryFile>

#include <algorithm>

namespace TarnLib {

namespace {

constexpr int balloonTipShowTime = 3000;
// Room that a picture leaves for the drop-down button.
constexpr int pictureMargin = 25;

QString colourName(unsigned int color)
{
    // The top byte is dropped and QColor(QRgb) makes the colour opaque, so 0x12345678 gives
    // "#ff345678".
    return QColor(QRgb(color & 0xffffffu)).name(QColor::HexArgb);
}

bool givesNothing(const FontData &font)
{
    // True when every field holds its "not given" value: an empty face and -1 elsewhere.
    return font.faceName.empty() && font.pointSize == -1.0 && font.bold == -1 && font.italic == -1
        && font.underline == -1;
}

// A flag value of a font request: the given one unless it is -1, then the entry's present one.
bool flagOn(int given, int present)
{
    // For example, given -1 with present 1 keeps bold on, while given 0 turns it off whatever is
    // present.
    return given == -1 ? present > 0 : given > 0;
}

} // namespace

ComboBox::impl::impl(ComboBox &owner)
    : ControlImplQt<ComboBoxQt>(owner)
    , m_owner(&owner)
{
    // Starting at 1 keeps stored keys apart from the 0 that itemKey yields for a missing item or
    // one without data.
    m_itemData.next_key_ = 1;
    ConnectWidget(&QComboBox::editTextChanged, [this](const QString &text) { onEditTextChanged(text); });
    ConnectWidget(QOverload<int>::of(&QComboBox::currentIndexChanged), [this](int index) {
        if (m_owner)
            m_owner->CurrentIndexChanged(index);
    });
    ComboBoxQt *w = widget();
    auto *delegate = new ItemDelegate(w);
    m_delegate = delegate;
    w->setItemDelegate(delegate);
}

void ComboBox::impl::detachOwner()
{
    DisconnectAll();
    m_owner = nullptr;
    if (ComboBoxQt *w = widget())
        w->DetachControl();
}

// Putting the filtered text back changes it once more, which runs this handler again before the
// first run emits.
void ComboBox::impl::onEditTextChanged(const QString &text)
{
    std::wstring filtered = text.toStdWString();
    m_numberFilter.ModifyString(filtered, false);
    // The filtered text is written back before any signal, so the widget never keeps characters
    // the filter rejected.
    widget()->setCurrentText(QString::fromStdWString(filtered));
    if (!m_owner)
        return;
    // Only text typed by the user counts as edited. Text set through SetCurrentText still raises
    // the other two signals.
    if (!m_settingText)
        m_owner->EditTextEdited(filtered);
    m_owner->EditTextChanged(filtered);
    m_owner->EditTextReplaced(m_previousText, filtered);
    m_previousText = filtered;
}

QStandardItemModel *ComboBox::impl::model() const
{
    // Null if the widget's model is not a QStandardItemModel; every per-item helper then returns
    // its empty value.
    return widget() ? qobject_cast<QStandardItemModel *>(widget()->model()) : nullptr;
}

QStandardItem *ComboBox::impl::item(int index) const
{
    QStandardItemModel *items = model();
    if (!items)
        return nullptr;
    // Uses the widget's model column and root, so a row index addresses the same item the box
    // shows.
    return items->itemFromIndex(items->index(index, widget()->modelColumn(), widget()->rootModelIndex()));
}

int ComboBox::impl::itemKey(int index) const
{
    const QStandardItem *entry = item(index);
    // 0 for a missing item and for one without integer data, since QVariant::toInt gives 0 then.
    return entry ? entry->data(Qt::UserRole).toInt() : 0;
}

int ComboBox::impl::InsertString(int index, const std::wstring &text, const any &data)
{
    if (!widget())
        return -1;
    // Out-of-range indexes are clamped: -3 inserts at 0, and 12 in a 5-item box appends at 5.
    const int position = std::clamp(index, 0, widget()->count());
    const QString caption = QString::fromStdWString(text);
    if (data.empty())
        widget()->insertItem(position, QIcon(), caption);
    else
        widget()->insertItem(position, QIcon(), caption, m_itemData.AddData(data, 0));
    return position;
}

int ComboBox::impl::InsertSeparator(int index, const std::wstring &text, const any &data)
{
    if (!widget())
        return -1;
    if (text.empty()) {
        widget()->insertSeparator(index);
        return index;
    }
    QStandardItem *header = item(InsertString(index, text, data));
    if (!header)
        return index;
    header->setData(QStringLiteral("header"), Qt::AccessibleDescriptionRole);
    // Without the selectable, enabled and editable flags, the header is shown but the user cannot
    // pick it.
    header->setFlags(header->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable));
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    header->setData(font, Qt::FontRole);
    return index;
}

QSize ComboBox::impl::pictureTarget() const
{
    // A picture may take the box width minus the room for the drop-down button, at the current
    // icon height.
    return QSize(widget()->width() - pictureMargin, widget()->iconSize().height());
}

void ComboBox::impl::AddPicture(int index, const std::wstring &path, ScalePicture mode, Size size)
{
    if (!widget())
        return;
    const QString file = QString::fromStdWString(path);
    QPixmap pixmap;
    // Only a complete suffix equal to ICO, in any case, takes the icon route; anything else is
    // loaded as a plain image.
    if (QFileInfo(file).completeSuffix().toUpper() == QLatin1String("ICO"))
        pixmap = TarnLibUtils::SelectIcon(QIcon(file), size.height);
    else
        pixmap.load(file);
    SetItemIcon(index, pixmap, mode, pictureTarget());
}

void ComboBox::impl::AddPicture(int index, const unsigned char *data, int length, ImageTypes type,
                                ScalePicture mode, Size size)
{
    if (!widget())
        return;
    if (!data) {
        // A null buffer clears the item's picture. Data with a non-positive length is ignored.
        widget()->setItemIcon(index, QIcon());
        return;
    }
    if (length <= 0)
        return;
    const QByteArray bytes(reinterpret_cast<const char *>(data), length);
    QPixmap pixmap;
    if (type == ImageTypeIco) {
        // Through a file, Qt keeps every image size of ICO data.
        QTemporaryFile file;
        // flush makes the bytes readable by name before QIcon opens the file. Any open, write or
        // flush failure leaves the item unchanged.
        if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
            return;
        // Without a requested height, the box's smaller side is the size passed to SelectIcon.
        const int extent = size.height > 0 ? size.height : std::min(widget()->height(), widget()->width());
        // The pixmap is produced while the temporary file still exists; the file goes when it
        // leaves scope.
        pixmap = TarnLibUtils::SelectIcon(QIcon(file.fileName()), extent);
    } else {
        pixmap.loadFromData(bytes, TarnLibUtils::ImageTypeToStr(type).c_str());
    }
    SetItemIcon(index, pixmap, mode, pictureTarget());
}

// The first picture fixes the scale mode and the icon size of the whole box.
void ComboBox::impl::SetItemIcon(int index, const QPixmap &pixmap, ScalePicture mode, const QSize &size)
{
    if (!widget() || pixmap.isNull())
        return;
    // 0 means no mode chosen yet, so later modes passed in are ignored.
    if (m_scaleMode == 0)
        m_scaleMode = mode;
    const QPixmap scaled = TarnLibUtils::ScaleBitmap(pixmap, m_scaleMode, size);
    if (scaled.isNull())
        return;
    // The first scaled picture fixes the icon size, and every later icon is shown at that size.
    if (m_iconSize.width == 0 || m_iconSize.height == 0)
        m_iconSize = Size(scaled.size());
    widget()->setIconSize(m_iconSize.ToQSize());
    widget()->setItemIcon(index, QIcon(scaled));
}

std::wstring ComboBox::impl::GetItemText(int index) const
{
    if (!widget() || index < 0 || index >= widget()->count())
        return std::wstring();
    return widget()->itemText(index).toStdWString();
}

std::wstring ComboBox::impl::CurrentText() const
{
    return widget() ? widget()->currentText().toStdWString() : std::wstring();
}

void ComboBox::impl::SetCurrentText(const std::wstring &text)
{
    if (!widget())
        return;
    // On an editable box, setCurrentText raises editTextChanged during the call, so
    // onEditTextChanged sees m_settingText set and skips EditTextEdited.
    m_settingText = true;
    SetInternalChange(true);
    widget()->setCurrentText(QString::fromStdWString(text));
    m_settingText = false;
    SetInternalChange(false);
}

void ComboBox::impl::Clear()
{
    if (!widget())
        return;
    // Emptying the holder along with the items leaves no data keyed to rows that no longer exist.
    m_itemData.entries_.clear();
    widget()->clear();
}

any ComboBox::impl::GetItemData(int index) const
{
    if (!item(index))
        return any();
    return m_itemData.GetData(itemKey(index), 0);
}

bool ComboBox::impl::SetItemData(int index, const any &data)
{
    if (!widget() || index < 0 || index >= widget()->count())
        return false;
    // The old entry is erased first, so replacing data leaves no orphaned key in the holder.
    RemoveItemData(index);
    widget()->setItemData(index, m_itemData.AddData(data, 0), Qt::UserRole);
    return true;
}

bool ComboBox::impl::RemoveItemData(int index)
{
    if (!item(index))
        return false;
    const int key = itemKey(index);
    // -1 leaves the item pointing at no stored key.
    widget()->setItemData(index, -1, Qt::UserRole);
    return m_itemData.entries_.erase(key) > 0;
}

FontData ComboBox::impl::GetItemFont(int index) const
{
    FontData result;
    result.symbolFont = -1;
    const QStandardItem *entry = item(index);
    if (!entry)
        return result;
    const QVariant data = entry->data(Qt::FontRole);
    // An item with no font of its own reports symbolFont -1 and otherwise the FontData defaults.
    if (data.userType() != QMetaType::QFont)
        return result;
    const QFont font = data.value<QFont>();
    result.faceName = font.family().toStdWString();
    if (font.pointSizeF() > 0)
        result.pointSize = font.pointSizeF();
    if (font.style() != QFont::StyleNormal)
        result.italic = 1;
    if (font.weight() > 57)
        result.bold = 1;
    if (font.underline())
        result.underline = 1;
    return result;
}

void ComboBox::impl::SetItemFont(int index, const FontData &font)
{
    if (!widget() || index < 0 || index >= widget()->count() || givesNothing(font))
        return;
    // Fields not given fall back to the item's present font. For example, bold -1 and italic 1 on
    // a bold item gives bold italic.
    const FontData present = GetItemFont(index);
    QFont entryFont;
    entryFont.setWeight(flagOn(font.bold, present.bold) ? QFont::Bold : QFont::Normal);
    entryFont.setItalic(flagOn(font.italic, present.italic));
    entryFont.setUnderline(flagOn(font.underline, present.underline));
    const double pointSize = font.pointSize > 0 ? font.pointSize : present.pointSize;
    if (pointSize > 0)
        entryFont.setPointSizeF(pointSize);
    const std::wstring &face = font.faceName.empty() ? present.faceName : font.faceName;
    if (!face.empty())
        entryFont.setFamily(QString::fromStdWString(face));
    widget()->setItemData(index, entryFont, Qt::FontRole);
}

void ComboBox::impl::SetFont(const FontData &font)
{
    if (!widget())
        return;
    // A fresh QFont is used, so fields left at -1, 0 or empty take Qt's default, not the box's
    // current font.
    QFont widgetFont;
    if (font.bold >= 0)
        widgetFont.setWeight(font.bold != 0 ? QFont::Bold : QFont::Normal);
    if (font.italic >= 0)
        widgetFont.setItalic(font.italic != 0);
    if (font.underline >= 0)
        widgetFont.setUnderline(font.underline != 0);
    if (font.pointSize > 0)
        widgetFont.setPointSizeF(font.pointSize);
    if (!font.faceName.empty())
        widgetFont.setFamily(QString::fromStdWString(font.faceName));
    widget()->setFont(widgetFont);
}

// A box that changes its editability offers no completion until SetAutoComplete(true).
void ComboBox::impl::SetEditable(bool editable)
{
    ComboBoxQt *w = widget();
    if (!w)
        return;
    if (editable) {
        w->setEditable(true);
        m_previousText = CurrentText();
    } else {
        // The balloon hangs on the line edit, which setEditable(false) deletes, so it is hidden
        // first.
        if (m_balloon)
            m_balloon->Show(false, -1, -1);
        w->SetEditListLook(false);
        w->repaint();
        w->setEditable(false);
    }
    if (w->lineEdit())
        w->setCompleter(nullptr);
}

int ComboBox::impl::FindString(const std::wstring &text, int start) const
{
    if (!widget())
        return -1;
    const QAbstractItemModel *items = widget()->model();
    // The search starts after start, so -1 searches from row 0. From the last row the index is
    // invalid and nothing is found.
    const QModelIndex from = items->index(start + 1, widget()->modelColumn(), widget()->rootModelIndex());
    if (!from.isValid())
        return -1;
    // The prefix match is case-insensitive and wraps around to rows before start; only the first
    // hit is kept.
    const QModelIndexList hits = items->match(from, Qt::DisplayRole, QString::fromStdWString(text), 1,
                                              Qt::MatchStartsWith | Qt::MatchWrap);
    return hits.isEmpty() ? -1 : hits.first().row();
}

void ComboBox::impl::SetAutoComplete(bool on)
{
    ComboBoxQt *w = widget();
    if (!w || !w->lineEdit())
        return;
    if (!on) {
        w->setCompleter(nullptr);
        return;
    }
    // Owned by the widget, since the line edit does not take ownership of its completer.
    auto *completer = new QCompleter(w->model(), w);
    // The completer is built on the box's own model, so completions follow the items as they
    // change. Each call adds a new completer.
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    w->setCompleter(completer);
}

void ComboBox::impl::appendStyleSheet(const QString &rules)
{
    // Rules are appended, so earlier colours stay in the sheet and a later rule for the same
    // property wins.
    if (widget())
        widget()->setStyleSheet(widget()->styleSheet() + rules);
}

void ComboBox::impl::SetTextColor(unsigned int color)
{
    const QString name = colourName(color);
    appendStyleSheet(QStringLiteral("QComboBox QAbstractItemView { color: ") + name
                     + QStringLiteral("; } QComboBox { color: ") + name + QStringLiteral("; }"));
}

void ComboBox::impl::SetSelectedItemTextColor(unsigned int color)
{
    appendStyleSheet(QStringLiteral("QComboBox QAbstractItemView { selection-color: ") + colourName(color)
                     + QStringLiteral("; }"));
}

bool ComboBox::impl::ShowBalloonTip(const std::wstring &title, const std::wstring &text, BalloonTipIconType icon)
{
    // The balloon anchors on the line edit, so a box that is not editable shows none and returns
    // false.
    if (!widget() || !widget()->isEditable() || !widget()->lineEdit())
        return false;
    if (!m_balloon)
        m_balloon = std::make_shared<PromptsPopup>();
    m_balloon->Create(widget()->lineEdit(), text, 0, balloonTipShowTime, true);
    m_balloon->SetTitle(title);
    m_balloon->SetTitleIcon(icon);
    m_balloon->Show(true, -1, -1);
    return true;
}

bool ComboBox::impl::HideBalloonTip()
{
    if (!widget() || !widget()->isEditable() || !m_balloon)
        return false;
    m_balloon->Show(false, -1, -1);
    return true;
}

void ComboBox::impl::DisableItem(int index, bool disable)
{
    QStandardItem *entry = item(index);
    if (!entry)
        return;
    entry->setEnabled(!disable);
    // Disabling the current item deselects it, leaving the box with no current index.
    if (disable && index == widget()->currentIndex())
        widget()->setCurrentIndex(-1);
}

bool ComboBox::impl::IsItemDisabled(int index) const
{
    const QStandardItem *entry = item(index);
    return entry && !(entry->flags() & Qt::ItemIsEnabled);
}

} // namespace TarnLib
