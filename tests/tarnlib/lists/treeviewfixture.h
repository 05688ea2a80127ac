/*
 * Sets up each tree test with a TreeView created inside a 400 by 400 parent window. The window is
 * shown and its pending events are processed, so item geometry is real before a test runs. Helpers
 * reach the Qt widget and the impl by casting the tree's handles, and build or read QStandardItem
 * trees through the tree's own item API. TearDown drops the tree before the window it was created
 * in.
 */
#pragma once

#include "treeview.h"
#include "treeviewimpl.h"
#include "treeviewqt.h"

#include <QApplication>
#include <QStandardItem>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A shown tree control inside a parent window, with helpers to build small trees.
class TreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 400);
        tree = std::make_shared<TarnLib::TreeView>();
        tree->Create(window.get());
        // The widget is sized to fill the window, so visual rects and fixed points used by tests
        // fall inside it.
        widget()->setGeometry(0, 0, 400, 400);
        window->show();
        // Lets the show and layout events run, so visualRect returns laid-out positions.
        QApplication::processEvents();
    }

    void TearDown() override
    {
        tree.reset();
        window.reset();
    }

    TarnLib::TreeViewQt *widget() const { return static_cast<TarnLib::TreeViewQt *>(tree->GetPlatformHandle()); }
    TarnLib::TreeView::impl *impl() const
    {
        return static_cast<TarnLib::TreeView::impl *>(tree->GetBaseImpl().get());
    }

    QStandardItem *top(const std::wstring &text)
    {
        return tree->InsertItem(text, TarnLib::TreeItemRoot, TarnLib::TreeItemLast, TarnLib::any());
    }

    QStandardItem *child(QStandardItem *parent, const std::wstring &text)
    {
        return tree->AddSubItem(text, TarnLib::any(), parent);
    }

    std::vector<std::wstring> texts(const std::vector<QStandardItem *> &items)
    {
        std::vector<std::wstring> out;
        for (QStandardItem *item : items)
            out.push_back(tree->GetItemText(item));
        return out;
    }

    std::vector<std::wstring> childTexts(QStandardItem *parent)
    {
        std::vector<std::wstring> out;
        // A null parent walks the top level starting at the root item, which the move tests show
        // is the first top-level item.
        QStandardItem *item = parent ? tree->GetFirstChild(parent) : tree->GetRootItem();
        for (; item; item = tree->NextSibling(item))
            out.push_back(tree->GetItemText(item));
        return out;
    }

    std::unique_ptr<QWidget> window;
    std::shared_ptr<TarnLib::TreeView> tree;
};
