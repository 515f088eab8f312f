#include "services/db/fibdb.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program gets an application object (offscreen in the test run),
// so widget and non-widget tests can share one main.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int code;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        code = RUN_ALL_TESTS();
    }
    FibEndProcess();
    return code;
}
