// An effect core on the JACK server (or PipeWire's JACK): one input port "in", two output
// ports "out_left" and "out_right", the replacing processing in the server's process
// callback. The callback does nothing but process: no allocation, lock or system call.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "framework/effect/core/EffectCore.h"

struct _jack_client;
struct _jack_port;

namespace standalone {

class JackPlayer {
public:
    explicit JackPlayer(EffectCore& core);
    ~JackPlayer();
    JackPlayer(const JackPlayer&) = delete;
    JackPlayer& operator=(const JackPlayer&) = delete;

    // Opens a client of this name on a running server (never starts one), registers the
    // ports and starts processing. False with the reason in error when there is no server or
    // anything fails.
    bool start(const std::string& clientName, std::string& error);
    // Connects the input to the first physical capture port and the outputs to the first two
    // physical playback ports, where the server has them. False when any connection failed.
    bool connectToSystem(std::string& error);
    // The client's name as the server gave it (a second player gets another).
    std::string clientName() const;
    // The server went away since start.
    bool serverGone() const { return gone; }
    void stop();

private:
    static int process(std::uint32_t frames, void* self);
    static int sampleRateChanged(std::uint32_t rate, void* self);
    static void shutdown(void* self);

    EffectCore& core;
    _jack_client* client = nullptr;
    _jack_port* input = nullptr;
    _jack_port* left = nullptr;
    _jack_port* right = nullptr;
    std::atomic<bool> gone{false};
};

} // namespace standalone
