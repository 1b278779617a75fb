// The installer window, its painting and the flow around it.
#include "installer/window/MainWin.h"

#include "installer/Package.h"
#include "installer/SetupPrompts.h"
#include "platform/Process.h"
#include "platform/qt/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <new>

namespace carvello {

QWidget* main_window = nullptr;
QPushButton* install_button = nullptr;
uint32_t progress_total = 0;
int install_complete = 0;

namespace {

constexpr int kOuterWidth = 300;
constexpr int kOuterHeight = 140;

bool press_again = false;

// Draws the line from the current point to (x, y) without its end point, and
// makes (x, y) the current point. The window draws only straight lines along
// the axes, so each is a one-pixel-thick rectangle.
class LinePen {
public:
    explicit LinePen(QPainter& dc) : dc_(dc) {}
    void move_to(int x, int y) {
        x_ = x;
        y_ = y;
    }
    void line_to(int x, int y) {
        const QColor colour = dc_.pen().color();
        if (y == y_ && x != x_)
            dc_.fillRect(QRect(x > x_ ? x_ : x + 1, y, std::abs(x - x_), 1), colour);
        else if (x == x_ && y != y_)
            dc_.fillRect(QRect(x, y > y_ ? y_ : y + 1, 1, std::abs(y - y_)), colour);
        move_to(x, y);
    }

private:
    QPainter& dc_;
    int x_ = 0, y_ = 0;
};

void paint_progress(QPainter& dc) {
    const int w = main_window->width();
    const uint32_t bar =
        progress_bar_length(static_cast<uint32_t>(w), progress_done, progress_total);
    draw_frame_rect(dc, 30, 50, w - 30, 60);
    // A damaged total smaller than the content would push the bar out of
    // its frame.
    const int inside = std::max(w - 63, 0);
    fill_rect_lines(dc, 32, 52, 32 + static_cast<int>(std::min<uint32_t>(bar, inside)), 58);
}

void place_button() {
    if (install_button)
        install_button->setGeometry(main_window->width() / 2 - 60, main_window->height() - 35, 120,
                                    25);
}

class MainWin : public QWidget {
public:
    MainWin() {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
        setWindowTitle(QStringLiteral("Kestrune Carvello"));
        setObjectName(QStringLiteral("MainWin"));
        setFixedSize(kOuterWidth, kOuterHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter dc(this);
        const QFontMetrics metrics = dc.fontMetrics();
        dc.drawText(QPoint(10, 10 + metrics.ascent()), QString::fromLocal8Bit(package_title));
        LinePen pen(dc);
        pen.move_to(8, 30);
        pen.line_to(width() - 8, 30);
        if (progress_total == 0)
            dc.drawText(QPoint(68, 48 + metrics.ascent()),
                        QStringLiteral("Press install to continue"));
        else
            paint_progress(dc);
    }
    // The window stays until the final notice has been answered.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        QCoreApplication::quit();
    }
    // The client area changes once the window manager has framed the window.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        place_button();
    }
};

void show_box(const std::string& caption, const std::string& text, SetupPrompts::Icon icon) {
    current_setup_prompts().message(caption, text, icon);
}

void show_final_notice() {
    std::string text = "`" + package_title + "' has beed installed at `" + install_dir + "'";
    if (run_command.empty()) {
        show_box("Notice", text, SetupPrompts::Information);
    } else if (current_setup_prompts().ask_yes_no("Notice",
                                                  text + ". Do you want to run it now?")) {
        // By their bytes: a folder or a command not in UTF-8 would not survive
        // Qt's texts. Whether it started is not looked at.
        static_cast<void>(kw::StartDetached(run_command, installed_path));
    }
}

} // namespace

uint32_t progress_bar_length(uint32_t width, uint32_t done, uint32_t total) {
    if (total == 0)
        return 0;
    return static_cast<uint32_t>(uint64_t{width - 63} * done / total);
}

void draw_frame_rect(QPainter& dc, int x1, int y1, int x2, int y2) {
    LinePen pen(dc);
    pen.move_to(x1, y1);
    pen.line_to(x2, y1);
    pen.line_to(x2, y2);
    pen.line_to(x1, y2);
    pen.line_to(x1, y1);
}

void fill_rect_lines(QPainter& dc, int x1, int y1, int x2, int y2) {
    LinePen pen(dc);
    for (int y = y1; y <= y2; ++y) {
        pen.move_to(x1, y);
        pen.line_to(x2, y);
    }
}

void create_main_window() {
    progress_total = 0;
    install_complete = 0;
    auto* window = new MainWin;
    main_window = window;
    // The fixed size is the outer one, frame included, and so is the
    // centring; both are done again once the window manager has framed the
    // window and its frame is known.
    kw::PlaceWhenShown(*window, [window](const QMargins& frame) {
        window->setFixedSize(kOuterWidth - frame.left() - frame.right(),
                             kOuterHeight - frame.top() - frame.bottom());
        kw::MoveFrame(
            *window,
            kw::CentredFramePosition({kOuterWidth, kOuterHeight}, window->screen()->geometry()),
            frame);
    });
    window->show();

    install_button = new QPushButton(QStringLiteral("Install"), window);
    install_button->setObjectName(QStringLiteral("install_button"));
    place_button();
    install_button->show();
    QObject::connect(install_button, &QPushButton::clicked, [] { install_button_click(); });
}

int message_loop() {
    return QApplication::exec();
}

void draw_progress() {
    main_window->repaint(30, 50, main_window->width() - 59, 11);
}

void install_button_click() {
    if (install_complete == 1) {
        QCoreApplication::quit();
        return;
    }
    progress_total = total_file_bytes;
    main_window->repaint();
    install_button->setEnabled(false);
    install_button->setText(QStringLiteral("Installing..."));
    install_button->repaint();
    // The extraction runs inside Qt's click, which an exception must not
    // leave: running out of memory ends the installer like any failure.
    std::string failure;
    try {
        const SetupResult result = install_package(draw_progress);
        if (!result.ok())
            failure = result.text();
    } catch (const std::bad_alloc&) {
        failure = "Out of memory";
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        show_box("Setup", failure, SetupPrompts::Error);
        QCoreApplication::exit(1);
        return;
    }
    install_button->setEnabled(true);
    install_button->setText(QStringLiteral("Completed"));
    install_complete = 1;
    if (press_again)
        QTimer::singleShot(0, install_button, &QPushButton::click);
}

namespace {

int run_installer(const SetupResult& opened, bool press_button) {
    if (!opened.ok()) {
        show_box("Setup", opened.text(), SetupPrompts::Error);
        return 1;
    }
    create_main_window();
    press_again = press_button;
    if (press_button)
        QTimer::singleShot(0, install_button, &QPushButton::click);
    const int code = message_loop();
    close_package();
    if (code == 0 && install_complete == 1)
        show_final_notice();
    delete main_window;
    main_window = nullptr;
    install_button = nullptr;
    return code;
}

} // namespace

int installer_main(const std::string& path, uint32_t offset, bool press_button) {
    return run_installer(open_package(path, offset), press_button);
}

int installer_main(bool press_button) {
    return run_installer(open_package(), press_button);
}

} // namespace carvello
