#include "desktop/window_gone.h"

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
  if (!handle || !handle->handle()) return;
  if (handle != handle_) {
    if (handle_) handle_->removeEventFilter(this);
    handle_ = handle;
    handle_->installEventFilter(this);
  }
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (x11Window_ == 0) QCoreApplication::instance()->installNativeEventFilter(this);
    x11Window_ = static_cast<quint32>(handle_->winId());
  }
}

// The toolkit also destroys a platform window to make a new one (a change of window flags, of
// parent); that is no end, so the widget is looked at once the destruction is over.
bool WindowGoneWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == handle_ && event->type() == QEvent::PlatformSurface &&
      static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
          QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
    QMetaObject::invokeMethod(
        this, [this] { Check(false); }, Qt::QueuedConnection);
  }
  return false;
}

// Qt selects the structure notifications of its top-level windows, so their destruction by
// another client comes in as a DestroyNotify; the toolkit itself does not act on it.
bool WindowGoneWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (x11Window_ == 0 || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
      reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == x11Window_) {
    Check(true);
  }
  return false;
}

void WindowGoneWatch::Check(bool nativeDestroyed) {
  QWindow* handle = window_.windowHandle();
  // No platform window left, or the toolkit still holds the native window another client
  // destroyed: the window is gone. A new one made by the toolkit is watched instead.
  if (!handle || !handle->handle() ||
      (nativeDestroyed && static_cast<quint32>(handle->winId()) == x11Window_)) {
    Gone();
    return;
  }
  Attach();
}

void WindowGoneWatch::Gone() {
  if (fired_) return;
  fired_ = true;
  if (gone_) gone_();
}

}  // namespace scatrix
