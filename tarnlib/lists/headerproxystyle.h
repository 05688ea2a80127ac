#pragma once

#include "listbox.h"

#include <QHash>
#include <QProxyStyle>
#include <QSize>

namespace TarnLib {

// The list box header's style: sections marked with HeaderPictureAfterText draw their picture
// after the label instead of before it.
class HeaderProxyStyle : public QProxyStyle
{
    Q_OBJECT

public:
    HeaderProxyStyle();
    ~HeaderProxyStyle() override;

    void SetHeaderIconSize(int column, const QSize &size);
    void SetHeaderItemStyle(int column, ListBox::HeaderStyle style);
    // HeaderPictureDefault for a column without an entry.
    ListBox::HeaderStyle GetHeaderItemStyle(int column) const;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

private:
    bool drawLabelWithPictureAfter(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;

    QHash<int, ListBox::HeaderStyle> m_headerStyles;
    QHash<int, QSize> m_iconSizes;
};

} // namespace TarnLib
