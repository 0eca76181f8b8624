// A scoped watch over one window's input focus: the handler hears each gain and loss as the event
// enters the window system's queue, whether the window system sent it or the program pushed it.
#pragma once

#include <functional>
#include <memory>

#include "Platform/App/WindowHandle.h"

namespace Platform::Input {

class EventWatch;

class FocusWatch {
 public:
  FocusWatch(WindowHandle window, std::function<void(bool gained)> handler);
  ~FocusWatch();
  FocusWatch(const FocusWatch&) = delete;
  FocusWatch& operator=(const FocusWatch&) = delete;

 private:
  std::unique_ptr<EventWatch> watch_;
};

}  // namespace Platform::Input
