// The main window and the centred dialogs on a real X display, as a window
// manager treats them: maximising and restoring, and centring by the frames
// the window manager puts around the windows. Run through run-on-x.sh, which
// starts Xvfb, and openbox when the test is registered with a window manager;
// without an X display of its own every test skips.
#include "editor/forms/TAboutBox.h"
#include "editor/forms/TChooseDirBox.h"
#include "editor/forms/TMain.h"
#include "editor/forms/TModifiedFiles.h"
#include "platform/Prompts.h"
#include "platform/qt/ModalDialogs.h"
#include "platform/qt/WindowPlacement.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

// Readable failures.
void PrintTo(const QRect& r, std::ostream* out) {
    *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
void PrintTo(const QPoint& p, std::ostream* out) {
    *out << p.x() << "," << p.y();
}

namespace {

bool WithWindowManager() {
    return qEnvironmentVariable("KW_TEST_WINDOW_MANAGER") == QStringLiteral("openbox");
}

// The frame as the window manager drew it, not as Qt last heard of it.
QRect Frame(const QWidget& w) {
    return w.geometry().marginsAdded(kw::FrameMargins(w));
}

QRect Bounds(const QWidget& w) {
    return QRect(w.pos(), w.size());
}

// Waits until the window manager has framed `w` (at once without one) and
// has carried out what was asked of it since.
void WaitFramed(const QWidget& w) {
    if (WithWindowManager()) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !kw::FrameMargins(w).isNull(); }, 5000));
    }
    QTest::qWait(300);
}

class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X display of its own: run through run-on-x.sh";
    }

    void WriteSettings(int left, int top, int width, int height, bool maximized) {
        dir.Write("config.txt", "Sub;#root# \"\";\r\n"
                                "WindowLeft \"" +
                                    std::to_string(left) + "\";\r\nWindowTop \"" +
                                    std::to_string(top) + "\";\r\nWindowWidth \"" +
                                    std::to_string(width) + "\";\r\nWindowHeight \"" +
                                    std::to_string(height) + "\";\r\nWindowMaximized \"" +
                                    (maximized ? "Yes" : "No") + "\";\r\nEnd\r\n");
    }

    std::unique_ptr<TMain> Start() {
        auto w = std::make_unique<TMain>();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        WaitFramed(*w);
        return w;
    }

    // Waits for the window's state and then for its bounds to settle.
    static void WaitState(TMain& w, bool maximized) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.isMaximized() == maximized; }, 5000));
        QTest::qWait(400);
    }

    // The dialog's frame, taken once it has been framed, and the dialog
    // closed.
    template <class Show> QRect DialogFrame(Show show) {
        QRect frame;
        kw::ScopedModalHandler handler([&](QDialog& dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            WaitFramed(dialog);
            frame = Frame(dialog);
            return int(QDialog::Rejected);
        });
        show();
        return frame;
    }

    static void ExpectCentredOver(const QRect& inner, const QRect& outer) {
        // Halves are truncated: a pixel either way.
        EXPECT_LE(std::abs(inner.center().x() - outer.center().x()), 1)
            << "inner left " << inner.x() << ", outer left " << outer.x();
        EXPECT_LE(std::abs(inner.center().y() - outer.center().y()), 1)
            << "inner top " << inner.y() << ", outer top " << outer.y();
    }

    kwtest::TempDir dir{true};
    kw::ScriptedPrompts prompts;
    kw::ScopedPrompts usePrompts{prompts};
};

} // namespace

TEST_F(WindowManagerTest, RestoringAfterAMaximisedStartGivesTheWrittenBounds) {
    if (!WithWindowManager())
        GTEST_SKIP() << "only a window manager maximises";
    const QRect written(50, 60, 500, 300);
    WriteSettings(written.x(), written.y(), written.width(), written.height(), true);
    auto w = Start();
    WaitState(*w, true);
    ASSERT_GT(w->width(), written.width());

    // Several rounds, so that a pixel lost on each would add up.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        w->showNormal();
        WaitState(*w, false);
        EXPECT_EQ(Bounds(*w), written);
        EXPECT_EQ(Frame(*w).topLeft(), written.topLeft());
        w->showMaximized();
        WaitState(*w, true);
        EXPECT_NE(Bounds(*w), written);
    }

    // Closed while maximised: the normal bounds and "Yes", for the next start.
    w.reset();
    EXPECT_NE(dir.Read("config.txt")
                  .find("WindowLeft \"50\";\r\nWindowTop \"60\";\r\nWindowWidth \"500\";\r\n"
                        "WindowHeight \"300\";\r\nWindowMaximized \"Yes\";\r\n"),
              std::string::npos)
        << dir.Read("config.txt");
    w = Start();
    WaitState(*w, true);
    w->showNormal();
    WaitState(*w, false);
    EXPECT_EQ(Bounds(*w), written);
}

TEST_F(WindowManagerTest, MaximisingDuringARunKeepsTheNormalBounds) {
    if (!WithWindowManager())
        GTEST_SKIP() << "only a window manager maximises";
    const QRect written(120, 90, 640, 420);
    WriteSettings(written.x(), written.y(), written.width(), written.height(), false);
    auto w = Start();
    EXPECT_EQ(Bounds(*w), written);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        w->showMaximized();
        WaitState(*w, true);
        w->showNormal();
        WaitState(*w, false);
        EXPECT_EQ(Bounds(*w), written);
    }
    w.reset();
    EXPECT_NE(dir.Read("config.txt")
                  .find("WindowLeft \"120\";\r\nWindowTop \"90\";\r\nWindowWidth \"640\";\r\n"
                        "WindowHeight \"420\";\r\nWindowMaximized \"No\";\r\n"),
              std::string::npos)
        << dir.Read("config.txt");
}

TEST_F(WindowManagerTest, HugeBoundsAreFittedIntoTheDesktop) {
    WriteSettings(10, 10, 100000, 100000, false);
    auto w = Start();
    const QRect desktop = w->screen()->availableGeometry();
    EXPECT_LE(w->width(), desktop.width());
    EXPECT_LE(w->height(), desktop.height());
}

TEST_F(WindowManagerTest, DialogsAreCentredByTheirFrames) {
    struct Row {
        const char* name;
        QPoint mainAt;
    } rows[] = {{"near the top left", {40, 30}}, {"lower right", {420, 380}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteSettings(row.mainAt.x(), row.mainAt.y(), 600, 400, false);
        auto w = Start();
        const QRect main = Frame(*w);
        ASSERT_EQ(main.topLeft(), row.mainAt);

        {
            SCOPED_TRACE("about box");
            ExpectCentredOver(DialogFrame([&] {
                                  w->findChild<QAction*>(QStringLiteral("mHelpAbout"))->trigger();
                              }),
                              main);
        }
        {
            SCOPED_TRACE("folder chooser");
            std::string folder;
            ExpectCentredOver(
                DialogFrame([&] { static_cast<void>(ChooseDirectory(dir.File(""), folder)); }),
                main);
        }
        {
            SCOPED_TRACE("modified files, on the desktop");
            ExpectCentredOver(DialogFrame([&] { ShowModifiedFiles(w.get(), {"index.html"}); }),
                              w->screen()->availableGeometry());
        }
    }
}
