// The driver's two identification strings: the device name that the image header
// points at, and the version text that the banner prints after it.
#pragma once

namespace doz::text {

inline constexpr char DeviceName[] = "DOZ-9000  720x348 monochrome";
inline constexpr char VersionText[] = "   V4.02   12-FEB-91\r\n";

}  // namespace doz::text
