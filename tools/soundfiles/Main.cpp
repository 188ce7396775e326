// Writes every listed effect's factory sounds as VST 2 program and bank files, from the sound
// tables beside the descriptions:
//
//   FOLDER/vst2/NAME/SOUND.fxp            one program file per sound
//   FOLDER/vst2/NAME/NAME factory.fxb     a bank of 16 programs: the sounds in table order, then
//                                         as many programs as the bank lacks, as a new
//                                         instance has them ("Init 10" ... "Init 16")
//
//   soundfiles FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/effect/editors/EffectList.h"
#include "tools/soundfiles/ProgramFiles.h"

using namespace effect;

namespace {

// The version the VST 2 face reports in its record; hosts compare it with a file's.
constexpr std::int32_t kPluginVersion = 1;

bool writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "soundfiles: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

bool writeEffect(EffectCore& core, const std::filesystem::path& root) {
    const EffectInfo& info = core.info();
    const std::filesystem::path folder = root / "vst2" / info.name;
    // The folder holds what this run writes and nothing else: a renamed sound leaves no file.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (!error) {
        std::filesystem::create_directories(folder, error);
    }
    if (error) {
        std::fprintf(stderr, "soundfiles: cannot make %s: %s\n", folder.string().c_str(),
                     error.message().c_str());
        return false;
    }
    const std::int32_t id = soundfiles::fourCharacterId(info.uniqueId);
    if (info.soundCount() > EffectCore::kProgramCount) {
        std::fprintf(stderr, "soundfiles: %s has more sounds than a bank has programs\n",
                     info.name);
        return false;
    }
    std::vector<soundfiles::ProgramRecord> bank;
    for (const Sound& sound : info.sounds) {
        soundfiles::ProgramRecord program{sound.name,
                                          {sound.values().begin(), sound.values().end()}};
        if (!writeFile(folder / (std::string(sound.name) + ".fxp"),
                       soundfiles::programFile(id, kPluginVersion, program))) {
            return false;
        }
        bank.push_back(std::move(program));
    }
    for (auto p = static_cast<std::int32_t>(bank.size()); p < EffectCore::kProgramCount; ++p) {
        char name[EffectCore::kProgramNameSize] = {};
        core.getProgramNameAt(p, name);
        soundfiles::ProgramRecord program{name, {}};
        for (std::int32_t i = 0; i < core.parameterCount(); ++i) {
            program.values.push_back(core.getProgramValue(p, i));
        }
        bank.push_back(std::move(program));
    }
    return writeFile(folder / (std::string(info.name) + " factory.fxb"),
                     soundfiles::bankFile(id, kPluginVersion, bank));
}

bool writeEffectOf(const ListedEffect& listed, const std::filesystem::path& root) {
    std::unique_ptr<EffectCore> effect(listed.parts.makeCore());
    if (effect == nullptr || !effect->ready()) {
        std::fprintf(stderr, "soundfiles: %s could not be made\n", listed.name);
        return false;
    }
    return writeEffect(*effect, root);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(argc == 2 && std::string(argv[1]) == "--help" ? stdout : stderr,
                     "usage: soundfiles FOLDER\n"
                     "  writes FOLDER/vst2/NAME/SOUND.fxp and FOLDER/vst2/NAME/NAME factory.fxb\n");
        return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    const std::filesystem::path root = argv[1];
    for (const ListedEffect& listed : listedEffects()) {
        if (!writeEffectOf(listed, root)) {
            return 1;
        }
    }
    return 0;
}
