// Any bytes as a CLAP state, read through a stream that hands them out a few at a time and may
// fail part-way, as a host reading a session file from disk might. A refused state must leave
// the plug-in exactly as it was; an accepted one must give finite values and output, and save
// to a state that loads again to the same bytes.
//
// Input: plug-in, stream behaviour, then either the state's bytes as they are or edits made
// to the plug-in's own state (values of every kind at value positions, bytes anywhere, the
// end cut or extended), which reach the value rules far more often than random bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/fuzz/ClapFuzzHost.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

struct Trickle {
    const std::vector<unsigned char>* bytes = nullptr;
    std::size_t at = 0;
    std::size_t piece = 0;  // the most one read hands out; 0 for as much as asked
    std::size_t failAt = 0; // a read at or past this offset fails, when failing
    bool failing = false;
};

std::int64_t CLAP_CALL readTrickle(const clap_istream* stream, void* buffer, std::uint64_t size) {
    auto& trickle = *static_cast<Trickle*>(stream->ctx);
    if (trickle.failing && trickle.at >= trickle.failAt) {
        return -1;
    }
    std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(size), trickle.bytes->size() - trickle.at);
    if (trickle.piece > 0) {
        count = std::min(count, trickle.piece);
    }
    if (count > 0) {
        std::memcpy(buffer, trickle.bytes->data() + trickle.at, count);
    }
    trickle.at += count;
    return static_cast<std::int64_t>(count);
}

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "clap_state: %s\n", what);
    std::abort();
}

std::vector<unsigned char> editedState(const std::vector<unsigned char>& fresh, FuzzInput& in) {
    std::vector<unsigned char> bytes = fresh;
    // The fixed header (20 bytes) is followed by 4-byte values and 24-byte names.
    const std::size_t edits = in.takeByte() % 8;
    for (std::size_t k = 0; k < edits && !bytes.empty(); ++k) {
        const std::size_t at = in.takeU16() % bytes.size();
        if (in.takeBool()) {
            const float value = in.takeFloat();
            const std::size_t aligned = at & ~std::size_t{3};
            if (aligned + 4 <= bytes.size()) {
                std::memcpy(bytes.data() + aligned, &value, 4);
            }
        } else {
            bytes[at] = in.takeByte();
        }
    }
    switch (in.takeByte() % 4) {
    case 0:
        bytes.resize(bytes.size() - std::min<std::size_t>(bytes.size(), in.takeU16()));
        break;
    case 1:
        bytes.resize(bytes.size() + in.takeByte() % 8, in.takeByte());
        break;
    default:
        break;
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    FuzzClap& clap = fuzzClap(in.takeByte());
    const std::uint8_t behaviour = in.takeByte();
    const bool edited = in.takeBool();

    Trickle trickle;
    trickle.piece = behaviour & 15;
    trickle.failing = (behaviour & 16) != 0;
    if (trickle.failing) {
        trickle.failAt = in.takeU16();
    }
    std::vector<unsigned char> bytes;
    if (edited) {
        bytes = editedState(clap.fresh, in);
    } else {
        const std::size_t at = std::min<std::size_t>(3 + (trickle.failing ? 2 : 0), size);
        bytes.assign(data + at, data + size);
    }

    if (!fuzzLoad(clap, clap.fresh)) {
        fault("the plug-in's own state was refused");
    }
    const std::vector<unsigned char> before = fuzzSave(clap);

    trickle.bytes = &bytes;
    const clap_istream stream{&trickle, readTrickle};
    if (!clap.state->load(clap.plugin, &stream)) {
        if (fuzzSave(clap) != before) {
            fault("a refused state changed the plug-in");
        }
        return 0;
    }

    const std::uint32_t count = clap.params->count(clap.plugin);
    for (std::uint32_t id = 0; id < count; ++id) {
        double value = 0.0;
        if (!clap.params->get_value(clap.plugin, id, &value) || !std::isfinite(value)) {
            fault("an accepted state gave a value that is not a finite number");
        }
    }
    if (!fuzzOutputIsFinite(clap, 256)) {
        fault("an accepted state gave output that is not finite");
    }
    const std::vector<unsigned char> saved = fuzzSave(clap);
    if (!fuzzLoad(clap, saved) || fuzzSave(clap) != saved) {
        fault("the state saved after an accepted one does not load to itself");
    }
    return 0;
}
