// The entry of every GUI test program: one application object for all
// tests, the program's own, made before any test runs. Without a display the offscreen platform is
// used, so that listing the tests works on a machine without one as well.
#include "platform/qt/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kw::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
