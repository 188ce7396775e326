/*
 * Runs an EffectCore as a client of a JACK server. start opens the client, registers the three
 * audio ports, gives the core the server's sample rate, installs the callbacks, resumes the core
 * and only then activates, so the first process call finds everything in place. From then on the
 * server's thread calls process for each block, sampleRateChanged on a rate change and shutdown
 * when the server goes. shutdown only sets gone, which stop reads to choose between closing and
 * abandoning the client. stop does nothing once client is null, so the failure paths and the
 * destructor can both call it.
 */
#include "framework/effect/standalone/JackPlayer.h"

#include <jack/jack.h>

namespace effect {

namespace standalone {
namespace {

// One slot: a second abandoned client replaces the pointer to the first.
_jack_client* abandonedClient = nullptr;

} // namespace

JackPlayer::JackPlayer(EffectCore& core) : core(core) {}

JackPlayer::~JackPlayer() {
    stop();
}

bool JackPlayer::start(const std::string& name, std::string& error) {
    jack_status_t status{};
    // JackNoStartServer makes the open fail rather than launch a server; the status bits then
    // choose the message, with JackServerFailed meaning that no server was reached.
    client = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (client == nullptr) {
        error = (status & JackServerFailed) != 0
                    ? "no JACK server is running (start one, or PipeWire with its JACK support)"
                    : "the JACK server refused the client";
        return false;
    }
    // The same names as the LV2 audio symbols; a null from any of the three abandons the start.
    input = jack_port_register(client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    left = jack_port_register(client, "out_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    right = jack_port_register(client, "out_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (input == nullptr || left == nullptr || right == nullptr) {
        error = "the JACK server refused the ports";
        stop();
        return false;
    }
    core.setSampleRate(static_cast<float>(jack_get_sample_rate(client)));
    if (jack_set_process_callback(client, &JackPlayer::process, this) != 0 ||
        jack_set_sample_rate_callback(client, &JackPlayer::sampleRateChanged, this) != 0) {
        error = "the JACK server refused the callbacks";
        stop();
        return false;
    }
    jack_on_shutdown(client, &JackPlayer::shutdown, this);
    core.resume();
    if (jack_activate(client) != 0) {
        error = "the JACK server did not start the client";
        stop();
        return false;
    }
    return true;
}

bool JackPlayer::connectToSystem(std::string& error) {
    if (client == nullptr) {
        error = "not started";
        return false;
    }
    bool connected = true;
    // Physical capture ports produce audio, so JACK lists them as outputs, and playback ports as
    // inputs.
    const char** capture = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                          JackPortIsPhysical | JackPortIsOutput);
    if (capture != nullptr && capture[0] != nullptr) {
        // The connect call is evaluated before "&& connected", so every connection is still tried
        // after an earlier one failed.
        connected = jack_connect(client, capture[0], jack_port_name(input)) == 0 && connected;
    }
    const char** playback = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                           JackPortIsPhysical | JackPortIsInput);
    if (playback != nullptr) {
        if (playback[0] != nullptr) {
            connected = jack_connect(client, jack_port_name(left), playback[0]) == 0 && connected;
            // A single playback port takes both outputs.
            const char* second = playback[1] != nullptr ? playback[1] : playback[0];
            connected = jack_connect(client, jack_port_name(right), second) == 0 && connected;
        }
    }
    // A list that is present but empty connects nothing and reports no error.
    if (capture == nullptr || playback == nullptr) {
        error = "the server has no physical ports to connect to";
        connected = false;
    } else if (!connected) {
        error = "the server refused a connection";
    }
    jack_free(capture);
    jack_free(playback);
    return connected;
}

std::string JackPlayer::clientName() const {
    return client != nullptr ? jack_get_client_name(client) : "";
}

void JackPlayer::stop() {
    if (client != nullptr) {
        if (gone) {
            // Closing a client whose server went away can wait for ever on the JACK library's
            // own thread: it is left as it is, where a leak checker still finds it, until the
            // program ends.
            abandonedClient = client;
        } else {
            // Deactivating first stops the process callback before the client is closed.
            jack_deactivate(client);
            jack_client_close(client);
        }
        client = nullptr;
        core.suspend();
    }
}

// Runs on the server's audio thread; the port buffers hold this cycle's frames and are valid only
// during this call.
int JackPlayer::process(std::uint32_t frames, void* self) {
    auto& player = *static_cast<JackPlayer*>(self);
    auto* in = static_cast<float*>(jack_port_get_buffer(player.input, frames));
    auto* outLeft = static_cast<float*>(jack_port_get_buffer(player.left, frames));
    auto* outRight = static_cast<float*>(jack_port_get_buffer(player.right, frames));
    float* inputs[1] = {in};
    float* outputs[2] = {outLeft, outRight};
    player.core.processReplacing(inputs, outputs, static_cast<std::int32_t>(frames));
    // Zero tells the server that the client is still working.
    return 0;
}

int JackPlayer::sampleRateChanged(std::uint32_t rate, void* self) {
    static_cast<JackPlayer*>(self)->core.setSampleRate(static_cast<float>(rate));
    return 0;
}

void JackPlayer::shutdown(void* self) {
    static_cast<JackPlayer*>(self)->gone = true;
}

} // namespace standalone

} // namespace effect
