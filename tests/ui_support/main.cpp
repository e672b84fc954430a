// SPDX-License-Identifier: MIT
// Runs the window tests headless: the application object exists before any test, on a
// platform of two screens, one at each pixel ratio.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // ctest names the platform too; this covers running a test program by hand.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", SLIDE15_TEST_PLATFORM);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
