// Where an effect keeps the pictures of its editor that the tests compare with: its own
// folder's golden/<lower><suffix>.png, the suffix naming the factor ("" at 1, "-150", "-200",
// "-300"), so that a new effect brings its pictures along. The snapshot tool draws them.
// Link effect_files (qmt_link_effect_files) to have the paths.
#pragma once

#include <filesystem>
#include <string>

#include "framework/effect/editors/EffectList.h"

namespace test_support {

// The source folder's path of the picture.
inline std::string goldenPicturePath(const effect::ListedEffect& effect,
                                     const std::string& suffix) {
    return std::string(QMT_SOURCE_ROOT) + "/" + effect.folder + "/golden/" + effect.lower + suffix +
           ".png";
}

// One line for a picture that is not there: the file to make and the commands that make it.
inline std::string missingGoldenPicture(const effect::ListedEffect& effect,
                                        const std::string& suffix) {
    const std::string file = std::string(effect.lower) + suffix + ".png";
    return "no golden picture " + std::string(effect.folder) + "/golden/" + file +
           ": make it with `cmake --build " QMT_BUILD_ROOT " --target snapshot && " QMT_BUILD_ROOT
           "/tools/snapshot/snapshot /tmp/pictures " +
           effect.lower + " && cp /tmp/pictures/" + file + " " + QMT_SOURCE_ROOT + "/" +
           effect.folder + "/golden/` and look at it before committing it";
}

// The path of the picture, or empty with the missing line in why.
inline std::string goldenPictureOrWhy(const effect::ListedEffect& effect, const std::string& suffix,
                                      std::string& why) {
    std::string path = goldenPicturePath(effect, suffix);
    if (!std::filesystem::is_regular_file(path)) {
        why = missingGoldenPicture(effect, suffix);
        return {};
    }
    return path;
}

} // namespace test_support
