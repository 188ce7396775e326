#include "platform/testing/Testing.h"

#include "fileformats/Png.h"

namespace platform::testing {

bool savePng(const Image& image, const std::string& path) {
    return fileformats::writePng(path, image.width, image.height, [&](int x, int y) {
               return image.at(x, y);
           }) == fileformats::PngResult::written;
}

} // namespace platform::testing
