// The image backend: doz.drv under x86 emulation (emulator/real_image.h).
#include "screen/driver_file.h"

#include <doz/emulator/real_image.h>

namespace doz::screen {

std::shared_ptr<host::ImageEngine> open_driver_file(const std::string& path) {
  return emulator::RealImage::open(path);
}

bool image_backend_built() { return true; }

}  // namespace doz::screen
