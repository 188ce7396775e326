// What an open editor sends to the X server: nothing at an idle with nothing to show, and after
// one slider's change only the parts that changed, once. Counted as the bytes and write calls
// this process makes while the idles run (the kernel's /proc/self/io): the library's connection
// is the only thing writing then, so no write call means no X request at all.
#include "tests/x11/EditorHost.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace {

using namespace x11test;

struct Written {
    std::uint64_t bytes = 0;
    std::uint64_t calls = 0;
};

// Fails the test when the kernel does not count (a kernel without task I/O accounting).
bool writtenSoFar(Written& written) {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    bool bytes = false, calls = false;
    while (io >> key >> value) {
        if (key == "wchar:") {
            written.bytes = value;
            bytes = true;
        } else if (key == "syscw:") {
            written.calls = value;
            calls = true;
        }
    }
    return bytes && calls;
}

// What the idles send, without the host's own connection reading anything in between.
bool sentByIdles(X11Host& host, int idles, Written& sent) {
    Written before, after;
    if (!writtenSoFar(before)) {
        return false;
    }
    for (int i = 0; i < idles; ++i) {
        host.instance->dispatch(effEditIdle);
    }
    if (!writtenSoFar(after)) {
        return false;
    }
    sent.bytes = after.bytes - before.bytes;
    sent.calls = after.calls - before.calls;
    return true;
}

// A change of one slider and its display is a few kilobytes (about 12 kB for each of ours);
// the whole window would be 230 to 410 kB.
constexpr std::uint64_t oneSliderLimit = 32 * 1024;

class PresentationTest : public X11EditorTest, public ::testing::WithParamInterface<PluginCase> {};

TEST_P(PresentationTest, IdlesSendOnlyWhatChanged) {
    const PluginCase& plugin = GetParam();
    X11Host host;
    std::string error;
    ASSERT_TRUE(host.load(plugin.library, error)) << error;
    ASSERT_TRUE(host.openEditor(error)) << error;
    ASSERT_GT(host.settledPicture().width, 0);
    // Whatever the server still had to say about the new window (exposures) is answered.
    Written sent;
    ASSERT_TRUE(
        host.idleUntil([&] { return sentByIdles(host, 1, sent) && sent.calls == 0; }, 2000ms))
        << "the editor keeps sending with nothing to show";

    ASSERT_TRUE(sentByIdles(host, 50, sent))
        << "/proc/self/io does not count this process's writes";
    EXPECT_EQ(sent.calls, 0u) << "idles with nothing to show made X requests";
    EXPECT_EQ(sent.bytes, 0u);

    const std::int32_t parameter = host.instance->record()->numParams / 2;
    const float before = host.instance->parameter(parameter);
    host.instance->setParameter(parameter, before < 0.5f ? 0.9f : 0.1f);
    ASSERT_TRUE(sentByIdles(host, 1, sent));
    EXPECT_GT(sent.bytes, 0u) << "the change was not sent at the idle after it";
    EXPECT_LE(sent.bytes, oneSliderLimit) << "one slider's change sent more than its parts";
    ASSERT_TRUE(sentByIdles(host, 1, sent));
    EXPECT_EQ(sent.calls, 0u) << "the change was sent again at the next idle";

    const Picture expected = headlessPicture(plugin.name, host.values());
    Picture shown;
    ASSERT_TRUE(host.window.grab(shown));
    EXPECT_TRUE(shown == expected) << "the server does not show the change as drawn headless";
    host.closeEditor();
}

INSTANTIATE_TEST_SUITE_P(Plugins, PresentationTest, ::testing::ValuesIn(pluginCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
