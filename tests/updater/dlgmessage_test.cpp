/*
 * Tests the message dialog through its real widgets. One table drives each way of answering the
 * dialog inside its own modal loop and checks the OK flag. A second table checks which buttons
 * show after each set-up. A third test checks that the window keeps a fixed size and wraps long
 * text once it is shown. Each case builds a fresh dialog, so no flag or button text carries over
 * between cases.
 */
#include "dlgmessage.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Finds the button by object name; findChild gives null when no child has that name.
QPushButton *button(DlgMessage &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

TEST(MessageDialog, OnlyOkSetsTheFlagAndEveryWayOutRejects)
{
    const struct
    {
        const char *name;
        std::function<void(DlgMessage &)> answer;
        bool ok;
    } cases[] = {
        {"OK", [](DlgMessage &d) { QTest::mouseClick(button(d, "pushButton_ok"), Qt::LeftButton); }, true},
        {"Cancel", [](DlgMessage &d) { QTest::mouseClick(button(d, "pushButton_cancel"), Qt::LeftButton); }, false},
        {"close button", [](DlgMessage &d) { d.close(); }, false},
        {"Escape", [](DlgMessage &d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
    };
    for (const auto &c : cases) {
        // Labels any failure in the loop with the case's name.
        SCOPED_TRACE(c.name);
        DlgMessage dialog;
        dialog.setInformation(QStringLiteral("Please close the reader."));
        dialog.setOkButtonText(QStringLiteral("Retry"));
        // The answer is posted with a zero delay, so it runs only after exec() has started its
        // loop and shown the dialog.
        QTimer::singleShot(0, &dialog, [&] { c.answer(dialog); });
        // A guard that ends the loop after 10 s if the answer did not close the dialog, so a
        // broken case fails instead of hanging.
        QTimer::singleShot(10000, &dialog, &QDialog::reject);
        // Every case expects Rejected from exec(), OK included, so only m_bOk tells the OK click
        // apart from the other ways out.
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(dialog.m_bOk, c.ok);
    }
}

TEST(MessageDialog, ButtonsFollowTheKindOfMessage)
{
    const struct
    {
        const char *name;
        std::function<void(DlgMessage &)> setUp;
        bool cancelShown;
        QString okText;
    } cases[] = {
        {"as built", [](DlgMessage &) {}, true, QStringLiteral("OK")},
        {"one-button message", [](DlgMessage &d) { d.setStandardButtonsOk(); }, false, QStringLiteral("OK")},
        {"question", [](DlgMessage &d) { d.setOkButtonText(QStringLiteral("Retry")); }, true, QStringLiteral("Retry")},
        {"question after a one-button message",
         [](DlgMessage &d) {
             // The order matters. The one-button set-up comes first, and the case checks that
             // setting the OK text afterwards brings Cancel back.
             d.setStandardButtonsOk();
             d.setOkButtonText(QStringLiteral("Retry"));
         },
         true, QStringLiteral("Retry")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DlgMessage dialog;
        c.setUp(dialog);
        // The dialog must be shown, because isVisible() reports false for the children of a hidden
        // window.
        dialog.show();
        EXPECT_EQ(button(dialog, "pushButton_cancel")->isVisible(), c.cancelShown);
        EXPECT_TRUE(button(dialog, "pushButton_ok")->isVisible());
        EXPECT_EQ(button(dialog, "pushButton_ok")->text(), c.okText);
    }
}

TEST(MessageDialog, LongTextWrapsInsideTheFixedWindow)
{
    DlgMessage dialog;
    dialog.setInformation(QStringLiteral("Download completed. ").repeated(12));
    dialog.show();
    // A short wait lets the layout and the window settle before sizes are read.
    QTest::qWait(50);
    // Twelve repeated sentences still give 404x139, so the window does not grow with its text.
    EXPECT_EQ(dialog.size(), QSize(404, 139));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const auto *label = dialog.findChild<QLabel *>(QStringLiteral("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->alignment(), Qt::AlignTop);
    // A label whose right edge stays within the dialog's width shows that the text wraps inside
    // the window.
    EXPECT_LE(label->geometry().right(), dialog.width());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(dialog.windowIcon().isNull());
}
