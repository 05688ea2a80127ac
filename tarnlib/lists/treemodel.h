#pragma once

#include <QAbstractItemModel>
#include <QPointer>

#include <functional>

namespace TarnLib {

class ImageHashList;
class VirtTreeItem;

// Single-column item model over a tree of VirtTreeItem nodes, for the tree
// view's virtual mode. It does not report single insertions: whoever changes
// nodes calls Update (a layout change) or clear (a reset) afterwards.
class TreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    using CompareFunction = std::function<bool(VirtTreeItem *, VirtTreeItem *)>;

    explicit TreeModel(QObject *parent = nullptr);
    ~TreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Orders the children of the sort root (the root when none) with the
    // compare function; column and order are not used.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    VirtTreeItem *ItemFromIndex(const QModelIndex &index) const;
    VirtTreeItem *Root() const { return root_; }

    void Update();
    void clear();
    // Deletes every node below the root without telling any view.
    void RemoveAllItem();
    // Deletes the children of node, a node of this model, with the views told of the removal.
    void RemoveChildren(VirtTreeItem *node);

    bool CheckSubItems(VirtTreeItem *item, Qt::CheckState state);
    void UpdateParentCheckbox(VirtTreeItem *item);
    void CheckAllItem();
    void UnCheckAllItem();

    void SortChildren(VirtTreeItem *item, bool recursive);
    void SelectFirstItem();

    void SetCheckBoxes(bool enabled) { check_boxes_ = enabled; }
    bool HasCheckBoxes() const { return check_boxes_; }
    // The list stays owned by the caller and must outlive its use here.
    void SetImageList(ImageHashList *images) { image_list_ = images; }
    ImageHashList *GetImageList() const { return image_list_; }
    void SetCompareFunction(const CompareFunction &compare) { compare_ = compare; }
    bool HasCompareFunction() const { return static_cast<bool>(compare_); }
    // Scope of the next sort: the children of item (the root when null).
    void SetSortRoot(VirtTreeItem *item, bool recursive);
    VirtTreeItem *SortRoot() const { return sort_root_; }
    bool IsSortRecursive() const { return sort_recursive_; }

private:
    void SetAllTopLevelChecks(Qt::CheckState state);
    void SortChildrenWith(VirtTreeItem *item, bool recursive, const CompareFunction &compare);
    void RemapPersistentIndexes();

    VirtTreeItem *root_;
    bool check_boxes_ = false;
    QPointer<QObject> view_;
    ImageHashList *image_list_ = nullptr;
    CompareFunction compare_;
    bool sort_recursive_ = false;
    VirtTreeItem *sort_root_ = nullptr;
};

} // namespace TarnLib
