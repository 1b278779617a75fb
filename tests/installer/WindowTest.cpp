// The installer window and its flow, driven in the test process on the
// offscreen platform with scripted boxes.
#include "installer/Package.h"
#include "installer/SetupPrompts.h"
#include "installer/window/MainWin.h"
#include "installer/window/QtSetupPrompts.h"
#include "tests/installer/PackageFixtures.h"
#include "tests/support/AllocationLimit.h"
#include "tests/support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;
using carvello::SetupPrompts;
using kwtest::Body;

namespace {

// Also notes whether the window was still shown when each box came up.
struct Prompts : carvello::ScriptedSetupPrompts {
    // One entry per message, true when the main window existed and was visible at that moment.
    std::vector<bool> windowShown;
    void message(const std::string& caption, const std::string& text, Icon icon) override {
        windowShown.push_back(carvello::main_window && carvello::main_window->isVisible());
        // Recorded before the scripted base handles the box, so it reflects the window as the box
        // comes up.
        ScriptedSetupPrompts::message(caption, text, icon);
    }
};

// Routes every box to the scripted prompts for the life of the test; the destructor undoes that,
// deletes any window left behind and closes the package.
class WindowTest : public ::testing::Test {
protected:
    kwtest::TempDir temp{true};
    Prompts prompts;
    // Nine bytes, matching the offset 9 that Open and RunFlow pass.
    const std::string prefix = "installer";

    WindowTest() { carvello::set_setup_prompts(&prompts); }
    ~WindowTest() override {
        carvello::set_setup_prompts(nullptr);
        delete carvello::main_window;
        carvello::main_window = nullptr;
        carvello::close_package();
    }
    std::string PackageFile(const Body& body, uint32_t total) {
        temp.Write("setup.bin", kwtest::PackageBytes(prefix, total, body.bytes));
        return temp.File("setup.bin");
    }
    void Open(const Body& body, uint32_t total) {
        // On failure ASSERT_TRUE returns only from this helper; the calling test goes on.
        ASSERT_TRUE(carvello::open_package(PackageFile(body, total), 9).ok());
    }
    // Runs the whole flow; `during` runs once the window is up.
    int RunFlow(const Body& body, uint32_t total, std::function<void()> during) {
        // A zero-delay single shot runs only once installer_main's event loop is turning, so
        // `during` finds the window up.
        QTimer::singleShot(0, during);
        return carvello::installer_main(PackageFile(body, total), 9);
    }
};

std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts)
        s.append(p);
    return s;
}

QImage Grab() {
    // The window is rendered into an image, so its pixels can be checked without a real screen.
    return carvello::main_window->grab().toImage();
}

// The pixels of row `y` from x1 to x2 inclusive that differ from the
// background, as a string of '#' and '.'.
std::string Row(const QImage& img, int y, int x1, int x2) {
    // The pixel at (5, 70), where nothing is drawn, is the colour counted as background.
    const QRgb background = img.pixel(5, 70);
    std::string s;
    for (int x = x1; x <= x2; ++x)
        s += img.pixel(x, y) == background ? '.' : '#';
    return s;
}

TEST_F(WindowTest, WindowShapeAndButton) {
    Open(Body("Product 1.0", "inst", ""), 0);
    carvello::create_main_window();
    QWidget* w = carvello::main_window;
    // Sized and centred by its frame once it has been framed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kestrune Carvello"));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->frameGeometry().size(), QSize(300, 140));
    const QRect desktop = w->screen()->geometry();
    // The frame's top-left sits 150 pixels left of and 70 above the middle of the screen.
    EXPECT_EQ(w->frameGeometry().topLeft(),
              desktop.topLeft() + QPoint(desktop.width() / 2 - 150, desktop.height() / 2 - 70));
    QPushButton* b = carvello::install_button;
    // 120 × 25, centred across, with its bottom edge 10 pixels above the window's.
    EXPECT_EQ(b->geometry(), QRect(w->width() / 2 - 60, w->height() - 35, 120, 25));
    EXPECT_EQ(b->text(), QStringLiteral("Install"));
    EXPECT_TRUE(b->isEnabled());

    // The separator row below runs from 6 to W - 7, W - 12 pixels: two blank at each end and W -
    // 16 drawn.
    const QImage img = Grab();
    // Separator from x = 8 to W - 9: the end point is left out.
    EXPECT_EQ(Row(img, 30, 6, w->width() - 7),
              Cat({"..", std::string(w->width() - 16, '#'), ".."}));
    // The title and the prompt, and no bar.
    EXPECT_NE(Row(img, 18, 10, 100).find('#'), std::string::npos);
    EXPECT_NE(Row(img, 55, 68, 200).find('#'), std::string::npos);
    // On that row the bar's frame would start at x = 30, so x = 25 to 60 is blank before
    // installing.
    EXPECT_EQ(Row(img, 55, 25, 60), std::string(36, '.'));
}

TEST_F(WindowTest, BarLengthAndDrawing) {
    Open(Body("T", "inst", ""), 0);
    carvello::create_main_window();
    const int w = carvello::main_window->width();
    // The fill spans at most W - 63 pixels, scaled by done over total: half of it for 500 of 1000.
    // For 300 wide, 237 × 4,000,000,000 needs more than 32 bits, and a ratio just under one rounds
    // 237 down to 236.
    const uint32_t bar = static_cast<uint32_t>((w - 63) * 500 / 1000);
    EXPECT_EQ(carvello::progress_bar_length(static_cast<uint32_t>(w), 500, 1000), bar);
    // The 64-bit product does not overflow.
    EXPECT_EQ(carvello::progress_bar_length(300, 4000000000u, 4000000001u), 236u);
    // A zero total gives an empty bar instead of a division by zero.
    EXPECT_EQ(carvello::progress_bar_length(300, 5, 0), 0u);

    // The progress values are set directly, so the painting is checked without installing.
    carvello::progress_total = 1000;
    carvello::progress_done = 500;
    QImage img = Grab();
    // Frame from x = 30 to W - 30, fill from x = 32 for `bar` pixels.
    EXPECT_EQ(Row(img, 55, 29, w - 29),
              Cat({".#.", std::string(bar, '#'), std::string(w - 30 - 32 - bar, '.'), "#."}));
    // Row 50 is the frame's top edge, x = 30 to W - 30; row 51 is its blank inside.
    EXPECT_EQ(Row(img, 50, 29, w - 29), Cat({".", std::string(w - 59, '#'), "."}));
    EXPECT_EQ(Row(img, 51, 29, w - 29), Cat({".#", std::string(w - 61, '.'), "#."}));

    carvello::progress_done = 1000;
    img = Grab();
    // At 1000 of 1000 the fill runs from x = 32 to W - 32; row 58 is its last row and row 59 is
    // blank inside the frame.
    EXPECT_EQ(Row(img, 58, 29, w - 29), Cat({".#.", std::string(w - 63, '#'), ".#."}));
    EXPECT_EQ(Row(img, 59, 29, w - 29), Cat({".#", std::string(w - 61, '.'), "#."}));
}

TEST_F(WindowTest, ReadyInstallingCompleted) {
    // 100,000 bytes take four chunks and the one-byte file one, the five counted below.
    const std::string big = kwtest::SomeBytes(100000, 5);
    Open(Body("T", "inst", "").File("big", big).File("small", "s"), 100001);
    carvello::create_main_window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(carvello::main_window));
    const int w = carvello::main_window->width();
    // progress_total stays 0 until the install starts.
    EXPECT_EQ(carvello::progress_total, 0u);

    struct Seen {
        QString text;
        bool enabled;
        uint32_t done;
    };
    std::vector<Seen> seen;
    struct Watch : QObject {
        std::vector<Seen>* seen;
        // Records the button and the progress at every paint, and returns false so the paint goes
        // ahead.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                seen->push_back({carvello::install_button->text(),
                                 carvello::install_button->isEnabled(), carvello::progress_done});
            return false;
        }
    } watch;
    watch.seen = &seen;
    carvello::main_window->installEventFilter(&watch);
    // The click runs the whole install before it returns, so every paint of it is seen here.
    QTest::mouseClick(carvello::install_button, Qt::LeftButton);
    carvello::main_window->removeEventFilter(&watch);

    // Painted once without progress, then after each of the five chunks,
    // always while the button showed "Installing..." and was disabled.
    std::vector<uint32_t> done;
    for (const Seen& s : seen) {
        done.push_back(s.done);
        // Paints before the first chunk are not checked for the button's state.
        if (s.done > 0) {
            EXPECT_EQ(s.text, QStringLiteral("Installing..."));
            EXPECT_FALSE(s.enabled);
        }
    }
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done.back(), 100001u);
    EXPECT_EQ(std::count_if(done.begin(), done.end(), [](uint32_t d) { return d > 0; }), 5);
    EXPECT_EQ(carvello::install_button->text(), QStringLiteral("Completed"));
    EXPECT_TRUE(carvello::install_button->isEnabled());
    EXPECT_EQ(carvello::install_complete, 1);
    EXPECT_EQ(carvello::progress_total, 100001u);
    EXPECT_EQ(temp.Read("inst/big"), big);
    // A later paint shows the full bar, never the prompt again.
    EXPECT_EQ(Row(Grab(), 55, 31, w - 30), Cat({".", std::string(w - 63, '#'), ".#"}));
    // No box was shown during the install itself.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(WindowTest, CloseBeforeInstallEndsQuietly) {
    int code =
        RunFlow(Body("T", "inst", "").File("f", "x"), 1, [] { carvello::main_window->close(); });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(prompts.shown.empty());
    // Closing before Install writes nothing and shows no box; installer_main clears main_window on
    // its way out.
    EXPECT_FALSE(fs::exists(temp.path() / "inst"));
    EXPECT_EQ(carvello::main_window, nullptr);
}

TEST_F(WindowTest, FinalNoticeAfterCompletedOrClose) {
    // The install directory is shown with its appended backslash.
    const std::string text = "`Product 1.0' has beed installed at `inst\\'";
    // The "Completed" button and the close box lead to the same notice.
    for (bool viaButton : {true, false}) {
        SCOPED_TRACE(viaButton);
        prompts.shown.clear();
        prompts.windowShown.clear();
        int code = RunFlow(Body("Product 1.0", "inst", "").File("f", "x"), 1, [&] {
            // The first click installs; the second, on "Completed", or the close box ends the
            // flow.
            carvello::install_button->click();
            if (viaButton)
                carvello::install_button->click();
            else
                carvello::main_window->close();
        });
        EXPECT_EQ(code, 0);
        // The notice comes once, while the window is still visible.
        EXPECT_EQ(prompts.windowShown, std::vector<bool>{true});
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].caption, "Notice");
        EXPECT_EQ(prompts.shown[0].text, text);
        EXPECT_EQ(prompts.shown[0].icon, SetupPrompts::Information);
    }
}

TEST_F(WindowTest, RunCommandOfferedAndStartedInTheInstallDirectory) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        prompts.shown.clear();
        // The one scripted answer to the question: Yes runs the command, No does not.
        prompts.answers = {yes};
        // inst\sub becomes the folder inst/sub, where the run command writes ran.txt.
        int code = RunFlow(Body("P", "inst\\sub", "echo ran > ran.txt").File("f", "x"), 1, [] {
            carvello::install_button->click();
            carvello::install_button->click();
        });
        EXPECT_EQ(code, 0);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].caption, "Notice");
        EXPECT_EQ(prompts.shown[0].icon, SetupPrompts::Question);
        EXPECT_EQ(prompts.shown[0].text,
                  "`P' has beed installed at `inst\\sub\\'. Do you want to run it now?");
        const fs::path ran = temp.path() / "inst/sub/ran.txt";
        // The command runs on its own, so the test waits up to 100 × 50 ms for its file; with No
        // it checks at once.
        for (int i = 0; yes && i < 100 && !fs::exists(ran); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(fs::exists(ran), yes);
    }
}

TEST_F(WindowTest, FailuresShowSetupBoxAndExitWithOne) {
    // During the installation.
    int code = RunFlow(Body("T", "inst", "").File("../evil", "x"), 1,
                       [] { carvello::install_button->click(); });
    // A name climbing out of inst gives one "Data error" box and exit code 1.
    EXPECT_EQ(code, 1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Setup");
    EXPECT_EQ(prompts.shown[0].text, "Data error");
    EXPECT_EQ(prompts.shown[0].icon, SetupPrompts::Error);
    EXPECT_FALSE(fs::exists(temp.path() / "evil"));

    // Before any window exists.
    prompts.shown.clear();
    // Only the nine prefix bytes, so the package at offset 9 is missing before any window is made.
    temp.Write("short.bin", prefix);
    EXPECT_EQ(carvello::installer_main(temp.File("short.bin"), 9), 1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Setup");
    EXPECT_EQ(prompts.shown[0].text, "Missing data");
    EXPECT_EQ(carvello::main_window, nullptr);
}

TEST_F(WindowTest, RunningOutOfMemoryShowsSetupBoxAndExitsWithOne) {
    // The extraction's buffer is larger than the installer may then have.
    int code = RunFlow(Body("T", "inst", "").File("f", "x"), 1, [] {
        // The limit holds only while the click runs and ends when `memory` goes out of scope.
        kwtest::ScopedAllocationLimit memory(16 * 1024);
        carvello::install_button->click();
    });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Setup");
    EXPECT_EQ(prompts.shown[0].text, "Out of memory");
    EXPECT_EQ(prompts.shown[0].icon, SetupPrompts::Error);
}

// The real boxes show the package's texts as they are, never as markup.
TEST_F(WindowTest, BoxesShowMarkupInTheirTextsLiterally) {
    // Tags and an entity that a rich-text box would render instead of showing them as typed.
    const std::string title = "A <b>bold</b> &amp; B";
    const struct {
        const char* name;
        std::string runCommand;
        std::string text;
    } rows[] = {
        {"notice", "", "`" + title + "' has beed installed at `inst\\'"},
        {"question", "true",
         "`" + title + "' has beed installed at `inst\\'. Do you want to run it now?"},
    };
    carvello::QtSetupPrompts dialogs;
    carvello::set_setup_prompts(&dialogs);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        // Answers the final notice, or its question with No, once it is up.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            // Polls every 10 ms until a message box is the active modal widget, then stops,
            // schedules its own deletion and answers it.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            timer->stop();
            timer->deleteLater();
            text = box->text();
            format = box->textFormat();
            // Ok closes the plain notice; No declines the run-command question, so nothing is
            // started.
            box->button(row.runCommand.empty() ? QMessageBox::Ok : QMessageBox::No)->click();
        });
        // Started before RunFlow, so it ticks inside installer_main's loop and inside the box's
        // own.
        timer->start(10);
        const int code = RunFlow(Body(title, "inst", row.runCommand).File("f", "x"), 1, [] {
            carvello::install_button->click();
            carvello::install_button->click();
        });
        EXPECT_EQ(code, 0);
        // PlainText shows that the box displays the markup as typed.
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(text, QString::fromStdString(row.text));
    }
}

} // namespace
