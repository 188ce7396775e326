// manualtables OUTDIR: writes the manual's tables, in Markdown, from the build's list of effects
// and each effect's one description (its sound table too) and its core, so that the manual says
// what the plug-ins are:
//
//   OUTDIR/effects.md          the shipped effects, each a link to its page and its summary
//   OUTDIR/editors.md          the shipped effects' editors side by side (images/<name>.png,
//                              which the build draws)
//   OUTDIR/plugins.md          the shipped effects' names and identifiers in every format
//   OUTDIR/<name>-panel.md     the editor's sliders left to right: section and label as the
//                              panel paints them, what the display shows at both ends, at the
//                              value a new instance starts with and at the reset value
//   OUTDIR/<name>-host.md      each parameter as hosts list it: index, name, unit, range,
//                              default, the texts at both ends and at the default, symbol
//   OUTDIR/<name>-sounds.md    the factory sounds: what each slider shows with the sound
//                              loaded, and a section per sound with its spectrogram
//   OUTDIR/sounds.list         one line per sound for the build's spectrograms:
//                              Plug-in|sound name|picture name|shipped or example
//
// <name> is the effect's name in lower case; the per-effect tables are written for the examples
// too, whose pages are made (and checked) apart from the installed manual.
//
// The painted labels come from the artwork generator's designs, the only place they are
// written; the texts from the cores' own text functions.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/effect/core/EffectCore.h"
#include "framework/effect/editors/ColumnDisplay.h"
#include "framework/effect/editors/EffectList.h"
#include "tools/artwork/Design.h"

namespace {

using effect::EffectCore;

struct Plugin {
    std::string id; // lower case, the design's and the pages' name
    const effect::ListedEffect* listed;
};

std::string trimmed(const char* text) {
    std::string s = text;
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

// A text for a Markdown table cell: in code quotes, "|" escaped, an empty text as a dash.
std::string cell(const std::string& text) {
    if (text.empty()) {
        return "(none)";
    }
    std::string escaped;
    for (char c : text) {
        if (c == '|') {
            escaped += "\\|";
        } else {
            escaped += c;
        }
    }
    return "`" + escaped + "`";
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", value);
    return text;
}

// The anchor of a parameter's section on its plug-in's page: "<name>-<section>-<label>", as
// "echo-delay-time".
std::string anchor(const std::string& plugin, const std::string& section,
                   const std::string& label) {
    std::string out = plugin;
    for (const std::string& part : {section, label}) {
        if (part.empty()) {
            continue;
        }
        out += '-';
        for (char c : part) {
            if (c >= 'A' && c <= 'Z') {
                out += static_cast<char>(c - 'A' + 'a');
            } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
                out += c;
            }
        }
    }
    return out;
}

// What the editor's value display shows for a value of the column.
std::string displayText(const effect::EffectInfo& info, const effect::SliderPanelColumn& column,
                        float value) {
    const effect::ParameterSpec* parameter =
        static_cast<std::size_t>(column.parameter) < info.parameters.size()
            ? &info.parameters[static_cast<std::size_t>(column.parameter)]
            : nullptr;
    char text[gui::valueTextCapacity];
    effect::displayConverter(column, parameter)(effect::displayNumber(column, parameter, value),
                                                text);
    return text;
}

const artwork::Design* designOf(const std::string& id) {
    for (const artwork::Design& d : artwork::designs()) {
        if (d.id == id) {
            return &d;
        }
    }
    return nullptr;
}

// The painted section over slot k, empty where the sliders stand on the bare face.
std::string sectionOf(const artwork::Design& design, int slot) {
    for (const artwork::Section& s : design.sections) {
        if (slot >= s.firstSlot && slot < s.firstSlot + s.slotCount) {
            return s.title;
        }
    }
    return "";
}

// A file name of a sound's name: "Slow Resonant Sweep" is "slow-resonant-sweep".
std::string slug(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += c;
        } else if (!out.empty() && out.back() != '-') {
            out += '-';
        }
    }
    while (!out.empty() && out.back() == '-') {
        out.pop_back();
    }
    return out;
}

bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "manualtables: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

std::string panelTable(const Plugin& plugin, const EffectCore& core,
                       const artwork::Design& design) {
    const effect::EffectInfo& info = core.info();
    std::ostringstream md;
    md << "| On the panel | Display from | to | New instance | Reset to | Host index |\n"
       << "|---|---:|---:|---:|---:|---:|\n";
    for (std::size_t k = 0; k < info.columns.size(); ++k) {
        const effect::SliderPanelColumn& column = info.columns[k];
        const std::string section = sectionOf(design, static_cast<int>(k));
        const std::string label = design.slots[k].label;
        const std::string shown = section.empty() ? label : section + " · " + label;
        md << "| [" << shown << "](#" << anchor(plugin.id, section, label) << ") | "
           << cell(displayText(info, column, 0.0f)) << " | "
           << cell(displayText(info, column, 1.0f)) << " | "
           << cell(displayText(info, column, core.getParameter(column.parameter))) << " | "
           << cell(displayText(info, column, column.defaultValue)) << " | " << column.parameter
           << " |\n";
    }
    return md.str();
}

// The sounds' table (the panel's displays with each sound loaded) and a section per sound
// with its spectrogram; the spectrograms' list gets a line per sound.
std::string soundsPage(const Plugin& plugin, EffectCore& core, const artwork::Design& design,
                       std::string& list) {
    const effect::EffectInfo& info = core.info();
    std::ostringstream md;
    md << "| Sound |";
    for (std::size_t k = 0; k < info.columns.size(); ++k) {
        const std::string section = sectionOf(design, static_cast<int>(k));
        md << " " << (section.empty() ? "" : section + " ") << design.slots[k].label << " |";
    }
    md << "\n|--------|";
    for (std::size_t k = 0; k < info.columns.size(); ++k) {
        md << "---:|";
    }
    md << "\n";
    std::ostringstream sections;
    for (std::int32_t s = 0; s < info.soundCount(); ++s) {
        const std::string name = info.sounds[static_cast<std::size_t>(s)].name;
        const std::string picture = plugin.id + "-" + slug(name);
        if (!core.loadSound(s)) {
            return "";
        }
        md << "| [" << name << "](#" << plugin.id << "-sound-" << slug(name) << ") |";
        for (const effect::SliderPanelColumn& column : info.columns) {
            md << " " << cell(displayText(info, column, core.getParameter(column.parameter)))
               << " |";
        }
        md << "\n";
        sections << "::: {.sound}\n### " << name << " {#" << plugin.id << "-sound-" << slug(name)
                 << " .unlisted}\n\n![The demo phrase through " << info.name << "'s " << name
                 << "](sounds/" << picture << ".png)\n:::\n\n";
        list += std::string(info.name) + "|" + name + "|" + picture + "|" +
                (plugin.listed->shipped ? "shipped" : "example") + "\n";
    }
    return "![The demo phrase, dry](sounds/phrase.png)\n\n" + md.str() + "\n:::: {.sounds}\n" +
           sections.str() + "::::\n";
}

std::string hostTable(EffectCore& core) {
    std::ostringstream md;
    md << "| Index | Name | Unit | Range | Default | Text at minimum | at default | at maximum "
          "| Symbol |\n"
       << "|---:|---|---|---|---:|---:|---:|---:|---|\n";
    for (std::int32_t i = 0; i < core.parameterCount(); ++i) {
        char name[effect::kHostTextLength + 1] = {};
        char unit[effect::kHostTextLength + 1] = {};
        core.getParameterName(i, name);
        core.getParameterUnit(i, unit);
        const float value = core.getParameter(i);
        char low[effect::kHostTextLength + 1] = {};
        char middle[effect::kHostTextLength + 1] = {};
        char high[effect::kHostTextLength + 1] = {};
        core.getParameterTextOf(i, 0.0f, low);
        core.getParameterTextOf(i, value, middle);
        core.getParameterTextOf(i, 1.0f, high);
        md << "| " << i << " | " << cell(trimmed(name)) << " | " << cell(trimmed(unit))
           << " | 0 to 1 | " << number(value) << " | " << cell(trimmed(low)) << " | "
           << cell(trimmed(middle)) << " | " << cell(trimmed(high)) << " | "
           << cell(core.info().parameters[static_cast<std::size_t>(i)].symbol) << " |\n";
    }
    return md.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("usage: manualtables OUTDIR\n"
                    "Writes the manual's tables of the plug-ins, their parameters and their\n"
                    "identifiers, as Markdown, into OUTDIR.\n");
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: manualtables OUTDIR\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "manualtables: cannot make %s: %s\n", folder.string().c_str(),
                     error.message().c_str());
        return 1;
    }

    std::vector<Plugin> plugins;
    for (const effect::ListedEffect& listed : effect::listedEffects()) {
        plugins.push_back({listed.lower, &listed});
    }

    std::string soundList;
    std::ostringstream ids;
    ids << "| Effect | VST 2 identifier | LV2 URI | CLAP id | Parameters | Factory sounds |\n"
        << "|------|------|--------|--------|----:|----:|\n";
    std::ostringstream effects;
    effects << "| Effect | What it is |\n"
            << "|----|----------------|\n";
    std::ostringstream editorNames;
    std::ostringstream editorRule;
    std::ostringstream editorPictures;
    for (const Plugin& plugin : plugins) {
        std::unique_ptr<EffectCore> core(plugin.listed->parts.makeCore());
        if (core == nullptr || !core->ready()) {
            std::fprintf(stderr, "manualtables: cannot make the %s core\n", plugin.id.c_str());
            return 1;
        }
        const artwork::Design* design = designOf(plugin.id);
        if (design == nullptr || design->slots.size() != core->info().columns.size()) {
            std::fprintf(stderr,
                         "manualtables: %s has no panel design whose labels match its columns "
                         "(tools/artwork)\n",
                         plugin.id.c_str());
            return 1;
        }
        const effect::EffectInfo& info = core->info();
        if (plugin.listed->shipped) {
            ids << "| [" << info.name << "](" << plugin.id << ".md) | " << cell(info.uniqueId)
                << " | " << cell(info.lv2Uri) << " | " << cell(info.clapId) << " | "
                << info.parameterCount() << " | " << info.soundCount() << " |\n";
            effects << "| [" << info.name << "](" << plugin.id << ".md) | "
                    << plugin.listed->summary << " |\n";
            editorNames << "| " << info.name << " ";
            editorRule << "|---";
            editorPictures << "| ![" << info.name << "'s editor](images/" << plugin.id << ".png) ";
        }
        if (!writeFile(folder / (plugin.id + "-panel.md"), panelTable(plugin, *core, *design)) ||
            !writeFile(folder / (plugin.id + "-host.md"), hostTable(*core))) {
            return 1;
        }
        // Last: loading the sounds changes the core's values.
        const std::string sounds = soundsPage(plugin, *core, *design, soundList);
        if (sounds.empty()) {
            std::fprintf(stderr, "manualtables: a sound of %s does not load\n", info.name);
            return 1;
        }
        if (!writeFile(folder / (plugin.id + "-sounds.md"), sounds)) {
            return 1;
        }
    }
    const std::string editors =
        editorNames.str() + "|\n" + editorRule.str() + "|\n" + editorPictures.str() + "|\n";
    return writeFile(folder / "plugins.md", ids.str()) &&
                   writeFile(folder / "effects.md", effects.str()) &&
                   writeFile(folder / "editors.md", editors) &&
                   writeFile(folder / "sounds.list", soundList)
               ? 0
               : 1;
}
