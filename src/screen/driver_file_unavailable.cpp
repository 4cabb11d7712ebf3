// The image backend of a doz built without the emulator (DOZ_BUILD_IMAGE=OFF).
#include "screen/driver_file.h"

namespace doz::screen {

std::shared_ptr<host::ImageEngine> open_driver_file(const std::string&) {
  throw Error("this doz was built without the image backend (DOZ_BUILD_IMAGE=OFF)");
}

bool image_backend_built() { return false; }

}  // namespace doz::screen
