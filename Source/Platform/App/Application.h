// The application object, its message loop with the idle event, and the top-level windows, on
// SDL2. Every window is an OpenGL window (the graphics device renders into it); message boxes fall
// back to standard error where there is no display.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/App/WindowHandle.h"

namespace Platform {

class WindowTimer;

// A source of events beside SDL's queue (the network's sockets), served once per loop turn.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // Handles whatever is pending without waiting; answers whether there was anything.
  virtual bool DispatchPending() = 0;
};

enum class MessageKind { Error, Warning, Information };
enum class MessageButtons { Ok, OkCancel };

// A modal message box; answers true for OK. Without a display it writes
// "<caption>: <text>" to standard error and answers true.
bool ShowMessageBox(const std::string& caption, const std::string& text, MessageKind kind,
                    MessageButtons buttons);

void ShowCursor(bool show);
// The terminal bell on standard error: SDL has no system sound.
void Beep();

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int refreshRate = 0;
};
// The modes of the primary display, and the mode it shows now.
std::vector<DisplayMode> ListDisplayModes();
DisplayMode CurrentDisplayMode();

enum class MouseButton { Left, Right, Middle };

// A top-level window and the handlers of its events. The window is created hidden by the
// constructor; Show() makes it visible and runs OnShow the first time.
class Form {
 public:
  Form(const std::string& caption, int clientWidth, int clientHeight);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  std::function<void()> OnShow;
  std::function<void()> OnResize;  // the client area changed size
  std::function<void()> OnClick;   // a left press and release inside, before OnMouseUp
  std::function<void()> OnClose;   // the user closed the window; the application terminates
  // A typed character: text as Latin-1 bytes, Enter as '\r', Backspace as '\b', Escape as 27.
  std::function<void(char)> OnKeyPress;
  std::function<void(MouseButton, int x, int y)> OnMouseDown;
  std::function<void(MouseButton, int x, int y)> OnMouseUp;
  std::function<void(int x, int y)> OnMouseMove;
  std::function<void(bool focused)> OnFocusChange;

  void Show();
  void SetCaption(const std::string& caption);
  std::string Caption() const;
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientSize(int width, int height);
  // Window position and size on the desktop, as saved and restored around full screen.
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Rect Bounds() const;
  void SetBounds(const Rect& rect);
  bool Focused() const;

  WindowHandle Handle() const { return window_; }
  std::uint32_t WindowId() const;

 private:
  friend struct FormEvents;  // hands the window system's events to the handlers
  static std::string DisplayedTitle(const std::string& caption);

  WindowHandle window_ = nullptr;
  std::string caption_;
  std::string displayedTitle_;  // what the window shows now
  bool shown_ = false;
  bool leftPressed_ = false;
};

// Position and size of a window known by its handle alone, and showing it.
Form::Rect WindowBounds(WindowHandle window);
void SetWindowBounds(WindowHandle window, const Form::Rect& rect);
void ShowWindow(WindowHandle window);

// The one application object. Run() drains all pending events, dispatching them to their
// windows, then runs the window timers that are due; when nothing is pending it serves the event
// sources once and calls OnIdle, and waits for the next event or timer only when OnIdle answers
// true ("done"). While event sources exist that wait is cut into short slices, so that their
// events are served within a few milliseconds. An exception that
// escapes a handler inside Run() is shown by HandleException and the loop goes on.
class Application {
 public:
  static Application& Instance();

  void SetTitle(const std::string& title) { title_ = title; }
  const std::string& Title() const { return title_; }
  // The folder of the running executable, without a trailing separator.
  std::string ExeDir() const;
  // Tools that run the program on another data tree name its folder here.
  void SetExeDir(const std::string& folder) { exeDirOverride_ = folder; }

  std::function<bool()> OnIdle;

  void AddForm(Form* form);
  void RemoveForm(Form* form);

  void AddTimer(WindowTimer* timer);
  void RemoveTimer(WindowTimer* timer);

  void AddEventSource(EventSource* source);
  void RemoveEventSource(EventSource* source);

  void Run();
  // Dispatches every pending event, runs every due window timer once and serves the event
  // sources once, an exception out of any of them shown by HandleException; answers false once
  // the application is terminating.
  bool ProcessMessages();
  // The default exception handler: an error box with the exception's message, captioned with the
  // application's title.
  void HandleException(const std::exception& error);
  // Runs one handler; an exception out of it goes to HandleException instead of the caller.
  void RunShowingExceptions(const std::function<void()>& handler);
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

 private:
  friend struct FormEvents;
  Application();
  bool DispatchPendingEvent();
  bool RunDueTimers();
  void DispatchEventSources();
  void HandleOneMessage();
  void WaitForMessage();

  std::string title_;
  std::string exeDirOverride_;
  std::vector<Form*> forms_;
  std::vector<WindowTimer*> timers_;
  std::vector<EventSource*> eventSources_;
  bool terminated_ = false;
};

}  // namespace Platform
