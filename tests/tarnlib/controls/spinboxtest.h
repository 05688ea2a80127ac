/*
 * Gives spin box tests a ready control: SetUp creates Spin inside a laid-out window, shows and
 * activates it, and fails the test if activation never comes. The helpers reach the Qt widget
 * through the control's platform handle and its child line edit, so text changes go through real
 * key clicks sent to the spin box.
 */
#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tarnlibtest {

// A spin box control in a shown, active window, so that typed keys and focus changes reach it.
template <typename Spin, typename SpinQt>
class SpinBoxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        spin = std::make_unique<Spin>();
        ASSERT_TRUE(spin->Create(window.get()));
        layout->addWidget(widget());
        window->setGeometry(100, 100, 200, 80);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The handle is cast without a check, so SpinQt must be the widget type that Spin actually
    // creates.
    SpinQt *widget() const { return static_cast<SpinQt *>(spin->GetPlatformHandle()); }
    QLineEdit *line() const { return widget()->template findChild<QLineEdit *>(); }
    QString text() const { return line()->text(); }

    void clearText()
    {
        // Selecting everything first lets one Delete key empty the field whatever it held, so
        // retype starts from an empty text.
        line()->selectAll();
        QTest::keyClick(widget(), Qt::Key_Delete);
    }

    void retype(const char *keys)
    {
        clearText();
        QTest::keyClicks(widget(), keys);
    }

    void loseFocus()
    {
        QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(widget(), &event);
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<Spin> spin;
};

} // namespace tarnlibtest
