// The application object and its windows on SDL2: one message loop for every window, the idle
// call between event bursts, and the translation of SDL events into the forms' handlers.
#include "Platform/App/Application.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "Platform/App/SdlWindow.h"
#include "Platform/App/WindowTimer.h"
#include "Platform/Gfx/GfxWindow.h"

namespace Platform {

namespace {

// The window an event is addressed to, or 0 for events that belong to no window.
std::uint32_t EventWindowId(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    default: return 0;
  }
}

bool ToMouseButton(std::uint8_t sdlButton, MouseButton& button) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: button = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: button = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: button = MouseButton::Middle; return true;
    default: return false;
  }
}

// The keys whose typed character SDL sends as a key event only, never as text.
bool ControlCharacter(SDL_Keycode key, char& character) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: character = '\r'; return true;
    case SDLK_BACKSPACE: character = '\b'; return true;
    case SDLK_ESCAPE: character = '\x1b'; return true;
    default: return false;
  }
}

// Typed text arrives as UTF-8; the handlers take single-byte characters, so code points up to
// 255 are passed on as Latin-1 and the rest, which no single byte can hold, are skipped.
void ForEachTextCharacter(const char* text, const std::function<void(char)>& handler) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  while (*bytes != 0) {
    const unsigned char lead = *bytes++;
    if (lead < 0x80) {
      handler(static_cast<char>(lead));
      continue;
    }
    int continuation = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    std::uint32_t codePoint = lead & (0x3F >> continuation);
    for (; continuation > 0 && (*bytes & 0xC0) == 0x80; --continuation) {
      codePoint = (codePoint << 6) | (*bytes++ & 0x3F);
    }
    // Overlong forms of ASCII characters are malformed text, not characters.
    if (continuation == 0 && lead >= 0xC0 && codePoint >= 0x80 && codePoint <= 0xFF) {
      handler(static_cast<char>(codePoint));
    }
  }
}

// The headless drivers have no screen to show a box on; asked for one, SDL starts a helper
// program for it. Programs that run unattended (tests, the headless runner) ask for standard
// error with ZINDAR_MESSAGE_BOXES=stderr, so that no box on a real display waits for a click.
bool DriverShowsBoxes() {
  const char* boxes = std::getenv("ZINDAR_MESSAGE_BOXES");
  if (boxes != nullptr && std::strcmp(boxes, "stderr") == 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver == nullptr ||
         (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0);
}

}  // namespace

bool ShowMessageBox(const std::string& caption, const std::string& text, MessageKind kind,
                    MessageButtons buttons) {
  Application::Instance();
  const Uint32 kindFlag = kind == MessageKind::Error     ? SDL_MESSAGEBOX_ERROR
                          : kind == MessageKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                         : SDL_MESSAGEBOX_INFORMATION;
  constexpr int kOkId = 1;
  const SDL_MessageBoxButtonData buttonData[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kOkId, "OK"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
  };
  const SDL_MessageBoxData data{kindFlag,
                                nullptr,
                                caption.c_str(),
                                text.c_str(),
                                buttons == MessageButtons::OkCancel ? 2 : 1,
                                buttonData,
                                nullptr};
  int pressed = kOkId;
  if (!DriverShowsBoxes() || SDL_ShowMessageBox(&data, &pressed) < 0) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return true;
  }
  // A box with OK alone answers OK however it was closed.
  return buttons == MessageButtons::Ok || pressed == kOkId;
}

void ShowCursor(bool show) {
  Application::Instance();
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// SDL offers no system sound; the terminal bell is the nearest thing, and silent elsewhere.
void Beep() {
  std::fputc('\a', stderr);
  std::fflush(stderr);
}

namespace {

DisplayMode ToDisplayMode(const SDL_DisplayMode& mode) {
  // Bytes, not bits, of the format: a padded 24-bit color format counts as the 32 bits it
  // occupies, as display drivers report it.
  return {mode.w, mode.h, static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8, mode.refresh_rate};
}

}  // namespace

DisplayMode CurrentDisplayMode() {
  Application::Instance();
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return {};
  return ToDisplayMode(mode);
}

// Drivers may list placeholder modes without a size, and some list none at all; the mode the
// display shows now is always one of its modes.
std::vector<DisplayMode> ListDisplayModes() {
  Application::Instance();
  std::vector<DisplayMode> modes;
  const int count = SDL_GetNumDisplayModes(0);
  for (int index = 0; index < count; ++index) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, index, &mode) == 0 && mode.w > 0 && mode.h > 0) {
      modes.push_back(ToDisplayMode(mode));
    }
  }
  const DisplayMode current = CurrentDisplayMode();
  const bool listed = std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& mode) {
    return mode.width == current.width && mode.height == current.height &&
           mode.bitsPerPixel == current.bitsPerPixel;
  });
  if (!listed && current.width > 0) modes.push_back(current);
  return modes;
}

Form::Form(const std::string& caption, int clientWidth, int clientHeight)
    : caption_(caption), displayedTitle_(DisplayedTitle(caption)) {
  Application::Instance().AddForm(this);
  window_ = WindowHandleOf(GfxCreateWindow(displayedTitle_, SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, clientWidth, clientHeight,
                                           SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
  if (window_ == nullptr) {
    Application::Instance().RemoveForm(this);
    throw std::runtime_error(std::string("Cannot create the window: ") + SDL_GetError());
  }
}

Form::~Form() {
  Application::Instance().RemoveForm(this);
  SDL_DestroyWindow(SdlWindowOf(window_));
}

void Form::Show() {
  ShowWindow(window_);
  if (shown_) return;
  shown_ = true;
  // The first show is a window event like any other: an exception out of its handler is shown
  // by the application's handler rather than ending the program before its loop runs.
  if (OnShow) Application::Instance().RunShowingExceptions(OnShow);
}

// Each title change is a request to the window system, and the game sets its caption every
// frame: only a changed title goes out.
void Form::SetCaption(const std::string& caption) {
  caption_ = caption;
  std::string title = DisplayedTitle(caption);
  if (title == displayedTitle_) return;
  displayedTitle_ = std::move(title);
  SDL_SetWindowTitle(SdlWindowOf(window_), displayedTitle_.c_str());
}

std::string Form::Caption() const { return caption_; }

// The desktop knows one title per window, where Windows showed the application's title on the
// task bar and the caption on the window: the window shows both.
std::string Form::DisplayedTitle(const std::string& caption) {
  const std::string& title = Application::Instance().Title();
  return title.empty() ? caption : title + " - " + caption;
}

int Form::ClientWidth() const {
  int width = 0;
  SDL_GetWindowSize(SdlWindowOf(window_), &width, nullptr);
  return width;
}

int Form::ClientHeight() const {
  int height = 0;
  SDL_GetWindowSize(SdlWindowOf(window_), nullptr, &height);
  return height;
}

void Form::SetClientSize(int width, int height) {
  SDL_SetWindowSize(SdlWindowOf(window_), width, height);
}

Form::Rect Form::Bounds() const { return WindowBounds(window_); }

void Form::SetBounds(const Rect& rect) { SetWindowBounds(window_, rect); }

Form::Rect WindowBounds(WindowHandle window) {
  Form::Rect rect;
  SDL_GetWindowPosition(SdlWindowOf(window), &rect.x, &rect.y);
  SDL_GetWindowSize(SdlWindowOf(window), &rect.width, &rect.height);
  return rect;
}

void SetWindowBounds(WindowHandle window, const Form::Rect& rect) {
  SDL_SetWindowPosition(SdlWindowOf(window), rect.x, rect.y);
  SDL_SetWindowSize(SdlWindowOf(window), rect.width, rect.height);
}

void ShowWindow(WindowHandle window) { SDL_ShowWindow(SdlWindowOf(window)); }

bool Form::Focused() const {
  return (SDL_GetWindowFlags(SdlWindowOf(window_)) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

std::uint32_t Form::WindowId() const { return SDL_GetWindowID(SdlWindowOf(window_)); }

// The friend of Form and Application that hands SDL's events to the forms' handlers, so that no
// SDL type shows in their header.
struct FormEvents {
  static void ToForm(Form& form, const SDL_Event& event);
  static void ToApplication(Application& application, const SDL_Event& event);
};

void FormEvents::ToForm(Form& form, const SDL_Event& event) {
  MouseButton button;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (form.OnResize) form.OnResize();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (form.OnFocusChange) {
            form.OnFocusChange(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
          }
          break;
        case SDL_WINDOWEVENT_CLOSE:
          if (form.OnClose) form.OnClose();
          Application::Instance().Terminate();
          break;
      }
      break;
    case SDL_TEXTINPUT:
      if (form.OnKeyPress) ForEachTextCharacter(event.text.text, form.OnKeyPress);
      break;
    case SDL_KEYDOWN: {
      char character;
      if (form.OnKeyPress && ControlCharacter(event.key.keysym.sym, character)) {
        form.OnKeyPress(character);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (form.OnMouseMove) form.OnMouseMove(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (!ToMouseButton(event.button.button, button)) break;
      if (button == MouseButton::Left) form.leftPressed_ = true;
      if (form.OnMouseDown) form.OnMouseDown(button, event.button.x, event.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (!ToMouseButton(event.button.button, button)) break;
      // A click is a left press followed by its release inside the client area, reported
      // before the release itself.
      if (button == MouseButton::Left && form.leftPressed_) {
        form.leftPressed_ = false;
        const bool inside = event.button.x >= 0 && event.button.y >= 0 &&
                            event.button.x < form.ClientWidth() &&
                            event.button.y < form.ClientHeight();
        if (inside && form.OnClick) form.OnClick();
      }
      if (form.OnMouseUp) form.OnMouseUp(button, event.button.x, event.button.y);
      break;
  }
}

Application& Application::Instance() {
  static Application application;
  return application;
}

// SDL stays initialized until the process ends, so that windows and devices released by
// objects that outlive this one at exit are still released through a live library. The GL
// library is loaded once for the same span: SDL would otherwise unload and reload the driver
// whenever the last window closes and another opens.
Application::Application() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) !=
      0) {
    std::fprintf(stderr, "SDL initialisation failed: %s\n", SDL_GetError());
    return;
  }
  SDL_GL_LoadLibrary(nullptr);
}

std::string Application::ExeDir() const {
  if (!exeDirOverride_.empty()) return exeDirOverride_;
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path().string();
  return exe.parent_path().string();
}

void Application::AddForm(Form* form) { forms_.push_back(form); }

void Application::RemoveForm(Form* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}

void Application::AddTimer(WindowTimer* timer) { timers_.push_back(timer); }

void Application::RemoveTimer(WindowTimer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

void Application::AddEventSource(EventSource* source) { eventSources_.push_back(source); }

void Application::RemoveEventSource(EventSource* source) {
  eventSources_.erase(std::remove(eventSources_.begin(), eventSources_.end(), source),
                      eventSources_.end());
}

// A source may leave the loop while it is served, so the walk goes over a copy.
void Application::DispatchEventSources() {
  const std::vector<EventSource*> sources = eventSources_;
  for (EventSource* source : sources) {
    if (std::find(eventSources_.begin(), eventSources_.end(), source) == eventSources_.end()) {
      continue;
    }
    source->DispatchPending();
  }
}

void FormEvents::ToApplication(Application& application, const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    application.Terminate();
    return;
  }
  const std::uint32_t windowId = EventWindowId(event);
  if (windowId == 0) return;
  for (Form* form : application.forms_) {
    if (form->WindowId() == windowId) {
      ToForm(*form, event);
      return;
    }
  }
}

bool Application::DispatchPendingEvent() {
  SDL_Event event;
  if (!SDL_PollEvent(&event)) return false;
  FormEvents::ToApplication(*this, event);
  return true;
}

// Each due timer runs once; a handler may start or free timers, so the walk goes over a copy and
// skips the timers freed meanwhile.
bool Application::RunDueTimers() {
  const std::uint64_t now = SDL_GetTicks64();
  const std::vector<WindowTimer*> due = timers_;
  bool ran = false;
  for (WindowTimer* timer : due) {
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) continue;
    ran = timer->RunIfDue(now) || ran;
  }
  return ran;
}

// As in Run(), an exception out of a handler is shown and the rest still runs: a map load that
// lets messages run between its lines is not ended by one of them.
bool Application::ProcessMessages() {
  RunShowingExceptions([this] {
    while (DispatchPendingEvent()) {
    }
  });
  RunShowingExceptions([this] { RunDueTimers(); });
  RunShowingExceptions([this] { DispatchEventSources(); });
  return !terminated_;
}

void Application::HandleException(const std::exception& error) {
  ShowMessageBox(title_, error.what(), MessageKind::Error, MessageButtons::Ok);
}

void Application::RunShowingExceptions(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

void Application::WaitForMessage() {
  // SDL cannot wake for a socket, so while event sources exist the wait is short.
  constexpr std::uint64_t kEventSourceSlice = 5;
  SDL_Event event;
  bool received;
  if (timers_.empty() && eventSources_.empty()) {
    received = SDL_WaitEvent(&event) != 0;
  } else {
    std::uint64_t wait = INT_MAX;
    const std::uint64_t now = SDL_GetTicks64();
    for (const WindowTimer* timer : timers_) {
      wait = std::min(wait, timer->DueAt() > now ? timer->DueAt() - now : 0);
    }
    if (!eventSources_.empty()) wait = std::min(wait, kEventSourceSlice);
    received = SDL_WaitEventTimeout(&event, int(wait)) != 0;
  }
  if (received) FormEvents::ToApplication(*this, event);
}

void Application::HandleOneMessage() {
  if (DispatchPendingEvent() || RunDueTimers()) return;
  DispatchEventSources();
  // A copy, so that the handler may replace or clear OnIdle while it runs.
  const std::function<bool()> idle = OnIdle;
  const bool done = idle ? idle() : true;
  if (done && !terminated_) WaitForMessage();
}

void Application::Run() {
  while (!terminated_) {
    try {
      HandleOneMessage();
    } catch (const std::exception& error) {
      HandleException(error);
    }
  }
}

}  // namespace Platform
