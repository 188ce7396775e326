// plughost: loads a plug-in through the interface alone, as any host does, and reports on
// it, renders audio through it or measures it.
#include "host/plughost/CommandLine.h"
#include "host/plughost/Commands.h"
#ifdef _WIN32
#include "host/platform_win32/WindowsCommands.h"
#elif defined(PLUGHOST_SHOT)
#include "host/plughost/ShotCommand.h"
#endif

#include <iostream>
#include <optional>
#include <string>

namespace {

// Prints the usage common to every build, then the extra commands of the platform: the Windows
// commands on _WIN32, otherwise shot when PLUGHOST_SHOT is defined.
void printUsage(std::ostream& out) {
    out << "usage: plughost COMMAND PLUGIN [OPTIONS]\n"
           "       plughost --version | --help\n"
           "\n"
           "PLUGIN is a VST 2 library (.so, .dll), a CLAP file (.clap), an LV2 bundle (a folder)\n"
           "or an LV2 plug-in's URI; what it is chooses the loader. --id ID picks one of\n"
           "several plug-ins in a CLAP file or an LV2 bundle.\n"
           "\n"
           "commands:\n"
           "  info PLUGIN [--id ID] [--json]\n"
           "      what a host learns when it scans the plug-in: its description, ports,\n"
           "      parameters and programs or presets, and what only its format tells; one\n"
           "      report per plug-in of a file holding several (a JSON list) unless --id\n"
           "      picks one\n"
           "  render PLUGIN IN OUT.wav [--set I=V ...] [--at FRAME:I=V ...] [--block N]\n"
           "         [--rate HZ] [--program K | --preset KEY] [--load-state FILE]\n"
           "         [--save-state FILE] [--mode replace|add] [--raw]\n"
           "      renders channel 0 of IN through the plug-in into a 2-channel float WAV at\n"
           "      IN's rate; --rate changes only the rate the plug-in is told (default IN's);\n"
           "      values are in each parameter's own range (0 to 1 for VST 2); --at applies\n"
           "      a value at its frame; --program K loads the K-th program or preset,\n"
           "      --preset KEY the one of that key; --mode is VST 2's choice of processing\n"
           "      function (the other formats have one); the latency the plug-in\n"
           "      reports is compensated, as sequencers do: its first that many output\n"
           "      frames are dropped and silence follows the input, so OUT lines up with IN\n"
           "      and is as long; --raw writes the output as it comes\n"
           "  bench PLUGIN [--seconds S] [--block N] [--set I=V ...] [--json]\n"
           "      nanoseconds per sample of processing, on noise and on an impulse followed\n"
           "      by silence (for VST 2, of each processing function)\n"
           "  check PLUGIN [--level N] [--ceiling C] [--strict] [--json]\n"
           "      conformance under hostile but legal host behaviour, one line per check\n"
           "      (PASS, FAIL, or SKIP and why when a check cannot run here); --level 1\n"
           "      (quick) to 10 (thorough), default 5, sets how far the sweeps of rates,\n"
           "      block sizes, inputs, programs and parameter sets go; the output must be\n"
           "      finite, and --ceiling C also fails any magnitude above C; a reported\n"
           "      latency must be where the response to an impulse starts; --strict fails\n"
           "      a skipped check\n";
#ifdef _WIN32
    out << plughost::windowsCommandsUsage;
#elif defined(PLUGHOST_SHOT)
    out << plughost::shotCommandUsage;
#endif
}

// Runs a command that takes a plug-in, written once over the instance interface for every
// format; the Windows editor window (edit) takes VST 2 libraries alone.
int pluginCommand(const std::string& command, const plughost::Arguments& arguments) {
    // These four commands are dispatched without looking at the plug-in; each finds the format
    // itself.
    if (command == "info") {
        return plughost::infoCommand(arguments);
    }
    if (command == "render") {
        return plughost::renderCommand(arguments);
    }
    if (command == "bench") {
        return plughost::benchCommand(arguments);
    }
    if (command == "check") {
        return plughost::checkCommand(arguments);
    }
#if defined(_WIN32) || defined(PLUGHOST_SHOT)
    // shot is handed its arguments before any format is known, so the format check below never
    // applies to it.
    if (command == "shot") {
        return plughost::shotCommand(arguments);
    }
#endif
    // Stays vst2 when no plug-in argument is found, so the message below still names a format;
    // otherwise the loader chosen by the path or URI sets it.
    pluginhost::Format format = pluginhost::Format::vst2;
    if (const std::optional<std::string> plugin = plughost::pluginArgument(arguments)) {
        std::string error;
        const pluginhost::Loader* loader = pluginhost::loaderFor(*plugin, error);
        // A plug-in no loader takes ends here with the loader's reason and a failure exit, before
        // any usage message.
        if (loader == nullptr) {
            plughost::reportError(error);
            return plughost::exitFailure;
        }
        format = loader->format;
    }
#ifdef _WIN32
    // The only command past this point that can succeed, and only on Windows with a VST 2 library;
    // edit of a CLAP file on Windows, or shot in a build without PLUGHOST_SHOT, falls through to
    // the usage error.
    if (command == "edit" && format == pluginhost::Format::vst2) {
        return plughost::editCommand(arguments);
    }
#endif
    // For example "plughost shot x.so" in a build without shot reports that shot does not take VST
    // 2 plug-ins here, with the usage exit code.
    plughost::reportError("plughost " + command + " does not take " +
                          pluginhost::formatName(format) + " plug-ins here");
    return plughost::exitUsage;
}

} // namespace

int main(int argc, char** argv) {
    // With no command at all the exit code is exitUsage, as for an unknown one.
    if (argc < 2) {
        plughost::reportError("no command (try plughost --help)");
        return plughost::exitUsage;
    }
    const std::string command = argv[1];
    // Arguments hold everything after the command, so pluginCommand and the commands never see
    // argv[0] or the command word.
    const plughost::Arguments arguments(argv + 2, argv + argc);
    // shot and edit are listed on every platform, so where they are unavailable pluginCommand
    // reports them as not taking the plug-in rather than as unknown commands.
    if (command == "info" || command == "render" || command == "bench" || command == "check" ||
        command == "shot" || command == "edit") {
        return pluginCommand(command, arguments);
    }
    if (command == "--version" || command == "version") {
        // QMT_VERSION must be a string literal; it is joined to the text at compile time.
        std::cout << "plughost " QMT_VERSION "\n";
        return plughost::exitSuccess;
    }
    // The three spellings are equivalent; help goes to standard output and exits with success.
    if (command == "help" || command == "--help" || command == "-h") {
        printUsage(std::cout);
        return plughost::exitSuccess;
    }
    plughost::reportError("unknown command " + command + " (try plughost help)");
    return plughost::exitUsage;
}
