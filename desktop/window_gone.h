#pragma once

#include <functional>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

namespace scatrix {

// Tells once when a top-level widget's window goes away without being closed: its platform
// window destroyed by the toolkit, or on X11 its native window destroyed by another client (as
// when the session ends, or `xdotool windowclose`). The widget itself lives on, invisible, so a
// program that is not told would go on running without a window.
class WindowGoneWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  WindowGoneWatch(QWidget& window, std::function<void()> gone);
  ~WindowGoneWatch() override;
  WindowGoneWatch(const WindowGoneWatch&) = delete;
  WindowGoneWatch& operator=(const WindowGoneWatch&) = delete;

  // Starts watching the widget's platform window; call once it has one (after show).
  void Attach();

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Check(bool nativeDestroyed);
  void Gone();

  QWidget& window_;
  std::function<void()> gone_;
  QPointer<QWindow> handle_;
  // The native window on X11, 0 elsewhere.
  quint32 x11Window_ = 0;
  bool fired_ = false;
};

}  // namespace scatrix
