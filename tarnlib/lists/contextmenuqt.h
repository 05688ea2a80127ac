#pragma once

#include <QMenu>

namespace TarnLib {

// The Qt side of a ContextMenu level; the menu's logic lives in ContextMenu::impl.
class ContextMenuQt : public QMenu
{
    Q_OBJECT

public:
    explicit ContextMenuQt(QWidget *parent);
};

} // namespace TarnLib
