// Renders the gallery frame headless and saves its picture: gallery <output.png> [SCALE].
#include <cstdio>
#include <cstdlib>

#include "framework/gui/Frame.h"
#include "framework/gui/Scale.h"
#include "platform/WinApi.h"
#include "platform/testing/Testing.h"
#include "tools/gallery/GalleryFrame.h"
#include "tools/gallery/GalleryLayout.h"

using namespace gui;

int main(int argc, char** argv) {
    const char* output = argc > 1 ? argv[1] : "gallery.png";
    const double scale = argc > 2 ? gui::nearestScale(std::atof(argv[2])) : 1.0;

    WNDCLASSA hostClass{};
    hostClass.lpfnWndProc = &DefWindowProcA;
    hostClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    hostClass.lpszClassName = "GalleryHost";
    RegisterClassA(&hostClass);
    HWND host = CreateWindowExA(0, "GalleryHost", "Gallery", WS_POPUP | WS_VISIBLE, 0, 0,
                                gui::toDevice(gallery::frameWidth, scale),
                                gui::toDevice(gallery::frameHeight, scale), nullptr, nullptr,
                                nullptr, nullptr);

    Frame* frame = gallery::makeGalleryFrame(host, scale);
    platform::testing::paint(frame->getWindowHandle());
    const bool saved = platform::testing::savePng(
        platform::testing::windowPicture(frame->getWindowHandle()), output);
    delete frame;
    DestroyWindow(host);
    if (!saved) {
        std::fprintf(stderr, "gallery: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
