#pragma once

#include "any.h"

#include <QList>
#include <QVariant>

#include <string>
#include <utility>

namespace TarnLib {

class TreeModel;

// A node of the tree view's virtual mode. A node owns its children; the
// caller creates it with its parent and then appends it there.
class VirtTreeItem
{
public:
    explicit VirtTreeItem(VirtTreeItem *parent);
    ~VirtTreeItem();

    VirtTreeItem(const VirtTreeItem &) = delete;
    VirtTreeItem &operator=(const VirtTreeItem &) = delete;

    // Deletes the children. A node of a tree model has the model tell its views first, so that
    // no view keeps an index of a deleted node.
    void RemoveChilds();
    // Takes ownership of child; its level and row follow from this node. The
    // child's parent pointer stays as it was constructed.
    void AppendChild(VirtTreeItem *child);
    VirtTreeItem *Child(int index) const;
    int ChildCount() const { return static_cast<int>(children_.size()); }
    QList<VirtTreeItem *> &GetChildItems() { return children_; }
    const QList<VirtTreeItem *> &GetChildItems() const { return children_; }

    VirtTreeItem *ParentItem() const { return parent_; }
    int Level() const { return level_; }
    int Row() const { return row_; }
    void SetRow(int row) { row_ = row; }

    void SetText(const std::wstring &text) { text_ = text; }
    std::wstring GetText() const { return text_; }
    void SetTooltip(const std::wstring &tooltip) { tooltip_ = tooltip; }
    std::wstring GetTooltip() const { return tooltip_; }
    void SetData(const any &data) { data_ = data; }
    any GetData() const { return data_; }

    void SetChecked(bool checked) { checked_ = checked; }
    bool GetChecked() const { return checked_; }
    void SetCheckAll(bool checkAll) { check_all_ = checkAll; }
    bool IsCheckAll() const { return check_all_; }

    // A negative index keeps the current one.
    void SetIcon(int index);
    int GetIcon() const { return icon_; }

    // Each negative position keeps its current value.
    void SetBoldTextPosition(int start, int end);
    std::pair<int, int> GetBoldTextPosition() const { return {bold_start_, bold_end_}; }

    QVariant Data(int role, int column) const;

private:
    friend class TreeModel;

    void DeleteChildren();
    // The model whose root this node's tree hangs from; null for a tree of no model.
    TreeModel *OwningModel() const;

    QList<VirtTreeItem *> children_;
    VirtTreeItem *parent_;
    int level_ = 0;
    int row_ = 0;
    bool checked_ = false;
    bool check_all_ = true;
    std::wstring text_;
    std::wstring tooltip_;
    int icon_ = -1;
    any data_;
    int bold_start_ = -1;
    int bold_end_ = -1;
    // Set on a model's root only.
    TreeModel *model_ = nullptr;
};

} // namespace TarnLib
