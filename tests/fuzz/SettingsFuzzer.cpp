// Any text as the two settings files a user's disk may hold: the player's NAME.conf and the
// editors' editor.conf. The player's must leave a program that exists and values that are
// numbers in 0..1, and what it then saves must read back to the same; the editors' must give
// Auto or a supported factor, and writing a choice into any file must read back as that
// choice and keep the file's other lines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "framework/effect/editors/EditorScale.h"
#include "framework/effect/editors/EffectList.h"
#include "framework/effect/standalone/Settings.h"
#include "framework/gui/Scale.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// The scratch folder's name; static storage, so that the clean-up at exit can still read it.
char scratch[64];

void removeScratch() {
    for (const char* file :
         {"player.conf", "saved.conf", "saved.conf.new", "editor.conf", "editor.conf.new"}) {
        std::remove((std::string(scratch) + "/" + file).c_str());
    }
    rmdir(scratch);
}

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "settings: %s\n", what);
    removeScratch();
    std::abort();
}

const std::string& folder() {
    static const std::string made = [] {
        // In memory where there is such a folder: a disk's renames and truncations would be
        // most of the time spent.
        std::snprintf(scratch, sizeof scratch, "/dev/shm/settings-fuzz-XXXXXX");
        if (mkdtemp(scratch) == nullptr) {
            std::snprintf(scratch, sizeof scratch, "/tmp/settings-fuzz-XXXXXX");
            if (mkdtemp(scratch) == nullptr) {
                fault("no scratch folder");
            }
        }
        std::atexit(removeScratch);
        return std::string(scratch);
    }();
    return made;
}

void writeFile(const std::string& path, std::string_view text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        close(fd) != 0) {
        fault("cannot write the scratch file");
    }
}

std::string readFile(const std::string& path) {
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        fault("cannot read the scratch file back");
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(file);
    return text;
}

// Two cores of each listed effect.
effect::EffectCore& core(std::uint8_t which, int copy) {
    static const std::vector<std::unique_ptr<effect::EffectCore>> cores = [] {
        std::vector<std::unique_ptr<effect::EffectCore>> made;
        for (int c = 0; c < 2; ++c) {
            for (const effect::ListedEffect& listed : effect::listedEffects()) {
                made.emplace_back(listed.parts.makeCore());
                if (made.back() == nullptr) {
                    std::abort();
                }
            }
        }
        return made;
    }();
    const std::size_t count = effect::listedEffects().size();
    return *cores[static_cast<std::size_t>(copy) * count + which % count];
}

void playerSettings(std::uint8_t which, std::string_view text) {
    const std::string path = folder() + "/player.conf";
    writeFile(path, text);
    effect::EffectCore& loaded = core(which, 0);
    if (!effect::standalone::loadSettings(loaded, path)) {
        fault("a file that is there was not read");
    }
    const std::int32_t count = loaded.parameterCount();
    const std::int32_t program = loaded.getProgram();
    if (program < 0 || program >= effect::EffectCore::kProgramCount) {
        fault("a program that does not exist");
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const float value = loaded.getParameter(i);
        if (!(value >= 0.0f && value <= 1.0f)) {
            fault("a value that is not a number in 0..1");
        }
    }
    const std::string saved = folder() + "/saved.conf";
    std::string error;
    effect::EffectCore& again = core(which, 1);
    if (!effect::standalone::saveSettings(loaded, saved, error) ||
        !effect::standalone::loadSettings(again, saved)) {
        fault("the settings cannot be saved and read back");
    }
    if (again.getProgram() != program) {
        fault("the program saved does not read back");
    }
    for (std::int32_t i = 0; i < count; ++i) {
        if (again.getParameter(i) != loaded.getParameter(i)) {
            fault("a value saved does not read back");
        }
    }
}

bool supported(double factor) {
    return factor == effect::autoScale ||
           std::find(gui::editorScales.begin(), gui::editorScales.end(), factor) !=
               gui::editorScales.end();
}

std::size_t otherLines(std::string_view text) {
    std::size_t count = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::string_view key = line.substr(0, line.find('='));
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        while (!key.empty() && blank(key.front())) {
            key.remove_prefix(1);
        }
        while (!key.empty() && blank(key.back())) {
            key.remove_suffix(1);
        }
        const bool scaleLine = line.find('=') != std::string_view::npos && key == "scale";
        const bool blankLine = std::all_of(line.begin(), line.end(), blank);
        count += scaleLine || blankLine ? 0 : 1;
    }
    return count;
}

void editorSettings(double factor, std::string_view text) {
    const std::string path = folder() + "/editor.conf";
    writeFile(path, text);
    if (!supported(effect::readUserChoice(path))) {
        fault("editor.conf gave a factor that is not supported");
    }
    if (!effect::writeUserChoice(path, factor)) {
        fault("a choice could not be written");
    }
    const double expected =
        factor > 0.0 && std::isfinite(factor) ? gui::nearestScale(factor) : effect::autoScale;
    if (effect::readUserChoice(path) != expected) {
        fault("a choice written does not read back");
    }
    // A file much longer than settings ever are is not kept.
    if (text.size() < 60000 && otherLines(readFile(path)) != otherLines(text)) {
        fault("writing a choice lost or added other lines");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t which = in.takeByte();
    const double factor = in.takeFloat();
    const std::size_t at = std::min<std::size_t>(size, 6);
    const std::string_view text(reinterpret_cast<const char*>(data) + at, size - at);
    if ((which & 4) != 0) {
        editorSettings(factor, text);
    } else {
        playerSettings(which, text);
    }
    return 0;
}
