#pragma once

#include <QProxyStyle>

namespace TarnLib {

// The tree widget's proxy style: draws the expand indicators (triangles, boxed plus and minus
// signs or Qt's own branch drawing) and keeps an item-wise selection from painting the whole row.
class CustomStyle : public QProxyStyle
{
    Q_OBJECT

public:
    enum Flag : int {
        PlusMinus = 0x1,
        BranchLines = 0x2,
        NoIndicators = 0x4,
        KeepInactiveSelection = 0x8
    };

    CustomStyle();

    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    int flags_ = BranchLines | KeepInactiveSelection;

private:
    void drawBranch(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawIndicator(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawItemPanel(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
};

} // namespace TarnLib
