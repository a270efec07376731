/*
 * Calls back once when the window's native surface goes away. Attach, which needs the native
 * window to exist, installs an event filter for Qt's own notice and, on X11, a native filter for
 * the server's; both lead to Gone.
 */
#include "app/qt/window_gone.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWidget>

namespace scatrix {

WindowGoneWatch::WindowGoneWatch(QWidget& window, std::function<void()> gone)
    : window_(window), gone_(std::move(gone)) {}

WindowGoneWatch::~WindowGoneWatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  if (handle_) handle_->removeEventFilter(this);
}

void WindowGoneWatch::Attach() {
  QWindow* handle = window_.windowHandle();
  // Without a native window this does nothing, so it can be called again later; a repeat with the
  // same handle changes nothing.
  if (!handle || handle == handle_) return;
  if (handle_) handle_->removeEventFilter(this);
  handle_ = handle;
  handle_->installEventFilter(this);
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    x11Window_ = static_cast<quint32>(handle_->winId());
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
}

bool WindowGoneWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == handle_ && event->type() == QEvent::PlatformSurface &&
      static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
          QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
    Gone();
  }
  return false;
}

// Qt selects the structure notifications of its top-level windows, so their destruction by
// another client comes in as a DestroyNotify; the toolkit itself does not act on it.
bool WindowGoneWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (x11Window_ == 0 || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit of response_type marks an event sent by another client with SendEvent. Masking it
  // off lets both kinds match: DestroyNotify is 17, or 145 with the bit set.
  if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
      reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == x11Window_) {
    Gone();
  }
  return false;
}

void WindowGoneWatch::Gone() {
  if (fired_) return;
  // Set before the callback, so a second notice arriving while it runs is dropped. Attach does not
  // reset it.
  fired_ = true;
  if (gone_) gone_();
}

}  // namespace scatrix
