// The one failure doz reports to C++ hosts: an exception carrying a message. Thrown by
// the screen, the session, the image loader and the picture writers; the drawing core
// itself never throws.
#pragma once
#include <stdexcept>
#include <string>

namespace doz {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace doz
