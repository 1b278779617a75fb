// Placing top-level windows by their frames. A window manager frames a window
// only once it is mapped, so before that nobody knows how large the frame
// will be; Qt's own centring guesses it and places the client area, which
// leaves dialogs too high and off to one side. Here a window is placed when
// it is shown, by the frame its owner has, and placed again by its own frame
// as soon as it has been framed. Without a window manager the frame is the
// client area, and the first placement already stands.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace kw {

// The frame around `window`'s client area; empty until a window manager has
// framed it, and always without one.
QMargins FrameMargins(const QWidget& window);

// The position of a frame of `frameSize` centred in `area`, each half
// computed separately and truncated: area.x + area.width / 2 - width / 2.
QPoint CentredFramePosition(QSize frameSize, const QRect& area);

// Calls `place` each time `window` is shown: first before the window is
// mapped, with the frame margins it is expected to get (its own when it has
// been framed before, else those of its owner's window), then once more as
// soon as it has been exposed and framed, when its frame differs from the one
// expected. `place` moves or sizes the window by the margins it is given.
// Owned by `window`.
void PlaceWhenShown(QWidget& window, std::function<void(const QMargins& frame)> place);

// Moves `window` so that its frame, of margins `frame`, starts at
// `framePosition`; the size stays.
void MoveFrame(QWidget& window, QPoint framePosition, const QMargins& frame);

// What a window is centred on.
enum class CentreOn {
    Owner,   // the frame of the owner's window; the desktop when there is none
    Desktop, // the free area of the screen the owner (or the window) is on
};

// Centres `window`'s frame over `where` each time it is shown, keeping it
// within the free area of that screen.
void CentreWhenShown(QWidget& window, CentreOn where);

} // namespace kw
