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

constinit platform::LibraryTable<std::map<std::pair<HINSTANCE, int>, std::vector<unsigned char>>>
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
        std::vector<unsigned char> copy(bmpFileData, bmpFileData + size);
        bitmapResources()[{module, id & 0xFFFF}].swap(copy);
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
        auto surface = platform::resources::decodeBmp(found->second.data(), found->second.size());
        if (!surface) {
            return nullptr;
        }
        auto bitmap = std::make_unique<platform::raster::Bitmap>(0, 0, 32);
        bitmap->surface = std::move(*surface);
        return static_cast<HBITMAP>(platform::raster::registerObject(std::move(bitmap)));
    });
}
