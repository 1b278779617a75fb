// The entry of the installer's window tests: one plain application object,
// as the installer has (it shares nothing with the editor's). Listing the
// tests at build time runs this too, without CTest's environment, so the
// offscreen platform is the default.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
