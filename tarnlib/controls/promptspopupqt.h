#pragma once

#include <QBasicTimer>
#include <QLabel>
#include <QPointer>
#include <QRect>

namespace TarnLib {

// The label that draws a balloon prompt: a rounded body with an arrow at its top left,
// placed below its anchor point, hidden after its show time and following its window.
class PromptsPopupQt : public QLabel
{
    Q_OBJECT

public:
    explicit PromptsPopupQt(QWidget *parent = nullptr);
    ~PromptsPopupQt() override;

    void anchorControl(QWidget *control);
    void anchorWindow(QWidget *window);
    void setDismissOnInput(bool dismiss);
    void setShowTime(int milliseconds);
    int showTime() const;
    // Margins that keep the text inside the rounded body, below the arrow.
    void applyBalloonStyle();
    // Places the label near globalPos and starts the hide timer; a displayed label stays put.
    void showTip(const QPoint &globalPos);
    // Takes the prompt down until it is shown again.
    void dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void anchorTarget(QWidget *widget, QPointer<QWidget> &slot);
    void filterControlEvent(QEvent *event);
    void filterWindowEvent(QEvent *event);
    QPoint placement(const QPoint &anchor) const;

    bool m_dismissOnInput = false;
    QBasicTimer m_hideTimer;
    int m_showTime = 50000;
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_window;
    bool m_wanted = false;
    QRect m_shownRect;
    const int m_arrowLeft = 5;
    const int m_arrowWidth = 10;
    const int m_arrowHeight = 10;
    const int m_cornerRadius = 5;
    const int m_textMargin = 10;
};

} // namespace TarnLib
