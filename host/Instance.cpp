/*
 * Picks the loader for a location from what is on disk and how the text looks, then hands the work
 * to that loader. loaderFor decides, and openInstance and pluginIdsAt both go through it, so the
 * directory, URI, extension and exported-entry tests apply alike to opening and to listing. The
 * three loaders are constant records of a format with its open and checks functions.
 */
#include "host/Instance.h"

#include "host/clap/ClapLibrary.h"
#include "host/clap/ClapLoader.h"
#include "host/lv2/Lv2Loader.h"
#include "host/vst2/Vst2Loader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace pluginhost {

namespace {

constexpr Loader vst2Loader{Format::vst2, &vst2::open, &vst2::checks};
constexpr Loader clapLoader{Format::clap, &clap::open, &clap::checks};
constexpr Loader lv2Loader{Format::lv2, &lv2::open, &lv2::checks};

// Lower-cased byte by byte: "Foo.CLAP" gives ".clap", and a name without an extension gives an
// empty text.
std::string lowerExtension(const std::string& location) {
    std::string extension = std::filesystem::path(location).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// "scheme:rest" with a scheme of two or more letters, digits, '+', '-' or '.', starting with
// a letter: a URI rather than a path (a Windows drive letter is one letter).
bool looksLikeUri(const std::string& location) {
    const std::size_t colon = location.find(':');
    // A colon at position 0 or 1 (a drive letter, as in "C:\x") or at the very end means no URI;
    // "urn:x", with its colon at 3, passes this test.
    if (colon == std::string::npos || colon < 2 || colon + 1 == location.size()) {
        return false;
    }
    if (!std::isalpha(static_cast<unsigned char>(location[0]))) {
        return false;
    }
    return std::all_of(
        location.begin(), location.begin() + static_cast<std::ptrdiff_t>(colon),
        [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

} // namespace

const char* formatKey(Format format) {
    switch (format) {
    case Format::vst2:
        return "vst2";
    case Format::clap:
        return "clap";
    case Format::lv2:
        return "lv2";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

const char* formatName(Format format) {
    switch (format) {
    case Format::vst2:
        return "VST 2";
    case Format::clap:
        return "CLAP";
    case Format::lv2:
        return "LV2";
    }
    return "?";
}

const Loader* loaderFor(const std::string& location, std::string& error) {
    std::error_code failure;
    // The error_code overloads do not throw: a missing or unreadable location simply reads as not
    // found.
    const auto status = std::filesystem::status(location, failure);
    if (std::filesystem::is_directory(status)) {
        // A folder named .lv2 is taken at once; any other folder needs a manifest.ttl inside to
        // count as a bundle.
        if (lowerExtension(location) == ".lv2" ||
            std::filesystem::exists(std::filesystem::path(location) / "manifest.ttl", failure)) {
            return &lv2Loader;
        }
        error = location + " is a directory but not an LV2 bundle (no manifest.ttl)";
        return nullptr;
    }
    // Only a location that is not on disk may be taken for a URI, so an existing path is never
    // treated as one.
    if (!std::filesystem::exists(status) && looksLikeUri(location)) {
        return &lv2Loader;
    }
    // The .clap extension decides before the file is even looked at, which leaves the CLAP loader
    // to report a missing file.
    if (lowerExtension(location) == ".clap") {
        return &clapLoader;
    }
    if (std::filesystem::is_regular_file(status) &&
        claphost::ClapLibrary::exportsOnlyClapEntry(location)) {
        return &clapLoader;
    }
    // Anything else is taken for a VST 2 library, whose loader says what is wrong with it.
    return &vst2Loader;
}

std::vector<std::string> pluginIdsAt(const std::string& location, std::string& error) {
    const Loader* loader = loaderFor(location, error);
    if (loader == nullptr) {
        return {};
    }
    // Only CLAP files list their plug-ins; VST 2 and LV2 locations give an empty list with no
    // error set.
    if (loader->format == Format::clap) {
        return clap::pluginIds(location, error);
    }
    return {};
}

std::unique_ptr<Instance> openInstance(const std::string& location, const std::string& pluginId,
                                       std::string& error) {
    const Loader* loader = loaderFor(location, error);
    if (loader == nullptr) {
        return nullptr;
    }
    return loader->open(location, pluginId, error);
}

} // namespace pluginhost
