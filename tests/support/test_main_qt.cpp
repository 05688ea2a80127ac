#include "testenvironment.h"

#include <QApplication>
#include <QEvent>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    zxtest::TestEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Objects released with deleteLater go as an event loop would let them; no test runs one
    // to its end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
