#pragma once

#include <QPushButton>

#include <memory>

namespace TarnLib {

class Button;

// The push button's widget: draws the drop-down arrow and the link underline, keeps the corner
// radius of the rounded style on resize and fits its icon to its size.
class ButtonQt : public QPushButton
{
    Q_OBJECT

public:
    explicit ButtonQt(Button *owner, QWidget *parent = nullptr);

    Button *Owner() const { return m_owner; }
    void SetOwner(Button *owner) { m_owner = owner; }
    // The distance of the arrow's tip above the bottom edge.
    int ArrowMargin() const { return m_arrowMargin; }

protected:
    bool event(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void keepCornerRadius();
    void fitIconSize();
    void paintMenuArrow(const QRect &area, const QColor &colour);
    void paintUnderline();

    int m_arrowMargin = 3;
    Button *m_owner;
};

} // namespace TarnLib
