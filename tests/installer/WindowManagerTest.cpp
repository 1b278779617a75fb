// The installer's window on a real X display: its outer size and its place on
// the desktop are those of its frame, as the window manager drew it. Run
// through run-on-x.sh, bare and with openbox; without an X display of its own
// the test skips.
#include "installer/Package.h"
#include "installer/window/MainWin.h"
#include "platform/qt/WindowPlacement.h"
#include "tests/installer/PackageFixtures.h"
#include "tests/support/TempDir.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(InstallerWindowManager, OuterSizeAndCentreAreTheFrames) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display of its own: run through run-on-x.sh";
    const bool withWindowManager =
        qEnvironmentVariable("KW_TEST_WINDOW_MANAGER") == QStringLiteral("openbox");
    kwtest::TempDir temp;
    temp.Write("setup.bin",
               kwtest::PackageBytes("installer", 0, kwtest::Body("Product 1.0", "inst", "").bytes));
    ASSERT_TRUE(carvello::open_package(temp.File("setup.bin"), 9).ok());

    carvello::create_main_window();
    QWidget* w = carvello::main_window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    if (withWindowManager) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !kw::FrameMargins(*w).isNull(); }, 5000));
    }
    QTest::qWait(300);

    const QMargins margins = kw::FrameMargins(*w);
    EXPECT_EQ(margins.isNull(), !withWindowManager);
    const QRect frame = w->geometry().marginsAdded(margins);
    const QRect desktop = w->screen()->geometry();
    EXPECT_EQ(frame, QRect(desktop.x() + desktop.width() / 2 - 150,
                           desktop.y() + desktop.height() / 2 - 70, 300, 140))
        << "frame at " << frame.x() << "," << frame.y() << ", " << frame.width() << " x "
        << frame.height();
    EXPECT_EQ(carvello::install_button->geometry(),
              QRect(w->width() / 2 - 60, w->height() - 35, 120, 25));

    delete carvello::main_window;
    carvello::main_window = nullptr;
    carvello::install_button = nullptr;
    carvello::close_package();
}

} // namespace
