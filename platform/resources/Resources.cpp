#include "platform/Resources.h"
#include "platform/LibraryTable.h"
#include "platform/kernel/OutOfMemory.h"
#include "platform/raster/Objects.h"
#include "platform/resources/BmpDecoder.h"

#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace {

// A registered BMP file: a copy of its own, or the library's built-in data.
struct BitmapResource {
    std::vector<unsigned char> copy;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

constinit platform::LibraryTable<std::map<std::pair<HINSTANCE, int>, BitmapResource>>
    bitmapResources;
const platform::FreedAtUnload freeBitmapResources(bitmapResources);

} // namespace

void registerBitmapResource(HINSTANCE module, int id, const unsigned char* bmpFileData,
                            std::size_t size) {
    if (!bmpFileData) {
        return;
    }
    // Without the memory for the copy the bitmap is not there, as a missing resource.
    platform::kernel::failOnException(false, [&] {
        BitmapResource resource;
        resource.copy.assign(bmpFileData, bmpFileData + size);
        resource.data = resource.copy.data();
        resource.size = size;
        // The copy's buffer moves with the vector: the pointer stays right.
        bitmapResources()[{module, id & 0xFFFF}] = std::move(resource);
        return true;
    });
}

void registerBuiltInBitmapResource(HINSTANCE module, int id, const unsigned char* bmpFileData,
                                   std::size_t size) {
    if (!bmpFileData) {
        return;
    }
    platform::kernel::failOnException(false, [&] {
        BitmapResource resource;
        resource.data = bmpFileData;
        resource.size = size;
        bitmapResources()[{module, id & 0xFFFF}] = std::move(resource);
        return true;
    });
}

void unregisterBitmapResources(HINSTANCE module) {
    auto* table = bitmapResources.ifMade();
    if (!table) {
        return;
    }
    for (auto entry = table->begin(); entry != table->end();) {
        entry = entry->first.first == module ? table->erase(entry) : std::next(entry);
    }
    // The library's unload hook forgets its bitmaps; the emptied table goes with them.
    bitmapResources.freeIfEmpty();
}

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) {
    return platform::kernel::failOnException<HBITMAP>(nullptr, [&]() -> HBITMAP {
        // Only numeric resource names are registered.
        if (!IS_INTRESOURCE(name)) {
            return nullptr;
        }
        const int id = int(reinterpret_cast<std::uintptr_t>(name) & 0xFFFF);
        const auto* table = bitmapResources.ifMade();
        if (!table) {
            return nullptr;
        }
        auto found = table->find({module, id});
        if (found == table->end()) {
            return nullptr;
        }
        auto surface = platform::resources::decodeBmp(found->second.data, found->second.size);
        if (!surface) {
            return nullptr;
        }
        auto bitmap = std::make_unique<platform::raster::Bitmap>(0, 0, 32);
        bitmap->surface = std::move(*surface);
        return static_cast<HBITMAP>(platform::raster::registerObject(std::move(bitmap)));
    });
}
