// Placing windows by their frames, once before they are mapped and again
// once the window manager has framed them.
#include "platform/qt/WindowPlacement.h"

#ifdef KW_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace kw {

namespace {

// Watches the window for its Show event, its platform window for the first
// exposure after it, and from then on the frame until it is known. Qt learns
// a frame from a property the window manager sets and sends no event for it;
// it may come just before the window is exposed or just after, so the frame
// is looked at again for a short while.
class Placer : public QObject {
public:
    Placer(QWidget& window, std::function<void(const QMargins&)> place)
        : QObject(&window), window_(window), place_(std::move(place)) {
        window.installEventFilter(this);
        retry_.setInterval(kRetryMs);
        connect(&retry_, &QTimer::timeout, this, [this] {
            if (++retries_ >= kRetries)
                retry_.stop();
            PlaceByFrame();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) {
            Shown();
        } else if (watched == &window_ && event->type() == QEvent::Hide) {
            Forget();
        } else if (watching_ && watched == watching_ && event->type() == QEvent::Expose &&
                   watching_->isExposed()) {
            Forget();
            retries_ = 0;
            retry_.start();
            PlaceByFrame();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kRetryMs = 20;
    static constexpr int kRetries = 25;

    void Shown() {
        Forget();
        placed_ = ExpectedMargins();
        place_(placed_);
        // The platform window exists once the widget is being shown.
        watching_ = window_.windowHandle();
        if (watching_)
            watching_->installEventFilter(this);
    }

    // A frame not known yet is no better than the one expected; without a
    // window manager none ever comes, and the first placement stands.
    void PlaceByFrame() {
        const QMargins frame = FrameMargins(window_);
        if (frame.isNull())
            return;
        retry_.stop();
        framed_ = true;
        if (frame != placed_) {
            placed_ = frame;
            place_(frame);
        }
    }

    void Forget() {
        retry_.stop();
        if (watching_)
            watching_->removeEventFilter(this);
        watching_ = nullptr;
    }

    // A window manager frames the windows of one program alike, so the
    // owner's frame is the best guess for a window never framed before. The
    // window's own frame is not asked for before it is mapped: Qt would keep
    // the empty answer even after the window manager has framed it.
    QMargins ExpectedMargins() const {
        if (framed_)
            return placed_;
        if (const QWidget* owner = window_.parentWidget())
            return FrameMargins(*owner->window());
        return {};
    }

    QWidget& window_;
    std::function<void(const QMargins&)> place_;
    QPointer<QWindow> watching_;
    QMargins placed_;
    bool framed_ = false;
    QTimer retry_;
    int retries_ = 0;
};

#ifdef KW_HAVE_XCB
// The frame an X window manager has put around `window`, from the property
// it sets on the window; nothing when there is no such property, or no X.
// Asked here rather than through Qt, which sometimes keeps the empty frame
// it saw before the window was mapped for good.
std::optional<QMargins> WindowManagerFrame(const QWidget& window) {
    // Other platforms (offscreen among them) may offer an X interface with
    // no connection behind it.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const WId id = window.internalWinId();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !id)
        return std::nullopt;
    static const char kName[] = "_NET_FRAME_EXTENTS";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName),
                              nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, static_cast<xcb_window_t>(id),
                                                atom->atom, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                    static_cast<int>(extents[1]), static_cast<int>(extents[3]));
}
#endif

const QScreen* ScreenOf(const QWidget& widget) {
    if (const QScreen* screen = widget.screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

QMargins FrameMargins(const QWidget& window) {
#ifdef KW_HAVE_XCB
    if (const std::optional<QMargins> frame = WindowManagerFrame(window))
        return *frame;
#endif
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

QPoint CentredFramePosition(QSize frameSize, const QRect& area) {
    return {area.x() + area.width() / 2 - frameSize.width() / 2,
            area.y() + area.height() / 2 - frameSize.height() / 2};
}

void PlaceWhenShown(QWidget& window, std::function<void(const QMargins& frame)> place) {
    new Placer(window, std::move(place));
}

void MoveFrame(QWidget& window, QPoint framePosition, const QMargins& frame) {
    // The client area's geometry, so that the platform does not convert the
    // position by a frame it does not know yet.
    window.setGeometry(
        QRect(framePosition + QPoint(frame.left(), frame.top()), window.geometry().size()));
}

void CentreWhenShown(QWidget& window, CentreOn where) {
    PlaceWhenShown(window, [&window, where](const QMargins& frame) {
        const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
        const QScreen* screen = ScreenOf(owner ? *owner : window);
        const QRect desktop = screen ? screen->availableGeometry() : QRect();
        const QRect area = where == CentreOn::Owner && owner ? owner->frameGeometry() : desktop;
        const QSize size = window.geometry().size().grownBy(frame);
        QPoint pos = CentredFramePosition(size, area);
        // Never with the title bar out of reach: within the owner's screen,
        // the top left corner first.
        if (!desktop.isEmpty()) {
            pos.setX(
                std::max(desktop.left(), std::min(pos.x(), desktop.right() + 1 - size.width())));
            pos.setY(
                std::max(desktop.top(), std::min(pos.y(), desktop.bottom() + 1 - size.height())));
        }
        MoveFrame(window, pos, frame);
    });
}

} // namespace kw
