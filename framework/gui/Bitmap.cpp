#include "framework/gui/Bitmap.h"

#include <cmath>
#include <initializer_list>

#include "framework/gui/Color.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/Scale.h"
#include "platform/ModuleHandle.h"

namespace gui {

namespace {

// A memory device context compatible with the target, with one bitmap selected for the
// length of a scope.
class MemoryContext {
public:
    MemoryContext(HDC target, HBITMAP bitmap) : dc(CreateCompatibleDC(target)) {
        if (dc != nullptr && bitmap != nullptr) {
            previous = SelectObject(dc, bitmap);
        }
    }
    ~MemoryContext() {
        if (dc == nullptr) {
            return;
        }
        if (previous != nullptr) {
            SelectObject(dc, previous);
        }
        DeleteDC(dc);
    }
    MemoryContext(const MemoryContext&) = delete;
    MemoryContext& operator=(const MemoryContext&) = delete;

    HDC get() const { return dc; }

private:
    HDC dc;
    HGDIOBJ previous = nullptr;
};

// A bitmap that lives for one scope.
class ScratchBitmap {
public:
    explicit ScratchBitmap(HBITMAP bitmap) : bitmap(bitmap) {}
    ~ScratchBitmap() {
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
    }
    ScratchBitmap(const ScratchBitmap&) = delete;
    ScratchBitmap& operator=(const ScratchBitmap&) = delete;

    HBITMAP get() const { return bitmap; }
    // Keeps the bitmap beyond the scope.
    HBITMAP release() {
        HBITMAP kept = bitmap;
        bitmap = nullptr;
        return kept;
    }

private:
    HBITMAP bitmap;
};

} // namespace

std::int32_t Bitmap::scaledResourceId(std::int32_t resourceId, double scale) {
    return resourceId + 1000 * scaleIndex(scale);
}

bool Bitmap::isAvailable(std::int32_t resourceId, double scale) {
    HBITMAP probe = LoadBitmapA(static_cast<HINSTANCE>(moduleHandle),
                                MAKEINTRESOURCEA(scaledResourceId(resourceId, scale)));
    if (probe == nullptr) {
        return false;
    }
    DeleteObject(probe);
    return true;
}

Bitmap::Bitmap(std::int32_t resourceId, double scale)
    : resourceId(resourceId), scale(nearestScale(scale)) {
    image = LoadBitmapA(static_cast<HINSTANCE>(moduleHandle),
                        MAKEINTRESOURCEA(scaledResourceId(resourceId, this->scale)));
    if (image == nullptr) {
        return;
    }
    BITMAP description{};
    if (GetObjectA(image, sizeof(description), &description) != 0) {
        deviceWidth = description.bmWidth;
        deviceHeight = description.bmHeight;
        // The logical size whose device size this is: toDevice moves a coordinate by less
        // than half a pixel, less than half a logical pixel after the division.
        width = std::int32_t(std::lround(double(deviceWidth) / this->scale));
        height = std::int32_t(std::lround(double(deviceHeight) / this->scale));
    }
}

Bitmap::~Bitmap() {
    if (image != nullptr) {
        DeleteObject(image);
    }
    for (HBITMAP made : {mask, keyCleared, workBitmap}) {
        if (made != nullptr) {
            DeleteObject(made);
        }
    }
}

void Bitmap::addRef() {
    ++referenceCount;
}

void Bitmap::release() {
    if (--referenceCount == 0) {
        delete this;
    }
}

POINT Bitmap::logicalSize(HDC dc) const {
    // The image's own pixels, whatever the scale.
    POINT size{deviceWidth, deviceHeight};
    DPtoLP(dc, &size, 1);
    return size;
}

bool Bitmap::deviceBlock(const DrawContext& context, const Rect& destination, const Point& offset,
                         RECT& block, POINT& source) const {
    if (scale == 1.0 && context.getScale() == 1.0) {
        block = RECT{destination.left, destination.top, destination.right, destination.bottom};
        source = POINT{offset.h, offset.v};
        return true;
    }
    block.left = context.toDevice(destination.left);
    block.top = context.toDevice(destination.top);
    block.right = context.toDevice(destination.right);
    block.bottom = context.toDevice(destination.bottom);
    source.x = toDevice(offset.h, scale);
    source.y = toDevice(offset.v, scale);
    if (offset.h + destination.width() >= width && source.x < deviceWidth) {
        block.right = block.left + (deviceWidth - source.x);
    }
    if (offset.v + destination.height() >= height && source.y < deviceHeight) {
        block.bottom = block.top + (deviceHeight - source.y);
    }
    return block.right > block.left && block.bottom > block.top;
}

void Bitmap::draw(DrawContext& context, const Rect& destination, const Point& offset) {
    HDC target = context.getDeviceContext();
    if (image == nullptr || target == nullptr) {
        return;
    }
    RECT block{};
    POINT corner{};
    if (!deviceBlock(context, destination, offset, block, corner)) {
        return;
    }
    MemoryContext source(target, image);
    BitBlt(target, block.left, block.top, block.right - block.left, block.bottom - block.top,
           source.get(), corner.x, corner.y, SRCCOPY);
}

void Bitmap::makeMask(HDC target) {
    MemoryContext imageContext(target, image);
    const POINT size = logicalSize(imageContext.get());

    ScratchBitmap oneBit(CreateBitmap(size.x, size.y, 1, 1, nullptr));
    ScratchBitmap inverse(CreateBitmap(size.x, size.y, 1, 1, nullptr));
    ScratchBitmap cleared(CreateCompatibleBitmap(target, size.x, size.y));
    ScratchBitmap work(CreateCompatibleBitmap(target, size.x, size.y));
    if (oneBit.get() == nullptr || inverse.get() == nullptr || cleared.get() == nullptr ||
        work.get() == nullptr) {
        return;
    }
    {
        MemoryContext maskContext(target, oneBit.get());
        MemoryContext inverseContext(target, inverse.get());
        MemoryContext clearedContext(target, cleared.get());
        if (maskContext.get() == nullptr || inverseContext.get() == nullptr ||
            clearedContext.get() == nullptr) {
            return;
        }
        SetMapMode(imageContext.get(), GetMapMode(target));
        // A colour-to-monochrome copy turns the source's background colour into 1 and every
        // other colour into 0.
        COLORREF background = SetBkColor(imageContext.get(), systemColor(colorTransparent));
        BitBlt(maskContext.get(), 0, 0, size.x, size.y, imageContext.get(), 0, 0, SRCCOPY);
        SetBkColor(imageContext.get(), background);
        // The image with its key-colour pixels black, to be painted over the cleared target.
        BitBlt(inverseContext.get(), 0, 0, size.x, size.y, maskContext.get(), 0, 0, NOTSRCCOPY);
        BitBlt(clearedContext.get(), 0, 0, size.x, size.y, imageContext.get(), 0, 0, SRCCOPY);
        BitBlt(clearedContext.get(), 0, 0, size.x, size.y, inverseContext.get(), 0, 0, SRCAND);
    }
    mask = oneBit.release();
    keyCleared = cleared.release();
    workBitmap = work.release();
}

void Bitmap::drawMasked(DrawContext& context, const Rect& destination, const Point& offset) {
    HDC target = context.getDeviceContext();
    if (image == nullptr || target == nullptr) {
        return;
    }
    if (mask == nullptr) {
        makeMask(target);
        if (mask == nullptr) {
            return;
        }
    }

    RECT block{};
    POINT corner{};
    if (!deviceBlock(context, destination, offset, block, corner)) {
        return;
    }
    MemoryContext maskContext(target, mask);
    MemoryContext clearedContext(target, keyCleared);
    MemoryContext workContext(target, workBitmap);
    if (maskContext.get() == nullptr || clearedContext.get() == nullptr ||
        workContext.get() == nullptr) {
        return;
    }
    const POINT size = logicalSize(clearedContext.get());
    const int w = size.x;
    const int h = size.y;
    // The block goes where the image's pixel at the offset lands on the destination's
    // top-left corner, so a non-zero offset shows the same part of the image as draw does.
    const int blockLeft = block.left - corner.x;
    const int blockTop = block.top - corner.y;

    // Composed off the target, so that the target never shows a half-drawn image.
    BitBlt(workContext.get(), 0, 0, w, h, target, blockLeft, blockTop, SRCCOPY);
    // Mask bits of 1 (key colour) become white in a colour copy and keep the background;
    // bits of 0 become black and clear it.
    BitBlt(workContext.get(), 0, 0, w, h, maskContext.get(), 0, 0, SRCAND);
    BitBlt(workContext.get(), 0, 0, w, h, clearedContext.get(), 0, 0, SRCPAINT);
    BitBlt(target, block.left, block.top, block.right - block.left, block.bottom - block.top,
           workContext.get(), corner.x, corner.y, SRCCOPY);
}

} // namespace gui
