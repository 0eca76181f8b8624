// The error the media layer raises for a file it cannot read or decode.
// Depends on nothing.
#pragma once

#include <stdexcept>

namespace Platform {

class MediaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Platform
