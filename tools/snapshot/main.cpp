// Draws each listed effect's editor headless and writes it as PNG:
//
//   snapshot OUTDIR [NAME...]
//
// writes OUTDIR/<name>.png, the editor as a new instance shows it (program 0), and
// OUTDIR/<name>-half.png, with every parameter at 0.5, for every effect of the build's list (or
// only those named, in any case); and the new instance's editor at 1.5, 2 and 3,
// OUTDIR/<name>-150.png, OUTDIR/<name>-200.png and OUTDIR/<name>-300.png. <name> is the
// effect's name in lower case.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/snapshot/EditorPicture.h"

namespace {

bool write(const platform::testing::Image& picture, const std::filesystem::path& path) {
    if (picture.width == 0 || !platform::testing::savePng(picture, path.string())) {
        std::fprintf(stderr, "snapshot: cannot write %s\n", path.string().c_str());
        return false;
    }
    std::printf("%s (%d x %d)\n", path.string().c_str(), picture.width, picture.height);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: snapshot OUTDIR [NAME...]\n");
        return 2;
    }
    std::vector<std::string> wanted;
    for (int i = 2; i < argc; ++i) {
        std::string name = argv[i];
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const auto& all = snapshot::editorPlugins();
        if (std::none_of(all.begin(), all.end(), [&](const snapshot::EditorPlugin& plugin) {
                return name == plugin.name;
            })) {
            std::fprintf(stderr, "snapshot: no effect called %s\n", argv[i]);
            return 2;
        }
        wanted.push_back(name);
    }
    if (!snapshot::keepToTheEditorsOwnSettings()) {
        std::fprintf(stderr, "snapshot: no temporary folder for the settings\n");
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    bool ok = true;
    for (const snapshot::EditorPlugin& plugin : snapshot::editorPlugins()) {
        if (!wanted.empty() &&
            std::find(wanted.begin(), wanted.end(), plugin.name) == wanted.end()) {
            continue;
        }
        std::unique_ptr<effect::EffectBase> effect(plugin.make(snapshot::quietHost()));
        if (effect == nullptr) {
            std::fprintf(stderr, "snapshot: cannot make %s\n", plugin.name);
            ok = false;
            continue;
        }
        const std::string name = plugin.name;
        ok = write(snapshot::pictureOfEditor(*effect, 1.0), folder / (name + ".png")) && ok;
        ok = write(snapshot::pictureOfEditor(*effect, 1.5), folder / (name + "-150.png")) && ok;
        ok = write(snapshot::pictureOfEditor(*effect, 2.0), folder / (name + "-200.png")) && ok;
        ok = write(snapshot::pictureOfEditor(*effect, 3.0), folder / (name + "-300.png")) && ok;
        snapshot::setAllParameters(*effect, 0.5f);
        ok = write(snapshot::pictureOfEditor(*effect, 1.0), folder / (name + "-half.png")) && ok;
    }
    return ok ? 0 : 1;
}
