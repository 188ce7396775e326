// Draws the three bitmaps of each listed effect's editor at every editor factor, from the
// design in the effect's folder, and, on request, a preview of each editor.
//
//   artwork --out ROOT [--preview DIR] [--zoom N] [--detail X Y W H]
//
// writes ROOT/<folder>/resources/{background,track,handle}.bmp for the factor 1 and
// {background,track,handle}-<percent>.bmp for the others (-125 to -300), each drawn
// at its own resolution (<folder> is the effect's source folder, "plugins/<name>"). With
// --preview it writes DIR/<name>.png, magnified N times, and DIR/<name>-200.png, the editor
// drawn at 2; --detail adds DIR/<name>-detail.png, a cut-out of the 1x preview for a close look
// at the slider seats. The framework's examples get no previews: their golden editor pictures
// show them. The output depends only on this program
// and the named fonts, so running it again reproduces the committed files byte for byte.

#include "fileformats/Bmp.h"
#include "tools/artwork/Bitmap.h"
#include "tools/artwork/Design.h"
#include "tools/artwork/Fonts.h"
#include "tools/artwork/Painters.h"
#include "tools/artwork/Png.h"
#include "tools/artwork/Preview.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: artwork --out ROOT [--preview DIR] [--zoom N] [--detail X Y W H]\n");
    return 2;
}

bool save(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty() || !fileformats::writeFileBytes(path.string(), bytes)) {
        std::fprintf(stderr, "artwork: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// "" at the factor 1, "-125" at 1.25 and so on: what the file names of a factor end with.
std::string suffix(double factor) {
    return factor == 1 ? std::string() : "-" + std::to_string(std::lround(factor * 100));
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path root;
    std::filesystem::path previews;
    int zoom = 1;
    int detail[4] = {0, 0, 0, 0};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return usage();
        }
        if (arg == "--detail" && i + 4 < argc) {
            for (int& v : detail) {
                v = std::atoi(argv[++i]);
            }
        } else if (arg == "--out") {
            root = argv[++i];
        } else if (arg == "--preview") {
            previews = argv[++i];
        } else if (arg == "--zoom") {
            zoom = std::atoi(argv[++i]);
        } else {
            return usage();
        }
    }
    if (root.empty() || zoom < 1) {
        return usage();
    }

    artwork::Fonts fonts;
    if (!fonts.load()) {
        return 1;
    }
    std::error_code error;
    for (const artwork::Design& design : artwork::designs()) {
        const std::filesystem::path folder = root / design.folder / "resources";
        std::filesystem::create_directories(folder, error);
        for (double factor : gui::editorScales) {
            const artwork::Grid grid{factor};
            const artwork::Canvas background = artwork::paintBackground(design, fonts, grid);
            const artwork::Canvas track = artwork::paintTrack(design, grid);
            const artwork::Canvas handle = artwork::paintHandle(design, grid);
            const std::string end = suffix(factor) + ".bmp";
            if (!save(folder / ("background" + end), artwork::encodeBmp24(background)) ||
                !save(folder / ("track" + end), artwork::encodeBmp8(track)) ||
                !save(folder / ("handle" + end), artwork::encodeBmp8(handle))) {
                return 1;
            }
            if (!previews.empty() && design.shipped && (factor == 1 || factor == 2)) {
                std::filesystem::create_directories(previews, error);
                const artwork::Canvas preview =
                    artwork::composePreview(design, fonts, grid, background, track, handle);
                const std::filesystem::path file = previews / (design.id + suffix(factor) + ".png");
                if (!artwork::writePng(file.string(), preview, factor == 1 ? zoom : 1)) {
                    std::fprintf(stderr, "artwork: cannot write %s\n", file.string().c_str());
                    return 1;
                }
            }
        }
        if (!previews.empty() && design.shipped && detail[2] > 0 && detail[3] > 0) {
            const artwork::Grid grid{1};
            const artwork::Canvas preview = artwork::composePreview(
                design, fonts, grid, artwork::paintBackground(design, fonts, grid),
                artwork::paintTrack(design, grid), artwork::paintHandle(design, grid));
            artwork::Canvas cut(detail[2], detail[3]);
            for (int y = 0; y < detail[3]; ++y) {
                for (int x = 0; x < detail[2]; ++x) {
                    if (preview.contains(detail[0] + x, detail[1] + y)) {
                        cut.set(x, y, preview.get(detail[0] + x, detail[1] + y));
                    }
                }
            }
            const std::filesystem::path cutFile = previews / (design.id + "-detail.png");
            if (!artwork::writePng(cutFile.string(), cut, zoom)) {
                return 1;
            }
        }
    }
    return 0;
}
