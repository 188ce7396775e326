/*
 * Prepares a scratch home and an Ardour session so the GUI can start unattended, then reads back
 * what the GUI saved. writeSettings comes first: it writes the first-run marker and the shared
 * config with the plug-in folder filled in. makeSession writes a Lua script, runs it through the
 * given interpreter under the scratch home's environment, and then edits the resulting
 * editors.ardour as text: it drops the engine hints, inserts an lxvst processor before each VST 2
 * track's fader, and appends one open window per plug-in. readSaved and readSavedLv2 find tags
 * with regexes and plain searches, then take values out of attributes with the local helpers.
 */
#include "tests/host_editors/ArdourSession.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace hosttest {

namespace {

// Reads the whole file as bytes into text. It returns false only when the file cannot be opened,
// and text is then left untouched.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Creates or truncates the file. The stream's state after the write is the result, so a path that
// cannot be opened also gives false.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

// A shell prefix that points HOME and the three XDG folders into the scratch home, so the
// interpreter finds the settings writeSettings made there. Each value is single-quoted, and the
// trailing space separates the prefix from the command that follows.
std::string environmentFor(const std::string& home) {
    return "HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/.config' XDG_CACHE_HOME='" + home +
           "/.cache' XDG_DATA_HOME='" + home + "/.local/share' ";
}

// The text of the tag that starts at `at` ("<Name ...>").
std::string tagAt(const std::string& text, std::size_t at) {
    // The tag ends at the first '>' after at, so for <Port symbol="x" value="1"/> it returns the
    // whole self-closing tag. It returns an empty string when no '>' follows.
    const std::size_t end = text.find('>', at);
    return end == std::string::npos ? std::string() : text.substr(at, end - at + 1);
}

std::string attribute(const std::string& tag, const std::string& name) {
    // The leading space keeps a search for value=" from matching inside default-value=", since
    // there a '-' precedes the name.
    const std::string key = " " + name + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t begin = at + key.size();
    // The length runs to the next quote: from param-0="0.5" it returns 0.5. An absent attribute
    // also gives an empty string, so callers cannot tell it from an empty value.
    return tag.substr(begin, tag.find('"', begin) - begin);
}

} // namespace

bool writeSettings(const std::string& home, const std::string& pluginFolder, std::string& error) {
    const std::string folder = home + "/.config/ardour7";
    std::error_code ignored;
    // Errors are ignored here. A folder that could not be made shows up as the failed write just
    // below, which has its own message.
    std::filesystem::create_directories(folder, ignored);
    // Its presence tells Ardour that this user has run it before: no first-run wizard.
    if (!writeFile(folder + "/.a7", "")) {
        error = "cannot write in " + folder;
        return false;
    }
    // The settings the tests that run Ardour share (see the file).
    std::string config;
    if (!readFile(QMT_ARDOUR_CONFIG, config)) {
        error = "cannot read " QMT_ARDOUR_CONFIG;
        return false;
    }
    const std::string placeholder = "@PLUGIN_FOLDER@";
    // Only the first occurrence of the placeholder is replaced.
    config.replace(config.find(placeholder), placeholder.size(), pluginFolder);
    if (!writeFile(folder + "/config", config)) {
        error = "cannot write " + folder + "/config";
        return false;
    }
    return true;
}

bool makeSession(const std::string& lua, const std::string& home, const std::string& folder,
                 const std::vector<TrackPlugin>& plugins, std::string& error) {
    const std::string script = home + "/make-session.lua";
    // The Dummy backend lets the engine start without an audio device. The session is named
    // editors, runs at 48000 Hz and is placed in folder.
    std::string text = "AudioEngine:set_backend(\"None (Dummy)\", \"\", \"\")\n"
                       "AudioEngine:start(false)\n"
                       "Session = create_session(\"" +
                       folder + "\", \"editors\", 48000)\n";
    for (const TrackPlugin& plugin : plugins) {
        text += "local tracks = Session:new_audio_track(1, 2, nil, 1, \"" + plugin.name +
                "\", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)\n";
        // Only LV2 plug-ins are added by the script, at processor index 0 of each track it
        // returned. VST 2 plug-ins are inserted into the saved XML further down.
        if (!plugin.lv2Uri.empty()) {
            text += "for t in tracks:iter() do\n"
                    "  local p = ARDOUR.LuaAPI.new_plugin(Session, \"" +
                    plugin.lv2Uri +
                    "\", ARDOUR.PluginType.LV2, \"\")\n"
                    "  t:add_processor_by_index(p, 0, nil, true)\n"
                    "end\n";
        }
    }
    // Saving and then closing writes editors.ardour into folder, which is read back below.
    text += "Session:save_state(\"\", false, false, false, false, false)\n"
            "close_session()\n";
    if (!writeFile(script, text)) {
        error = "cannot write " + script;
        return false;
    }
    const std::string log = home + "/make-session.log";
    // Output and errors go to the log named in the error messages. Any nonzero status from system
    // counts as a failure, including the shell's own failure to start the interpreter.
    const std::string command =
        environmentFor(home) + "'" + lua + "' '" + script + "' > '" + log + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
        error = lua + " could not make the session (see " + log + ")";
        return false;
    }
    const std::string file = folder + "/editors.ardour";
    std::string session;
    if (!readFile(file, session)) {
        error = lua + " made no session file (see " + log + ")";
        return false;
    }
    // The interpreter's engine differs from the GUI's: with its hints the GUI stops on a dialog
    // about a changed device.
    session = std::regex_replace(session, std::regex(R"(\n[ \t]*<EngineHints[^>]*/>)"), "");

    std::string windows;
    std::uint32_t processorId = 900001; // far above the ids the session hands out meanwhile
    for (const TrackPlugin& plugin : plugins) {
        std::smatch route;
        // Captures the route's id, which must come before the name attribute in the tag. The first
        // Route whose name matches is the one taken.
        const std::regex routeTag("<Route [^>]*id=\"(\\d+)\" name=\"" + plugin.name + "\"");
        if (!std::regex_search(session, route, routeTag)) {
            error = "no track " + plugin.name + " in " + file;
            return false;
        }
        // The searches for this track's processors start where the matched Route tag text ends.
        const std::size_t routeEnd = std::size_t(route.position(0) + route.length(0));
        if (!plugin.lv2Uri.empty()) {
            // The interpreter put it there: its window only.
            std::smatch processor;
            // The first LV2 processor after this route's tag is taken, and its id goes into the
            // window name.
            const std::string rest = session.substr(routeEnd);
            if (!std::regex_search(rest, processor,
                                   std::regex("<Processor id=\"(\\d+)\"[^>]*type=\"lv2\""))) {
                error = "no LV2 plug-in on track " + plugin.name + " (see " + log + ")";
                return false;
            }
            // The window key is P-<route id>-<processor id>; route 45 with processor 120 gives
            // P-45-120.
            windows += "<Window name=\"P-" + route[1].str() + "-" + processor[1].str() +
                       "\" visible=\"1\" x-off=\"" + std::to_string(plugin.editorX) +
                       "\" y-off=\"" + std::to_string(plugin.editorY) +
                       "\" x-size=\"-1\" y-size=\"-1\" custom-ui=\"1\"/>";
            continue;
        }
        // The first amp after the route is the fader, and rfind goes back to the start of its
        // Processor tag. If insertAt lies before routeEnd, there is no Processor tag between the
        // route and that amp, so the fader is not on this track.
        const std::size_t fader = session.find("type=\"amp\"", routeEnd);
        const std::size_t insertAt = session.rfind("<Processor", fader);
        if (fader == std::string::npos || insertAt == std::string::npos || insertAt < routeEnd) {
            error = "no fader on track " + plugin.name;
            return false;
        }
        // The ids run 900001, 900002, … in the order of the plug-ins.
        const std::string id = std::to_string(processorId++);
        // Inserting before the fader places the plug-in ahead of it. Offsets found earlier are not
        // reused after this insert: the next iteration searches the changed text again.
        session.insert(insertAt, "<Processor id=\"" + id + "\" name=\"" + plugin.name +
                                     "\" active=\"1\" user-latency=\"0\" use-user-latency=\"0\" "
                                     "type=\"lxvst\" unique-id=\"" +
                                     std::to_string(plugin.uniqueId) +
                                     "\" count=\"1\" custom=\"0\"><lxvst/></Processor>\n      ");
        // An open window of the plug-in, showing its own editor.
        windows += "<Window name=\"P-" + route[1].str() + "-" + id + "\" visible=\"1\" x-off=\"" +
                   std::to_string(plugin.editorX) + "\" y-off=\"" + std::to_string(plugin.editorY) +
                   "\" x-size=\"-1\" y-size=\"-1\" custom-ui=\"1\"/>";
    }
    // The UI block goes just before the last </Session>, so it sits inside the root element.
    const std::size_t end = session.rfind("</Session>");
    if (end == std::string::npos) {
        error = "no end of session in " + file;
        return false;
    }
    session.insert(end, "<Extra><UI>" + windows + "</UI></Extra>\n");
    if (!writeFile(file, session)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

bool readSaved(const std::string& sessionFile, const std::string& name, SavedPlugin& saved) {
    std::string session;
    if (!readFile(sessionFile, session)) {
        return false;
    }
    std::smatch processor;
    // The tag must name the plug-in before its type attribute. The first such processor is taken.
    const std::regex processorTag("<Processor [^>]*name=\"" + name + "\"[^>]*type=\"lxvst\"");
    if (!std::regex_search(session, processor, processorTag)) {
        return false;
    }
    const std::size_t from = std::size_t(processor.position(0));
    const std::size_t end = session.find("</Processor>", from);
    const std::size_t state = session.find("<lxvst", from);
    const std::size_t values = session.find("<parameters", from);
    // Both child tags must start before the processor's closing tag. A failed find returns npos,
    // which is larger than any end, so a missing child tag also returns false.
    if (end == std::string::npos || state > end || values > end) {
        return false;
    }
    // The preset is empty when the attribute is absent.
    saved.preset = attribute(tagAt(session, state), "last-preset-uri");
    const std::string tag = tagAt(session, values);
    saved.parameters.clear();
    // Reads param-0, param-1, … and stops at the first attribute that is absent or empty. With
    // param-0 and param-1 present, the vector gets two values. strtod gives 0 for text it cannot
    // parse.
    for (int p = 0;; ++p) {
        const std::string value = attribute(tag, "param-" + std::to_string(p));
        if (value.empty()) {
            break;
        }
        saved.parameters.push_back(std::strtod(value.c_str(), nullptr));
    }
    return true;
}

bool readSavedLv2(const std::string& sessionFile, const std::string& track,
                  const std::vector<std::string>& symbols, SavedPlugin& saved) {
    std::string session;
    if (!readFile(sessionFile, session)) {
        return false;
    }
    std::smatch route;
    if (!std::regex_search(session, route, std::regex("<Route [^>]*name=\"" + track + "\""))) {
        return false;
    }
    // The processor is the first with type lv2 at or after the route's tag, and it runs to the
    // first closing tag after that.
    const std::size_t from = session.find("type=\"lv2\"", std::size_t(route.position(0)));
    const std::size_t end = session.find("</Processor>", from);
    if (from == std::string::npos || end == std::string::npos) {
        return false;
    }
    // The preset is cleared because this reader never takes one from the LV2 processor.
    saved.preset.clear();
    saved.parameters.clear();
    for (const std::string& symbol : symbols) {
        const std::size_t port = session.find("<Port symbol=\"" + symbol + "\"", from);
        // The read fails on the first symbol whose port is missing or lies beyond the processor.
        // The values read up to that point stay in saved.
        if (port == std::string::npos || port > end) {
            return false;
        }
        const std::string value = attribute(tagAt(session, port), "value");
        if (value.empty()) {
            return false;
        }
        saved.parameters.push_back(std::strtod(value.c_str(), nullptr));
    }
    return true;
}

} // namespace hosttest
