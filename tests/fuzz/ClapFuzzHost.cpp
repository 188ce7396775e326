/*
 * Builds one CLAP instance for each listed effect, all made on the first call to fuzzClap and kept
 * for the rest of the process. Each is created through the adapter's entry and factory,
 * initialised, given its params and state extensions, activated and started, and its state is
 * saved at that point as the fresh one. Saving and loading go through streams over a byte vector:
 * the output stream appends all it is given, and the input stream hands out as much as is asked
 * until the bytes end. Any step that cannot be done aborts the process with a message on stderr.
 */
#include "tests/fuzz/ClapFuzzHost.h"
#include "tests/support/ClapTestHost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "framework/effect/clap/ClapPlugin.h"
#include "framework/effect/editors/EffectList.h"

namespace {

const void* CLAP_CALL noExtension(const clap_host*, const char*) {
    return nullptr;
}
void CLAP_CALL noRequest(const clap_host*) {}

// Every instance is created with this one host description; being a namespace-scope constant, it
// outlives every instance that may keep its address.
const clap_host kHost{clapVersionOfOurs, nullptr,   "fuzz",    "qmt",    "", "1",
                      noExtension,       noRequest, noRequest, noRequest};

// Aborting rather than returning makes the fuzzer report the input as a crash.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz host: %s\n", what);
    std::abort();
}

// The calls follow the order CLAP requires: entry init before the factory, init before the
// extensions, activate before start_processing.
FuzzClap make(const effect::PluginParts& parts) {
    effect::clap::entryInit(parts);
    const auto* factory = static_cast<const clap_plugin_factory*>(
        effect::clap::entryFactory(parts, CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr) {
        fail("no plug-in factory");
    }
    FuzzClap clap;
    clap.plugin = factory->create_plugin(factory, &kHost, parts.info.clapId);
    if (clap.plugin == nullptr || !clap.plugin->init(clap.plugin)) {
        fail("the plug-in cannot be made");
    }
    clap.params = static_cast<const clap_plugin_params*>(
        clap.plugin->get_extension(clap.plugin, CLAP_EXT_PARAMS));
    clap.state = static_cast<const clap_plugin_state*>(
        clap.plugin->get_extension(clap.plugin, CLAP_EXT_STATE));
    if (clap.params == nullptr || clap.state == nullptr ||
        !clap.plugin->activate(clap.plugin, 48000.0, 1, kFuzzLargestBlock) ||
        !clap.plugin->start_processing(clap.plugin)) {
        fail("the plug-in cannot be activated");
    }
    // Saved only after activation, so the fresh state is the one a running instance has.
    clap.fresh = fuzzSave(clap);
    return clap;
}

// Always takes the whole buffer, so a plug-in never has to retry a partial write.
std::int64_t CLAP_CALL appendBytes(const clap_ostream* stream, const void* buffer,
                                   std::uint64_t size) {
    auto& out = *static_cast<std::vector<unsigned char>*>(stream->ctx);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    out.insert(out.end(), bytes, bytes + size);
    return static_cast<std::int64_t>(size);
}

struct Whole {
    const std::vector<unsigned char>* bytes;
    std::size_t at;
};

// Hands out the smaller of the request and what remains: with 10 bytes and 8 already read, a
// request for 4 gives 2, and the next read gives 0, the end of the stream.
std::int64_t CLAP_CALL readWhole(const clap_istream* stream, void* buffer, std::uint64_t size) {
    auto& whole = *static_cast<Whole*>(stream->ctx);
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(size), whole.bytes->size() - whole.at);
    if (count > 0) {
        std::memcpy(buffer, whole.bytes->data() + whole.at, count);
    }
    whole.at += count;
    return static_cast<std::int64_t>(count);
}

} // namespace

FuzzClap& fuzzClap(std::uint8_t which) {
    // Never destroyed, as the instances live to the end of the process: the leak checker then
    // still finds them at exit.
    static std::vector<FuzzClap>* const instances = [] {
        auto* made = new std::vector<FuzzClap>;
        for (const effect::ListedEffect& listed : effect::listedEffects()) {
            made->push_back(make(listed.parts));
        }
        return made;
    }();
    // The byte picks an instance by remainder: with 3 effects, 7 selects the second.
    return (*instances)[which % instances->size()];
}

std::vector<unsigned char> fuzzSave(const FuzzClap& clap) {
    std::vector<unsigned char> bytes;
    const clap_ostream stream{&bytes, appendBytes};
    if (!clap.state->save(clap.plugin, &stream)) {
        fail("the state cannot be saved");
    }
    return bytes;
}

bool fuzzLoad(const FuzzClap& clap, const std::vector<unsigned char>& bytes) {
    Whole whole{&bytes, 0};
    const clap_istream stream{&whole, readWhole};
    return clap.state->load(clap.plugin, &stream);
}

// The buffers are static, so a 512-frame block is not placed on the stack with each call.
bool fuzzOutputIsFinite(const FuzzClap& clap, std::uint32_t frames) {
    static float input[kFuzzLargestBlock];
    static float left[kFuzzLargestBlock];
    static float right[kFuzzLargestBlock];
    for (std::uint32_t k = 0; k < kFuzzLargestBlock; ++k) {
        input[k] = (k % 64 < 32 ? 0.5f : -0.5f); // a square wave at full range
    }
    float* inputs[1] = {input};
    float* outputs[2] = {left, right};
    const clap_audio_buffer in{inputs, nullptr, 1, 0, 0};
    clap_audio_buffer out{outputs, nullptr, 2, 0, 0};
    clap_process process = clapBlock(in, out, frames);
    // A refusal aborts, so a false result can only mean output that is not finite.
    if (clap.plugin->process(clap.plugin, &process) == CLAP_PROCESS_ERROR) {
        fail("a block with nothing wrong in it was refused");
    }
    // Only the block's own frames are checked; the rest of each buffer may hold samples from an
    // earlier call.
    for (std::uint32_t k = 0; k < frames; ++k) {
        if (!std::isfinite(left[k]) || !std::isfinite(right[k])) {
            return false;
        }
    }
    return true;
}
