// carvello's one window and its flow from start to exit: a fixed window with
// the package title, a separator, the prompt or the progress bar, and one
// button that starts the installation and, once it is done, ends the program.
//
// Like the extraction it drives, this is procedural code over globals for the
// whole run. The extraction runs inside the button's click and repaints the
// bar synchronously after every chunk; no other event is handled meanwhile.
#pragma once

#include <cstdint>
#include <string>

class QPainter;
class QPushButton;
class QWidget;

namespace carvello {

extern QWidget* main_window;
extern QPushButton* install_button;
// 0 until Install is pressed, then total_file_bytes: painting shows the
// prompt while it is 0 and the bar afterwards.
extern uint32_t progress_total;
// 1 once the extraction has completed: the button then ends the program and
// the final notice is shown.
extern int install_complete;

// Creates, centres and shows the window and its button.
void create_main_window();
// Runs the event loop until quit; returns the code the loop was left with.
int message_loop();
// Repaints the bar at once, outside the event loop.
void draw_progress();
// The bar's length in pixels for client width `width`:
// (width - 63) * done / total as a 64-bit product, truncating; 0 for total 0.
uint32_t progress_bar_length(uint32_t width, uint32_t done, uint32_t total);
// The two steps of the bar. Each line leaves out its end point.
void draw_frame_rect(QPainter& dc, int x1, int y1, int x2, int y2);
void fill_rect_lines(QPainter& dc, int x1, int y1, int x2, int y2);
// What the button does: install, or end the program once installed. A failed
// installation, running out of memory included, shows its "Setup" box and
// leaves the loop with code 1.
void install_button_click();

// The installer from start to exit, for the package `offset` bytes into
// `path`: open it (a failure shows a "Setup" box and gives 1), run the window
// until it is closed or ended, close the package, show the final notice when
// something was installed (offering the run command, which starts in the
// install directory through /bin/sh -c), and give the exit code. With
// `press_button` the button is pressed as soon as the window is up and again
// when the installation has completed.
int installer_main(const std::string& path, uint32_t offset, bool press_button = false);
// The same for the program's own package (open_package()).
int installer_main(bool press_button);

} // namespace carvello
