#pragma once

#include <QCheckBox>

namespace TarnLib {

// The check box's widget; with wrap on it draws its text over several lines and takes clicks
// anywhere in its rectangle.
class CheckBoxQt : public QCheckBox
{
    Q_OBJECT

public:
    explicit CheckBoxQt(QWidget *parent = nullptr);

    bool Wrap() const { return m_wrap; }
    void SetWrap(bool wrap) { m_wrap = wrap; }

protected:
    void paintEvent(QPaintEvent *e) override;
    bool hitButton(const QPoint &pos) const override;

private:
    bool m_wrap = false;
};

} // namespace TarnLib
