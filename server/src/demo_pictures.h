#pragma once

#include <string>

namespace lidora::server {

// Small drawn PNG pictures for the demo records (no files shipped, nothing downloaded).
enum class DemoPicture { Profiles, Sheet, Tubes, Powder, Caps, Crate };

std::string demoPicturePng(DemoPicture picture);

} // namespace lidora::server
