// The item mode's header, pictures, fonts, colours, style flags, word wrap, tooltips, label
// editing and drag and drop.
#include "treeviewimpl.h"

#include "edit.h"
#include "imagehashlist.h"
#include "tarnlibutils.h"
#include "treemodel.h"
#include "treeviewitemdelegate.h"
#include "treeviewqt.h"
#include "treeviewstyle.h"

#include <algorithm>

#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTextDocument>

namespace TarnLib {

namespace {

// Takes the low 24 bits as red, green and blue, with alpha ignored, and returns a #rrggbb name for
// the style sheet rules; for example, 0xFF0000 gives "#ff0000".
QString colorName(int rgb)
{
    return QColor(QRgb(rgb)).name();
}

// Reads a QFont back into FontData. A weight above 57 counts as bold, so 50 reads false and 75
// reads true, which matches the weights that SetItemBold and FontFrom write. symbolFont is always
// set to -1.
FontData fontDataOf(const QFont &font)
{
    FontData data;
    data.faceName = font.family().toStdWString();
    data.pointSize = font.pointSizeF();
    data.bold = font.weight() > 57;
    data.italic = font.style() != QFont::StyleNormal;
    data.underline = font.underline();
    data.symbolFont = -1;
    return data;
}

} // namespace

// The check reads data[0], so a non-null data must hold at least one byte; length is not looked at
// here.
bool TreeView::impl::AcceptedPicture(const unsigned char *data, ImageTypes type)
{
    return data && type != ImageTypeNone && (data[0] != 0 || type == ImageTypeIco);
}

// Sets one label for the single column and records that it was set, so that SetHeaderVisible does
// not overwrite it.
void TreeView::impl::SetHeaderLabel(const std::wstring &text)
{
    if (!ItemModel())
        return;
    model_->setHorizontalHeaderLabels(QStringList(QString::fromStdWString(text)));
    header_label_set_ = true;
}

// If no label was set before, an empty label replaces the model's default section text before the
// header is shown.
void TreeView::impl::SetHeaderVisible(bool show)
{
    if (!ItemModel())
        return;
    if (!header_label_set_)
        model_->setHorizontalHeaderLabels(QStringList(QString()));
    widget()->setHeaderHidden(!show);
}

bool TreeView::impl::IsHeaderVisible()
{
    return widget() && !widget()->isHeaderHidden();
}

// Creates the shared picture list on first use and keeps it for all later calls.
ImageHashList &TreeView::impl::Images()
{
    if (!image_list_)
        image_list_ = new ImageHashList();
    // In the virtual mode the model supplies the nodes' pictures from the same list.
    if (virtual_mode_ && tree_model_)
        tree_model_->SetImageList(image_list_);
    return *image_list_;
}

// The extension is the text after the last dot, upper-cased, so "photo.png" gives "PNG". It is
// empty only when the path ends in a dot. The bytes are read before the extension is checked.
bool TreeView::impl::ReadPictureFile(const std::wstring &path, QByteArray &bytes, ImageTypes &type)
{
    const QString name = QString::fromStdWString(path);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString extension = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toUpper();
    bytes = file.readAll();
    if (extension.isEmpty())
        return false;
    type = TarnLibUtils::WstrToImageType(extension.toStdWString());
    return true;
}

// Stores the bytes in the shared list and, on success, sets the view's icon size to size by size
// for every item. A negative index from the list is returned as -1.
int TreeView::impl::AddImage(const unsigned char *data, int length, ImageTypes type, int size,
                             const std::wstring &path)
{
    const int index = Images().EmplaceImage(data, length, type, path);
    if (index < 0)
        return -1;
    widget()->setIconSize(QSize(size, size));
    return index;
}

// Keeps the path with the picture so that GetItemPicturePath can return it later.
int TreeView::impl::AddImageFile(const std::wstring &path, int size)
{
    QByteArray bytes;
    ImageTypes type = ImageTypeNone;
    if (!ReadPictureFile(path, bytes, type))
        return -1;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    return AddImage(data, bytes.size(), type, size, path);
}

// A null item only adds the picture and returns its index for later SetPicture calls. A non-null
// item must be live.
int TreeView::impl::AddPicture(QStandardItem *item, const std::wstring &path, int size)
{
    if (!ItemModel() || (item && !IsLiveItem(item)))
        return -1;
    const int index = AddImageFile(path, size);
    if (index >= 0 && item)
        SetPicture(item, index);
    return index;
}

// Stores the picture with an empty path. Null data, no type or a refused first byte gives -1
// before anything is stored.
int TreeView::impl::AddPicture(QStandardItem *item, const unsigned char *data, int length, ImageTypes type,
                               int size)
{
    if (!ItemModel() || (item && !IsLiveItem(item)) || !AcceptedPicture(data, type))
        return -1;
    const int index = AddImage(data, length, type, size, std::wstring());
    if (index >= 0 && item)
        SetPicture(item, index);
    return index;
}

// Records the link from item to index for GetItemPicturePath and sets the decoration. With word
// wrap on, the row height is measured again, because an icon narrows the text width.
bool TreeView::impl::SetPicture(QStandardItem *item, int index)
{
    if (!IsLiveItem(item) || index < 0 || !image_list_)
        return false;
    image_list_->SetItemImage(item, index);
    item->setData(image_list_->GetImage(index), Qt::DecorationRole);
    if (widget()->wordWrap())
        SetWrappedTextSizeHint(item, false);
    return true;
}

std::wstring TreeView::impl::GetItemPicturePath(QStandardItem *item)
{
    if (!IsLiveItem(item) || !image_list_)
        return std::wstring();
    // The list remembers items by address; one without a picture may reuse a removed item's.
    if (!item->data(Qt::DecorationRole).isValid())
        return std::wstring();
    const int index = image_list_->GetItemImage(item);
    return index < 0 ? std::wstring() : image_list_->GetImagePath(index);
}

// The flag is kept next to the widget's own state. SetWrappedTextSizeHint and EnableWordWrapText
// read the widget's state instead.
void TreeView::impl::SetUpdatesEnabled(bool enable)
{
    if (!widget())
        return;
    widget()->setUpdatesEnabled(enable);
    updates_enabled_ = enable;
}

// Keeps the item's own font if it has one and changes only its weight. An item without a font
// starts from a default QFont, not from the widget's font.
void TreeView::impl::SetItemBold(QStandardItem *item, bool bold)
{
    if (!IsLiveItem(item))
        return;
    const QVariant current = item->data(Qt::FontRole);
    QFont font = current.isValid() ? qvariant_cast<QFont>(current) : QFont();
    font.setWeight(bold ? 75 : 50);
    item->setData(font, Qt::FontRole);
}

// An item with no font of its own reads as not bold, even when the widget font is bold.
bool TreeView::impl::IsItemBold(QStandardItem *item)
{
    if (!IsLiveItem(item))
        return false;
    const QVariant current = item->data(Qt::FontRole);
    return current.isValid() && qvariant_cast<QFont>(current).weight() > 57;
}

// Merges a requested font over the current one. A negative bold, italic or underline, a size of
// zero or less, and an empty face name each keep the current value. For example, bold -1 with
// current bold 1 gives weight 75. Size 0 with a current size of 10 gives 10pt, and if both are 0
// the default size stays.
QFont TreeView::impl::FontFrom(const FontData &font, const FontData &current) const
{
    QFont result;
    result.setWeight((font.bold < 0 ? current.bold : font.bold) != 0 ? 75 : 50);
    result.setItalic((font.italic < 0 ? current.italic : font.italic) != 0);
    result.setUnderline((font.underline < 0 ? current.underline : font.underline) != 0);
    const double size = font.pointSize > 0 ? font.pointSize : current.pointSize;
    if (size > 0)
        result.setPointSizeF(size);
    result.setFamily(QString::fromStdWString(font.faceName.empty() ? current.faceName : font.faceName));
    return result;
}

// Applies the merged font to the widget. With applyToItems, every item that got its own font is
// set too, since those items would otherwise keep their old font. The loop runs over a copy, so
// changes SetItemFont makes to the list cannot disturb it.
void TreeView::impl::SetFont(const FontData &font, bool applyToItems)
{
    if (!ItemModel())
        return;
    widget()->setFont(FontFrom(font, GetFont()));
    if (applyToItems) {
        const std::vector<QStandardItem *> items = own_font_items_;
        for (QStandardItem *item : items)
            SetItemFont(item, font);
    }
    if (widget()->wordWrap())
        UpdateWrappedTextSizeHint(false);
}

// A dead item yields an empty FontData with symbolFont -1. A live item without its own font
// reports the widget's font.
FontData TreeView::impl::GetItemFont(QStandardItem *item)
{
    if (!IsLiveItem(item)) {
        FontData none;
        none.symbolFont = -1;
        return none;
    }
    const QVariant font = item->data(Qt::FontRole);
    return font.isValid() ? fontDataOf(qvariant_cast<QFont>(font)) : GetFont();
}

// The item's current font is the base, so the unset fields of font keep the item's values. The
// item is then listed, at most once, for the applyToItems pass of SetFont.
void TreeView::impl::SetItemFont(QStandardItem *item, const FontData &font)
{
    if (!IsLiveItem(item))
        return;
    item->setData(FontFrom(font, GetItemFont(item)), Qt::FontRole);
    if (widget()->wordWrap())
        SetWrappedTextSizeHint(item, false);
    if (std::find(own_font_items_.begin(), own_font_items_.end(), item) == own_font_items_.end())
        own_font_items_.push_back(item);
}

// Rules pile up: each call adds to the end of the sheet, so a later rule for the same property
// wins while the earlier ones stay in the text.
void TreeView::impl::AppendStyleSheet(const QString &rule)
{
    widget()->setStyleSheet(widget()->styleSheet() + rule);
}

// QColor::fromRgba reads the top byte as alpha, but name() drops it, so only the colour reaches
// the rule.
void TreeView::impl::SetBackgroundColor(RGBColor color)
{
    if (ItemModel())
        AppendStyleSheet(QStringLiteral("QTreeView{background-color:%1;}").arg(QColor::fromRgba(color).name()));
}

// Stores the colour for GetTextColor and sets the view's default text colour through the style
// sheet. With applyToItems, each item that got its own colour is set to it as well, looping over a
// copy of that list.
void TreeView::impl::SetTextColor(int color, bool applyToItems)
{
    if (!ItemModel())
        return;
    text_color_ = color;
    AppendStyleSheet(QStringLiteral("QTreeView{color:%1;}").arg(colorName(color)));
    if (!applyToItems)
        return;
    const std::vector<QStandardItem *> items = own_color_items_;
    for (QStandardItem *item : items)
        SetItemTextColor(item, color);
}

// Returns the colour set before, if any. Otherwise it returns the palette's text colour as
// 0xRRGGBB with alpha masked off, and -1 when there is no item model.
int TreeView::impl::GetTextColor()
{
    if (!ItemModel())
        return -1;
    if (text_color_ >= 0)
        return text_color_;
    const QColor color = widget()->palette().color(QPalette::Current, QPalette::Text);
    return color.isValid() ? int(color.rgb() & 0xFFFFFF) : -1;
}

// The style sheet is cleared around the setData call and then put back. The item is then listed
// once for the applyToItems pass of SetTextColor.
void TreeView::impl::SetItemTextColor(QStandardItem *item, int color)
{
    if (!IsLiveItem(item))
        return;
    const QString sheet = widget()->styleSheet();
    widget()->setStyleSheet(QString());
    item->setData(QColor(QRgb(color)), Qt::ForegroundRole);
    widget()->setStyleSheet(sheet);
    if (std::find(own_color_items_.begin(), own_color_items_.end(), item) == own_color_items_.end())
        own_color_items_.push_back(item);
}

// An item without its own foreground colour falls back to the control's text colour.
int TreeView::impl::GetItemTextColor(QStandardItem *item)
{
    if (!IsLiveItem(item))
        return -1;
    const QColor color = qvariant_cast<QColor>(item->data(Qt::ForegroundRole));
    return color.isValid() ? int(color.rgb() & 0xFFFFFF) : GetTextColor();
}

// A negative background makes the selection background transparent and colours only the selected
// text.
void TreeView::impl::SetSelectionColors(int textColor, int backgroundColor)
{
    if (!ItemModel())
        return;
    if (backgroundColor < 0) {
        AppendStyleSheet(QStringLiteral("QTreeView{selection-background-color: transparent; selection-color:%1;}")
                             .arg(colorName(textColor)));
        return;
    }
    AppendStyleSheet(QStringLiteral("QTreeView{selection-background-color: %1; selection-color:%2;}")
                         .arg(colorName(backgroundColor), colorName(textColor)));
}

// Heights of zero or less are ignored. The value is cached for GetItemHeight and applied as an
// item height rule in the style sheet.
void TreeView::impl::SetItemHeight(int height)
{
    if (!ItemModel() || height <= 0)
        return;
    item_height_ = height;
    AppendStyleSheet(QStringLiteral("QTreeView::item { height: ") + QString::number(height)
                     + QStringLiteral("px }"));
}

// Until a height is set, the size hint of the first row is measured and cached.
int TreeView::impl::GetItemHeight()
{
    if (!ItemModel())
        return -1;
    if (item_height_ < 0)
        item_height_ = widget()->sizeHintForRow(0);
    return item_height_;
}

// Changes one flag of the proxy style and sets the style on the widget again so the change shows.
// It does nothing once the style object is gone.
void TreeView::impl::SetProxyFlag(int flag, bool set)
{
    if (!custom_style_)
        return;
    if (set)
        custom_style_->flags_ |= flag;
    else
        custom_style_->flags_ &= ~flag;
    widget()->setStyle(custom_style_);
}

void TreeView::impl::ApplyStyleFlag(int flag, bool add)
{
    switch (flag) {
    // Removing check boxes clears checkability through SetCheckableItems with a null start, then
    // resets the mode without calling SetCheckMode.
    case StyleCheckBoxes:
        if (add) {
            SetCheckMode(UserCheck);
        } else {
            SetCheckableItems(false, nullptr);
            check_mode_ = NoCheck;
        }
        break;
    // Buttons map to the inverse of the proxy style's NoIndicators flag. Adding them applies the
    // current check mode again.
    case StyleButtons:
        SetProxyFlag(CustomStyle::NoIndicators, !add);
        if (add)
            SetCheckMode(check_mode_);
        has_buttons_ = add;
        break;
    // Adding replaces the sheet with style_sheet_, which discards every rule the colour and height
    // setters appended since. Removing appends a rule that makes the background of inactive items
    // transparent.
    case StyleShowSelectionAlways:
        SetProxyFlag(CustomStyle::KeepInactiveSelection, add);
        if (add)
            widget()->setStyleSheet(style_sheet_);
        else
            AppendStyleSheet(QStringLiteral("QTreeView::item:!active { background-color: transparent; }"));
        break;
    case StyleFullRowSelect:
        widget()->setSelectionBehavior(add ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
        break;
    case StylePlusMinusButtons:
        SetProxyFlag(CustomStyle::PlusMinus, add);
        break;
    case StyleLines:
        SetProxyFlag(CustomStyle::BranchLines, add);
        break;
    default:
        break;
    }
}

// Every flag in add is applied before any flag in remove, each in the fixed order of the table, so
// a flag named in both ends up removed. A mask of zero or less is skipped entirely.
void TreeView::impl::SetStyle(int remove, int add)
{
    if (!ItemModel())
        return;
    static const int order[] = {StyleCheckBoxes, StyleButtons, StyleShowSelectionAlways,
                                StyleFullRowSelect, StylePlusMinusButtons, StyleLines};
    for (int flag : order) {
        if (add > 0 && (add & flag))
            ApplyStyleFlag(flag, true);
    }
    for (int flag : order) {
        if (remove > 0 && (remove & flag))
            ApplyStyleFlag(flag, false);
    }
    widget()->viewport()->repaint();
}

// The width is the first column's width minus the scroll offset and the item's left edge, less the
// icon width plus 4, and 20 more in the user check mode. For example, a column of 300, scroll 0,
// left 40 and a 16-pixel icon give 300-0-40-16-4 = 240. The text is laid out at that width in the
// item's or the widget's font with an unbounded page height, and 6 is taken off the height.
// Nothing happens while updates are off.
void TreeView::impl::SetWrappedTextSizeHint(QStandardItem *item, bool remove)
{
    if (!IsLiveItem(item) || !widget()->updatesEnabled())
        return;
    const QRect visual = widget()->visualRect(item->index());
    int width = widget()->columnWidth(0) - widget()->horizontalScrollBar()->value() - visual.left();
    const QIcon icon = qvariant_cast<QIcon>(item->data(Qt::DecorationRole));
    if (!icon.isNull())
        width -= widget()->iconSize().width() + 4;
    if (check_mode_ == UserCheck)
        width -= 20;

    QTextDocument document;
    const QVariant font = item->data(Qt::FontRole);
    document.setDefaultFont(font.isValid() ? qvariant_cast<QFont>(font) : widget()->font());
    document.setUseDesignMetrics(true);
    document.setPlainText(item->text());
    document.setPageSize(QSizeF(width, 2147483647));
    const int height = static_cast<int>(document.size().height() - 6);

    // Eliding is turned off so that wrapped lines show in full. With remove set, the size hint
    // goes back to the model default.
    widget()->setTextElideMode(Qt::ElideNone);
    item->setData(remove ? QVariant() : QVariant(QSize(1, height)), Qt::SizeHintRole);
    widget()->viewport()->update(visual);
}

// Turning wrap on first stretches column 0 to the widget width less 2, so the heights are measured
// against that width. Turning it off clears the hints and skips the column refit while updates are
// off. Otherwise the section is shrunk to 0 and then fitted to its contents.
void TreeView::impl::EnableWordWrapText(bool enable)
{
    if (!ItemModel())
        return;
    widget()->setWordWrap(enable);
    if (enable) {
        widget()->setColumnWidth(0, widget()->width() - 2);
        UpdateWrappedTextSizeHint(false);
    } else {
        UpdateWrappedTextSizeHint(true);
        if (!widget()->updatesEnabled())
            return;
    }
    widget()->header()->resizeSection(0, 0);
    widget()->resizeColumnToContents(0);
}

bool TreeView::impl::IsEnabledWordWrapText()
{
    return ItemModel() && widget()->wordWrap();
}

// Both the wrapped text that is shown and its source are stored. An empty text only removes the
// tooltip.
void TreeView::impl::SetItemTooltip(QStandardItem *item, const std::wstring &text)
{
    if (!IsLiveItem(item))
        return;
    tooltips_.erase(item);
    tooltip_sources_.erase(item);
    if (text.empty())
        return;
    tooltips_[item] = WrapText(text, tooltip_max_width_).toStdWString();
    tooltip_sources_[item] = text;
}

std::wstring TreeView::impl::GetItemToolTip(QStandardItem *item)
{
    if (!IsLiveItem(item))
        return std::wstring();
    const auto found = tooltips_.find(item);
    return found == tooltips_.end() ? std::wstring() : found->second;
}

// Only widths strictly between 50 and 32767 are taken. Each stored tooltip whose item is still in
// a model is wrapped again from its source at the new width.
void TreeView::impl::SetItemToolTipMaxWidth(int width)
{
    if (!ItemModel() || width <= 50 || width >= 32767)
        return;
    tooltip_max_width_ = width;
    for (auto &[item, wrapped] : tooltips_) {
        const auto source = tooltip_sources_.find(item);
        if (item->model() && source != tooltip_sources_.end())
            wrapped = WrapText(source->second, width).toStdWString();
    }
}

// Turning editing on allows it by double-click only; turning it off removes every edit trigger.
void TreeView::impl::EnableEditItems(bool enable)
{
    if (ItemModel())
        widget()->setEditTriggers(enable ? QAbstractItemView::DoubleClicked : QAbstractItemView::NoEditTriggers);
}

bool TreeView::impl::IsEnabledEditItems()
{
    return ItemModel() && widget()->editTriggers() != QAbstractItemView::NoEditTriggers;
}

void TreeView::impl::DisableEditLabel(QStandardItem *item, bool disable)
{
    if (IsLiveItem(item))
        item->setEditable(!disable);
}

bool TreeView::impl::IsDisabledEditLabel(QStandardItem *item)
{
    return widget() && IsRealTreeItem(item) && item->model() && !item->isEditable();
}

// Opens the view's editor on the item and selects all of its text. It returns null when the item
// is not editable, when the delegate is not a TreeViewItemDelegate, or when no editor was created.
// edited_item_ marks the item for EndEditLabel.
Edit *TreeView::impl::EditLabel(QStandardItem *item)
{
    if (!IsLiveItem(item) || !item->isEditable())
        return nullptr;
    auto *delegate = qobject_cast<TreeViewItemDelegate *>(widget()->itemDelegate());
    if (!delegate)
        return nullptr;
    edited_item_ = item;
    widget()->edit(item->index());
    Edit *editor = delegate->Editor();
    if (editor)
        editor->SetSelectAll();
    return editor;
}

// With keep, the editor's text is written to the item before the editor closes; without it, the
// text of the item does not change. NoHint asks the view for no further step after closing.
// edited_item_ is cleared in every case.
void TreeView::impl::EndEditLabel(bool keep)
{
    if (!ItemModel())
        return;
    Edit *editor = item_delegate_ ? item_delegate_->Editor() : nullptr;
    QWidget *field = editor ? editor->GetWndPtr() : nullptr;
    if (edited_item_ && field) {
        if (keep)
            SetItemText(edited_item_, editor->GetText());
        emit item_delegate_->closeEditor(field, QAbstractItemDelegate::NoHint);
    }
    edited_item_ = nullptr;
}

// Row moves are refused while any check mode is on, and the flag is forced off. When on, they are
// internal moves that insert rather than overwrite. Drops stay accepted while either outside drops
// or row moves are enabled.
bool TreeView::impl::EnableRowsDragAndDrop(bool enable)
{
    if (!ItemModel())
        return false;
    if (check_mode_ != NoCheck) {
        rows_drag_and_drop_ = false;
        return false;
    }
    widget()->setDragEnabled(enable);
    widget()->setDropIndicatorShown(enable);
    if (enable) {
        widget()->setDragDropMode(QAbstractItemView::InternalMove);
        widget()->setDragDropOverwriteMode(false);
        widget()->setDefaultDropAction(Qt::MoveAction);
    }
    rows_drag_and_drop_ = enable;
    widget()->setAcceptDrops(accept_drop_ || rows_drag_and_drop_);
    return true;
}

// Hands the callback to the widget; nothing is stored here, and without a widget it is dropped.
void TreeView::impl::SetDragAndDropCanMove(const TreeView::CanMoveFunction &canMove)
{
    if (widget())
        widget()->SetDragAndDropCanMove(canMove);
}

} // namespace TarnLib
