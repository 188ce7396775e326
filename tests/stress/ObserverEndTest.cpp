// The end of an observer (an editor) while another thread is telling it something: once
// setObserver has taken it away, no call into it is still running, so its owner may free it
// at once. The observer here stays inside its call for a while, long enough that an owner
// that did not wait would free it under the call (AddressSanitizer then reports the write
// after the free; in every build the call is seen unfinished).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "framework/effect/editors/EffectList.h"

namespace {

using namespace std::chrono_literals;

class SlowObserver : public effect::ParameterObserver {
public:
    void parameterChanged(std::int32_t) override { stay(); }
    void everythingChanged() override { stay(); }
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};

private:
    void stay() {
        entered.store(true);
        std::this_thread::sleep_for(100ms);
        finished.store(true);
    }
};

struct Telling {
    const char* what;
    void (*tell)(effect::EffectCore& core);
};

const Telling tellings[] = {
    {"a value set", [](effect::EffectCore& core) { core.setParameter(0, 0.5f); }},
    {"a program switch", [](effect::EffectCore& core) { core.setProgram(3); }},
    {"a program rename", [](effect::EffectCore& core) { core.setProgramName("Late"); }},
};

class ObserverEnd : public testing::TestWithParam<effect::ListedEffect> {};

TEST_P(ObserverEnd, NoCallIsUnderWayOnceTheObserverIsTakenAway) {
    for (const Telling& telling : tellings) {
        std::unique_ptr<effect::EffectCore> made(GetParam().parts.makeCore());
        ASSERT_NE(made, nullptr);
        effect::EffectCore& core = *made;
        auto observer = std::make_unique<SlowObserver>();
        core.setObserver(observer.get());
        std::thread teller([&] { telling.tell(core); });
        while (!observer->entered.load()) {
            std::this_thread::yield();
        }
        core.setObserver(nullptr);
        EXPECT_TRUE(observer->finished.load()) << telling.what << ": still inside the observer";
        observer.reset();
        teller.join();
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, ObserverEnd, testing::ValuesIn(effect::listedEffects()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
