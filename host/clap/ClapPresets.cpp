/*
 * Indexes the presets a CLAP library offers through its preset-discovery factory. discoverPresets
 * walks the factory's providers; for each it builds a Collection on the stack that ties the
 * PresetProvider being filled to the shared faults list. It hands the provider an indexer whose
 * callbacks record file types and locations, then a metadata receiver whose callbacks record the
 * presets of locations inside the library. Both callback tables reach the Collection through their
 * data pointer, and every callback runs through guarded so no exception crosses the plug-in's C
 * frames; malformed input becomes a fault line and the walk goes on.
 */
#include "host/clap/ClapPresets.h"

namespace claphost {

namespace {

// Tries the final factory id first and the compat id only when the first yields null.
const clap_preset_discovery_factory* factoryOf(const ClapLibrary& library) {
    const void* factory = library.otherFactory(CLAP_PRESET_DISCOVERY_FACTORY_ID);
    if (factory == nullptr) {
        factory = library.otherFactory(CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT);
    }
    return static_cast<const clap_preset_discovery_factory*>(factory);
}

// Turns a null C string into an empty one, so optional fields the plug-in leaves null can be
// concatenated.
std::string textOf(const char* text) {
    return text != nullptr ? text : "";
}

// What an indexer and a receiver fill in while one provider runs.
struct Collection {
    // The provider the callbacks of this run write into; it must outlive the provider instance.
    PresetProvider* provider = nullptr;
    std::vector<std::string>* faults = nullptr;
    // Whether begin_preset last succeeded, so add_plugin_id knows whether presets.back() is the
    // preset being described.
    bool presetOpen = false;
};

// Both overloads rely on the data pointer having been set by makeIndexer or makeReceiver to a live
// Collection.
Collection& collectionOf(const clap_preset_discovery_indexer* indexer) {
    return *static_cast<Collection*>(indexer->indexer_data);
}

Collection& collectionOf(const clap_preset_discovery_metadata_receiver* receiver) {
    return *static_cast<Collection*>(receiver->receiver_data);
}

// Every callback turns an exception (out of memory) into a fault line or a false answer:
// none may leave through the plug-in's C frames.
template <typename Work> bool guarded(Collection& collection, Work&& work) {
    try {
        return work();
    } catch (...) {
        try {
            // The fault line itself may fail to allocate; that second exception is dropped and the
            // answer stays false.
            collection.faults->push_back("out of memory while indexing presets");
        } catch (...) {
        }
        return false;
    }
}

clap_preset_discovery_indexer makeIndexer(Collection& collection) {
    clap_preset_discovery_indexer indexer{};
    indexer.clap_version = clapVersionOfOurs;
    indexer.name = "plughost";
    indexer.vendor = "qmt-effects";
    indexer.url = "";
    indexer.version = "1";
    indexer.indexer_data = &collection;
    // Captureless lambdas, so each converts to the plain function pointer the C struct expects and
    // reaches its state only through indexer_data.
    indexer.declare_filetype = [](const clap_preset_discovery_indexer* self,
                                  const clap_preset_discovery_filetype* type) {
        Collection& c = collectionOf(self);
        return guarded(c, [&] {
            if (type == nullptr || type->name == nullptr) {
                c.faults->push_back("a preset file type without a name");
                return false;
            }
            c.provider->fileTypes.push_back(textOf(type->name) + " (." +
                                            textOf(type->file_extension) + ")");
            return true;
        });
    };
    indexer.declare_location = [](const clap_preset_discovery_indexer* self,
                                  const clap_preset_discovery_location* location) {
        Collection& c = collectionOf(self);
        return guarded(c, [&] {
            // Rejects a kind above CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN and any mismatch between
            // kind and path: a plugin-kind location must have a null location and any other kind a
            // non-null one, so a plugin-kind location carrying a path fails.
            if (location == nullptr || location->name == nullptr ||
                location->kind > CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN ||
                (location->kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN) !=
                    (location->location == nullptr)) {
                c.faults->push_back("a malformed preset location (a library location has no "
                                    "path, a file location has one)");
                return false;
            }
            c.provider->locations.push_back(PresetLocation{textOf(location->name), location->kind,
                                                           textOf(location->location),
                                                           location->flags});
            return true;
        });
    };
    indexer.declare_soundpack = [](const clap_preset_discovery_indexer*,
                                   const clap_preset_discovery_soundpack*) { return true; };
    indexer.get_extension = [](const clap_preset_discovery_indexer*, const char*) -> const void* {
        return nullptr;
    };
    return indexer;
}

clap_preset_discovery_metadata_receiver makeReceiver(Collection& collection) {
    clap_preset_discovery_metadata_receiver receiver{};
    receiver.receiver_data = &collection;
    receiver.on_error = [](const clap_preset_discovery_metadata_receiver* self, std::int32_t,
                           const char* message) {
        Collection& c = collectionOf(self);
        guarded(c, [&] {
            c.faults->push_back("preset metadata: " + textOf(message));
            return true;
        });
    };
    receiver.begin_preset = [](const clap_preset_discovery_metadata_receiver* self,
                               const char* name, const char* loadKey) {
        Collection& c = collectionOf(self);
        return guarded(c, [&] {
            // Inside the library a preset is found by its key alone, and shown by its name.
            if (name == nullptr || loadKey == nullptr) {
                c.faults->push_back("a preset of the library without a name or a load key");
                // Cleared on failure so that plug-in ids arriving next are reported rather than
                // attached to the previous preset.
                c.presetOpen = false;
                return false;
            }
            c.provider->presets.push_back(Preset{name, loadKey, {}});
            c.presetOpen = true;
            return true;
        });
    };
    receiver.add_plugin_id = [](const clap_preset_discovery_metadata_receiver* self,
                                const clap_universal_plugin_id* id) {
        Collection& c = collectionOf(self);
        guarded(c, [&] {
            if (!c.presetOpen || id == nullptr) {
                c.faults->push_back("a plug-in id outside a preset");
            } else {
                // Stored as abi and id joined by a colon: abi clap and id gain give "clap:gain".
                c.provider->presets.back().pluginIds.push_back(textOf(id->abi) + ":" +
                                                               textOf(id->id));
            }
            return true;
        });
    };
    // The remaining metadata setters get empty bodies, so the provider may call them and nothing
    // is kept.
    receiver.set_soundpack_id = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
    receiver.set_flags = [](const clap_preset_discovery_metadata_receiver*, std::uint32_t) {};
    receiver.add_creator = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
    receiver.set_description = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
    receiver.set_timestamps = [](const clap_preset_discovery_metadata_receiver*, clap_timestamp,
                                 clap_timestamp) {};
    receiver.add_feature = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
    receiver.add_extra_info = [](const clap_preset_discovery_metadata_receiver*, const char*,
                                 const char*) {};
    return receiver;
}

} // namespace

bool hasPresetDiscovery(const ClapLibrary& library) {
    return factoryOf(library) != nullptr;
}

std::vector<PresetProvider> discoverPresets(const ClapLibrary& library,
                                            std::vector<std::string>& faults) {
    std::vector<PresetProvider> providers;
    const clap_preset_discovery_factory* factory = factoryOf(library);
    if (factory == nullptr) {
        return providers;
    }
    // All three functions are checked before the first call; a factory missing any yields no
    // providers.
    if (factory->count == nullptr || factory->get_descriptor == nullptr ||
        factory->create == nullptr) {
        faults.push_back("the preset-discovery factory lacks one of its three functions");
        return providers;
    }
    const std::uint32_t count = factory->count(factory);
    constexpr std::uint32_t listLimit = 256;
    // At most 256 providers are asked for, whatever count reports.
    for (std::uint32_t i = 0; i < count && i < listLimit; ++i) {
        const clap_preset_discovery_provider_descriptor* descriptor =
            factory->get_descriptor(factory, i);
        if (descriptor == nullptr || descriptor->id == nullptr) {
            faults.push_back("preset provider " + std::to_string(i) + " has no descriptor or id");
            continue;
        }
        PresetProvider provider;
        provider.id = descriptor->id;
        provider.name = textOf(descriptor->name);
        provider.vendor = textOf(descriptor->vendor);
        // collection and indexer live only in this iteration; the provider instance holding a
        // pointer to the indexer is destroyed on every path before they go out of scope.
        Collection collection{&provider, &faults, false};
        const clap_preset_discovery_indexer indexer = makeIndexer(collection);
        const clap_preset_discovery_provider* instance =
            factory->create(factory, &indexer, descriptor->id);
        if (instance == nullptr || instance->init == nullptr || instance->destroy == nullptr ||
            instance->get_metadata == nullptr) {
            faults.push_back("preset provider " + provider.id + " could not be created");
            // destroy is still called when it exists, so an instance counted as not created is
            // released anyway.
            if (instance != nullptr && instance->destroy != nullptr) {
                instance->destroy(instance);
            }
            continue;
        }
        // Locations and file types are declared through the indexer's callbacks, so
        // provider.locations is read only after init has returned true.
        if (!instance->init(instance)) {
            faults.push_back("preset provider " + provider.id + " failed to initialise");
            instance->destroy(instance);
            continue;
        }
        const clap_preset_discovery_metadata_receiver receiver = makeReceiver(collection);
        // Iterates a copy because declare_location appends to provider.locations, and a provider
        // declaring more during get_metadata would otherwise invalidate the loop.
        for (const PresetLocation& location : std::vector<PresetLocation>(provider.locations)) {
            // File locations are only listed, never crawled; only locations inside the library get
            // get_metadata, with a null path.
            if (location.kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN) {
                continue;
            }
            // Reset per location so a plug-in id cannot attach to a preset begun in the previous
            // call.
            collection.presetOpen = false;
            if (!instance->get_metadata(instance, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                        &receiver)) {
                faults.push_back("preset provider " + provider.id +
                                 " could not list the presets of " + location.name);
            }
        }
        instance->destroy(instance);
        // Moved after destroy, when no callback can still write through collection.provider.
        providers.push_back(std::move(provider));
    }
    return providers;
}

} // namespace claphost
