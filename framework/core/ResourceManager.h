#pragma once

#include <cstdint>

#include "framework/core/StringHashMap.h"

class NamedResource;

// A cache of shared resources by name, plus a separate table from names to integer indices
// (node and material indices of a scene, sample indices of a sound bank). Names are compared
// exactly: "Ball" and "ball" are two names.
//
// The cache owns what it holds: a resource is deleted (heapDelete) when release takes its
// count below 1, or by purge whatever its count. Typical use: acquire by name; when null,
// make the resource, load it (which names it) and add it; when done, releaseResource.
class ResourceManager {
public:
    ResourceManager() = default;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    virtual ~ResourceManager() { ResourceManager::shutdown(); }
    virtual bool isInitialised() const { return m_initialised; }
    // Creates both tables. A second init keeps the tables and what they hold. Returns false
    // when the heap has no room for the tables; the manager stays uninitialised then.
    virtual bool init();
    // Purges, then frees both tables. Safe to repeat. Returns true.
    virtual bool shutdown();
    // Empties the index table and deletes every cached resource, even those still counted.
    // Nothing when not initialised. Returns true.
    virtual bool purge();

    // Stores name -> index, replacing the index of a name already there. Returns false for
    // null, when not initialised or when the heap has no room.
    virtual bool registerIndex(const char* name, std::int32_t index);
    // Returns true and sets index when name is there; false with index untouched otherwise.
    virtual bool lookupIndex(const char* name, std::int32_t& index) const;
    // Removes name's index when there. Returns true.
    virtual bool unregisterIndex(const char* name);

    // The cached resource of that name with its count raised, or null.
    virtual NamedResource* acquire(const char* name);
    // The cached resource of that name, its count untouched, or null.
    virtual NamedResource* find(const char* name) const;
    // Caches resource under its own name and counts it once; adding the cached resource again
    // counts it again. Returns false for null, a resource without a name, when not
    // initialised or the heap has no room, and when another resource already holds the
    // name (the cache keeps that one: replacing it would leave its users with a pointer the
    // cache no longer knows).
    virtual bool add(NamedResource* resource);
    // release under the resource's own name. Null is ignored. Returns true.
    virtual bool releaseResource(NamedResource* resource);
    // Lowers the count of the resource of that name and deletes it (and its entry) when the
    // count falls below 1. Nothing when the name is absent. Returns true.
    virtual bool release(const char* name);

private:
    bool m_initialised = false;
    StringHashMap<std::int32_t>* m_indices = nullptr;
    StringHashMap<NamedResource*>* m_resources = nullptr;
};
