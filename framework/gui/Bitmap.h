// A bitmap resource of the plug-in library, shared by reference count. It draws either as a
// plain copy or with the key colour left out, so that a handle can move over a body without
// a box around it.
//
// A bitmap is loaded for a scale: the resource of the base id at editorScales[k] has the id
// base + 1000 * k and the device size of the base's logical size at that scale. Its width and
// height are the logical ones (what layouts compute with), its device size is separate; draw
// and drawMasked take logical rectangles and offsets and copy the device pixels, at the
// context's scale, which should be the bitmap's (a bitmap of another scale is copied pixel for
// pixel from the mapped corner, not stretched).
#pragma once

#include <cstdint>

#include "framework/gui/Point.h"
#include "framework/gui/Rect.h"
#include "platform/WinApi.h"

namespace gui {

class DrawContext;

class Bitmap {
public:
    // Loads the resource (the id's low 16 bits) from this library. A missing resource gives a
    // bitmap without an image and of size 0 by 0, which draws nothing. The count starts at 1,
    // the creator's reference.
    // At a scale other than 1 a missing scaled resource gives the same empty bitmap; the 1x
    // one is not used in its place (it would draw at half the size).
    explicit Bitmap(std::int32_t resourceId, double scale = 1.0);

    // The resource id of a base id at a scale.
    static std::int32_t scaledResourceId(std::int32_t resourceId, double scale);
    // Whether this library has the resource of the base id at the scale.
    static bool isAvailable(std::int32_t resourceId, double scale);

    // The base id, whatever the scale.
    std::int32_t getResourceId() const { return resourceId; }
    double getScale() const { return scale; }
    std::int32_t getWidth() const { return width; }
    std::int32_t getHeight() const { return height; }
    std::int32_t getDeviceWidth() const { return deviceWidth; }
    std::int32_t getDeviceHeight() const { return deviceHeight; }
    HBITMAP getHandle() const { return image; }
    HBITMAP getMask() const { return mask; }
    std::int32_t getReferenceCount() const { return referenceCount; }

    // Every holder of a pointer adds a reference when it stores it and releases it when it
    // drops it; the last release destroys the bitmap.
    void addRef();
    void release();

    // Copies a block of the destination's size from the image at the source offset to the
    // destination's top-left corner.
    void draw(DrawContext& context, const Rect& destination, const Point& offset);
    // As draw, but the image's pixels of colorTransparent leave the target as it was. The
    // mask (and the image cleared under it, and a scratch image to compose in) is made at the
    // first masked draw and kept, so the key colour is fixed then and later draws make nothing.
    void drawMasked(DrawContext& context, const Rect& destination, const Point& offset);

    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

private:
    ~Bitmap(); // only release destroys

    void makeMask(HDC target);
    POINT logicalSize(HDC dc) const;
    // The device rectangle and source corner of a draw: the destination mapped at the
    // context's scale and the offset at the bitmap's. A draw that reaches the image's far
    // edge takes the image's remaining device pixels, so a whole image always draws whole.
    bool deviceBlock(const DrawContext& context, const Rect& destination, const Point& offset,
                     RECT& block, POINT& source) const;

    std::int32_t resourceId;
    double scale = 1.0;
    HBITMAP image = nullptr;      // owned
    HBITMAP mask = nullptr;       // owned, one bit per pixel
    HBITMAP keyCleared = nullptr; // owned, the image with its key-colour pixels black
    HBITMAP workBitmap = nullptr; // owned, where a masked draw is composed
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t deviceWidth = 0;
    std::int32_t deviceHeight = 0;
    std::int32_t referenceCount = 1;
};

} // namespace gui
