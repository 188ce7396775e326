// What an effect keeps in its own folder for the tests that go over every effect, so that a new
// effect brings its own: its editor's golden pictures, <folder>/golden/<lower>.png at the
// factor 1 and <lower>-150.png, -200.png and -300.png at 1.5, 2 and 3.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// The golden picture of an effect's editor at its default settings; suffix "" for the factor 1,
// "-150", "-200" or "-300". root is the project's source folder, folder the effect's from it.
inline std::string goldenPicturePath(const std::string& root, const std::string& folder,
                                     const std::string& lower, const std::string& suffix = "") {
    return root + "/" + folder + "/golden/" + lower + suffix + ".png";
}

// Empty when the effect has that golden picture; otherwise the one line that says which file to
// make and how.
inline std::string missingGoldenPicture(const std::string& root, const std::string& folder,
                                        const std::string& lower, const std::string& suffix = "") {
    if (std::filesystem::exists(goldenPicturePath(root, folder, lower, suffix))) {
        return "";
    }
    return "no golden picture " + folder + "/golden/" + lower + suffix +
           ".png: make it with <build>/tools/snapshot/snapshot DIR and copy DIR/" + lower + suffix +
           ".png there (look at it first)";
}

} // namespace test_support
