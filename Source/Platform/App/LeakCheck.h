// Under AddressSanitizer, the leak check of a program runs at its exit, while the GL driver's
// worker threads are being torn down; the checker then sometimes crashes stopping them. Programs
// that use the device run the check themselves at the end of main, with every thread idle; the
// check at exit is then skipped. Without the sanitizer this does nothing.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Platform {

inline void CheckLeaksBeforeExit() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
}

}  // namespace Platform
