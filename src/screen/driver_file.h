// Opening the real driver file for the screen's image backend; built with the emulator
// where doz has it (driver_file.cpp), else a stand-in that says it is missing.
#pragma once
#include <memory>
#include <string>

#include <doz/host/session.h>

namespace doz::screen {

// The image engine that runs `path`; throws doz::Error when it cannot.
std::shared_ptr<host::ImageEngine> open_driver_file(const std::string& path);
bool image_backend_built();

}  // namespace doz::screen
