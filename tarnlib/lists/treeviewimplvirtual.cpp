// The virtual mode: the switch between the modes and the operations on VirtTreeItem nodes.
#include "treeviewimpl.h"

#include "imagehashlist.h"
#include "treemodel.h"
#include "treeviewitemdelegate.h"
#include "treeviewqt.h"
#include "virttreeitem.h"
#include "virtualtreedelegate.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include <algorithm>
#include <vector>

namespace TarnLib {

void TreeView::impl::SetVirtualMode(bool enable)
{
    if (!widget() || enable == virtual_mode_)
        return;
    // Virtual node pointers, connections and the image list are dropped in both directions, so
    // pictures never survive a mode switch.
    current_virtual_item_ = nullptr;
    tooltip_virtual_item_ = nullptr;
    DisconnectAll();
    widget()->reset();
    if (tree_model_)
        tree_model_->SetImageList(nullptr);
    delete image_list_;
    image_list_ = nullptr;
    if (enable)
        EnterVirtualMode();
    else
        LeaveVirtualMode();
    // The flag changes last, so the Enter and Leave steps, including RemoveAllItems, run while
    // virtual_mode_ still holds the old mode.
    virtual_mode_ = enable;
}

void TreeView::impl::EnterVirtualMode()
{
    if (!tree_model_)
        tree_model_ = new TreeModel(widget());
    // If the view already shows tree_model_, the call returns early and model_ is not deleted.
    if (widget()->model() == tree_model_)
        return;
    // Item bookkeeping is cleared while model_ still exists. The model is deleted only after the
    // view has been given tree_model_.
    RemoveAllItems(true);
    widget()->setModel(nullptr);
    widget()->setModel(tree_model_);
    if (!virtual_delegate_)
        virtual_delegate_ = new VirtualTreeDelegate(widget());
    widget()->setItemDelegate(virtual_delegate_);
    widget()->setUniformRowHeights(true);
    widget()->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    widget()->header()->setStretchLastSection(false);
    SetConnections();
    delete model_;
    model_ = nullptr;
}

void TreeView::impl::LeaveVirtualMode()
{
    if (!model_)
        model_ = new QStandardItemModel(widget());
    if (widget()->model() == model_)
        return;
    // The nodes are cleared and the stale current node is forgotten before the view detaches.
    // tree_model_ is deleted only after the view uses model_.
    if (tree_model_)
        tree_model_->clear();
    current_virtual_item_ = nullptr;
    widget()->setModel(nullptr);
    widget()->setModel(model_);
    if (!item_delegate_)
        item_delegate_ = new TreeViewItemDelegate(owner_, widget());
    widget()->setItemDelegate(item_delegate_);
    SetConnections();
    delete tree_model_;
    tree_model_ = nullptr;
}

VirtTreeItem *TreeView::impl::AddVirtualTreeItem(const std::wstring &text, VirtTreeItem *parent, const any &data)
{
    TreeModel *nodes = VirtualModel();
    // Empty text is refused. A null parent means the root, and empty data leaves the node's data
    // unset.
    if (!nodes || text.empty())
        return nullptr;
    if (!parent)
        parent = nodes->Root();
    auto *node = new VirtTreeItem(parent);
    if (!data.empty())
        node->SetData(data);
    node->SetText(text);
    parent->AppendChild(node);
    return node;
}

std::wstring TreeView::impl::GetItemText(VirtTreeItem *node)
{
    return VirtualModel() && node ? node->GetText() : std::wstring();
}

bool TreeView::impl::SetItemText(VirtTreeItem *node, const std::wstring &text)
{
    if (!VirtualModel() || !node)
        return false;
    node->SetText(text);
    return true;
}

bool TreeView::impl::SetItemTooltip(VirtTreeItem *node, const std::wstring &text)
{
    if (!VirtualModel() || !node)
        return false;
    node->SetTooltip(text);
    return true;
}

any TreeView::impl::GetItemData(VirtTreeItem *node)
{
    return VirtualModel() && node ? node->GetData() : any();
}

bool TreeView::impl::SetItemData(VirtTreeItem *node, const any &data)
{
    if (!VirtualModel() || !node || data.empty())
        return false;
    node->SetData(data);
    return true;
}

VirtTreeItem *TreeView::impl::RootItem()
{
    // This checks the view's model type directly instead of calling VirtualModel.
    auto *nodes = widget() ? qobject_cast<TreeModel *>(widget()->model()) : nullptr;
    return nodes ? nodes->Root() : nullptr;
}

VirtTreeItem *TreeView::impl::GetParentItem(VirtTreeItem *node)
{
    return VirtualModel() && node ? node->ParentItem() : nullptr;
}

VirtTreeItem *TreeView::impl::GetChildItem(VirtTreeItem *node, int index)
{
    return VirtualModel() && node ? node->Child(index) : nullptr;
}

int TreeView::impl::ChildCount(VirtTreeItem *node)
{
    return VirtualModel() && node ? node->ChildCount() : 0;
}

int TreeView::impl::GetLevel(VirtTreeItem *node)
{
    return VirtualModel() && node ? node->Level() : -1;
}

void TreeView::impl::UpdateVirtualView()
{
    if (TreeModel *nodes = VirtualModel())
        nodes->Update();
}

void TreeView::impl::RemoveAllVirtualItems()
{
    TreeModel *nodes = VirtualModel();
    if (!nodes)
        return;
    nodes->clear();
    current_virtual_item_ = nullptr;
    tooltip_virtual_item_ = nullptr;
}

int TreeView::impl::AddPicture(VirtTreeItem *node, const std::wstring &path, int size)
{
    if (!VirtualModel() || !node)
        return -1;
    const int index = AddImageFile(path, size);
    // A negative index means loading failed, and the node keeps its old icon.
    if (index >= 0)
        node->SetIcon(index);
    return index;
}

int TreeView::impl::AddPicture(VirtTreeItem *node, const unsigned char *data, int length, ImageTypes type,
                               int size)
{
    if (!VirtualModel() || !node || !AcceptedPicture(data, type))
        return -1;
    const int index = AddImage(data, length, type, size, std::wstring());
    if (index >= 0)
        node->SetIcon(index);
    return index;
}

bool TreeView::impl::SetPicture(VirtTreeItem *node, int index)
{
    // A negative index or a missing image list is refused. The index is not checked against the
    // number of images.
    if (!VirtualModel() || !node || index < 0 || !image_list_)
        return false;
    node->SetIcon(index);
    return true;
}

std::wstring TreeView::impl::GetItemPicturePath(VirtTreeItem *node)
{
    // A negative icon means the node has no picture, so an empty path is returned.
    if (!VirtualModel() || !node || !image_list_ || node->GetIcon() < 0)
        return std::wstring();
    return image_list_->GetImagePath(node->GetIcon());
}

// The node's own index, found along its path from the root.
QModelIndex TreeView::impl::VirtualIndex(VirtTreeItem *node) const
{
    if (!tree_model_ || !node || node == tree_model_->Root())
        return QModelIndex();
    // Rows are collected from the node upward and then walked from the root down. A node at row 2
    // under a parent at row 1 gives rows [2, 1], then index(1, 0) and index(2, 0, that index).
    std::vector<int> rows;
    for (VirtTreeItem *up = node; up && up != tree_model_->Root(); up = up->ParentItem())
        rows.push_back(up->Row());
    QModelIndex index;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        index = tree_model_->index(*row, 0, index);
    // If the index that was built does not lead back to the node, an invalid index is returned
    // instead.
    return tree_model_->ItemFromIndex(index) == node ? index : QModelIndex();
}

void TreeView::impl::SetCurrentVirtualItem(VirtTreeItem *node)
{
    TreeModel *nodes = VirtualModel();
    if (!nodes)
        return;
    // A null node clears the selection and the cached current node. The model is refreshed in both
    // cases.
    if (node) {
        widget()->setCurrentIndex(VirtualIndex(node));
    } else {
        widget()->clearSelection();
        current_virtual_item_ = nullptr;
    }
    nodes->Update();
}

void TreeView::impl::SetExpanded(VirtTreeItem *node, bool expand)
{
    if (VirtualModel() && node)
        widget()->setExpanded(VirtualIndex(node), expand);
}

bool TreeView::impl::IsExpanded(VirtTreeItem *node)
{
    return VirtualModel() && node && widget()->isExpanded(VirtualIndex(node));
}

void TreeView::impl::EnableVirtualItemCheckboxes(bool enable)
{
    if (TreeModel *nodes = VirtualModel()) {
        nodes->SetCheckBoxes(enable);
        nodes->Update();
    }
}

void TreeView::impl::SetCheck(VirtTreeItem *node, bool check, bool withChildren)
{
    TreeModel *nodes = VirtualModel();
    // Nothing happens unless check boxes are enabled. withChildren applies the state to the node's
    // subtree through CheckSubItems.
    if (!nodes || !node || !nodes->HasCheckBoxes())
        return;
    if (withChildren)
        nodes->CheckSubItems(node, check ? Qt::Checked : Qt::Unchecked);
    else
        node->SetChecked(check);
    nodes->Update();
}

bool TreeView::impl::GetCheck(VirtTreeItem *node)
{
    TreeModel *nodes = VirtualModel();
    return nodes && node && nodes->HasCheckBoxes() && node->GetChecked();
}

void TreeView::impl::SetCheckAllVirtualItems(bool check)
{
    TreeModel *nodes = VirtualModel();
    if (!nodes)
        return;
    if (check)
        nodes->CheckAllItem();
    else
        nodes->UnCheckAllItem();
}

bool TreeView::impl::IsCheckedAllVirtualItems()
{
    TreeModel *nodes = VirtualModel();
    if (!nodes || !nodes->Root())
        return false;
    const QList<VirtTreeItem *> &top = nodes->Root()->GetChildItems();
    // std::all_of is true for an empty list, so a root without children counts as fully checked.
    return std::all_of(top.begin(), top.end(), [](const VirtTreeItem *node) { return node->IsCheckAll(); });
}

bool TreeView::impl::SetSortFunc(const TreeView::VirtualCompareFunction &compare)
{
    // In item mode the view's model is not a TreeModel, so false is returned.
    auto *nodes = widget() ? qobject_cast<TreeModel *>(widget()->model()) : nullptr;
    if (!nodes)
        return false;
    nodes->SetCompareFunction(compare);
    return true;
}

void TreeView::impl::SortVirtChildren(VirtTreeItem *node, bool recursive)
{
    TreeModel *nodes = VirtualModel();
    if (!nodes)
        return;
    // The sort root must be set before sortByColumn, which sorts column 0 ascending from there.
    nodes->SetSortRoot(node, recursive);
    widget()->sortByColumn(0, Qt::AscendingOrder);
}

bool TreeView::impl::SetBoldTextPosition(VirtTreeItem *node, int first, int last)
{
    if (!VirtualModel() || !node)
        return false;
    // The range is passed to the node without being checked here.
    node->SetBoldTextPosition(first, last);
    return true;
}

} // namespace TarnLib
