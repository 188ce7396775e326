/*
 * Turns a fuzz byte into a new effect record: a table holds one maker per listed plug-in type, in
 * the list's order, and the byte taken modulo the table's size picks the maker handed to
 * createPluginRecord; with three entries, byte 7 picks entry 1.
 */
#include "tests/fuzz/FuzzPlugins.h"

#include "framework/effect/boundary/PluginEntry.h"
#include "tests/support/EffectTypes.h"

#include <iterator>

using namespace gui;
using namespace effect;

namespace {

template <typename Effect> EffectBase* make(audioMasterCallback host) {
    return new (std::nothrow) Effect(host);
}

// Every listed effect's maker, in the list's order.
template <class... Plugins> struct Makers {
    static constexpr EffectBase* (*table[])(audioMasterCallback) = {&make<Plugins>...};
};
using ListedMakers = test_support::ListedEffectPlugins<Makers>;

} // namespace

AEffect* makeFuzzEffect(std::uint8_t which, audioMasterCallback host) {
    constexpr std::size_t count = std::size(ListedMakers::table);
    return createPluginRecord(host, ListedMakers::table[which % count]);
}
