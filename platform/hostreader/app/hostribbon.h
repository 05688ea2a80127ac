#pragma once

#include <QTabWidget>

class QAction;

// The host's ribbon: pages of labelled groups of large tool buttons. An action with a menu opens
// it at once, as the reader's drop-down elements do.
class HostRibbon : public QTabWidget
{
    Q_OBJECT

public:
    explicit HostRibbon(QWidget *parent = nullptr);

    // Adds a page and returns it; groups are added to it in order.
    QWidget *addPage(const QString &title);
    void addGroup(QWidget *page, const QString &title, const QList<QAction *> &actions);
};
