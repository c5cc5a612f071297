/*
 * Shares named resources by reference count and keeps a separate table from names to indices. Both
 * tables exist only between init and shutdown; m_initialised guards the other calls, so outside
 * that span they touch no table and return null, false or, for the removing calls, true. Resources
 * enter through add, gain a count through acquire and leave through release or purge.
 */
#include "framework/core/ResourceManager.h"

#include "framework/core/NamedResource.h"
#include "platform/EngineHeap.h"

bool ResourceManager::init() {
    if (m_initialised) return true;
    m_indices = heapNew<StringHashMap<std::int32_t>>();
    m_resources = heapNew<StringHashMap<NamedResource*>>();
    // A table object can exist while its bucket array was refused, so usable() is asked as well as
    // the pointer.
    const bool ready = m_indices != nullptr && m_indices->usable() && m_resources != nullptr && m_resources->usable();
    if (!ready) {
        heapDelete(m_indices);
        heapDelete(m_resources);
        m_indices = nullptr;
        m_resources = nullptr;
        return false;
    }
    m_initialised = true;
    return true;
}

bool ResourceManager::shutdown() {
    // Must come before the flag is cleared: purge returns at once on an uninitialised manager, and
    // the resources would never be deleted.
    purge();
    m_initialised = false;
    heapDelete(m_indices);
    heapDelete(m_resources);
    m_indices = nullptr;
    m_resources = nullptr;
    return true;
}

bool ResourceManager::purge() {
    if (!m_initialised) return true;
    m_indices->clear();
    // The walk starts afresh after each deletion: a resource's destructor may give back other
    // resources of this manager (a sprite its texture), removing entries the walk would visit.
    for (auto it = m_resources->begin(); !it.atEnd(); it = m_resources->begin()) {
        NamedResource* resource = it.value();
        // The entry goes before the object, so a destructor that calls back into this manager
        // cannot find the resource being destroyed.
        m_resources->remove(it);
        heapDelete(resource);
    }
    return true;
}

bool ResourceManager::registerIndex(const char* name, std::int32_t index) {
    if (!m_initialised || name == nullptr) return false;
    bool stored = false;
    m_indices->insert(StringKey(name), index, &stored);
    return stored;
}

bool ResourceManager::lookupIndex(const char* name, std::int32_t& index) const {
    if (!m_initialised || name == nullptr) return false;
    const auto it = m_indices->find(StringKey(name));
    if (it.atEnd()) return false;
    index = it.value();
    return true;
}

bool ResourceManager::unregisterIndex(const char* name) {
    if (!m_initialised || name == nullptr) return true;
    auto it = m_indices->find(StringKey(name));
    // For an absent name the iterator is at the end, and remove then changes nothing.
    m_indices->remove(it);
    return true;
}

NamedResource* ResourceManager::acquire(const char* name) {
    NamedResource* resource = find(name);
    if (resource != nullptr) resource->addRef();
    return resource;
}

NamedResource* ResourceManager::find(const char* name) const {
    if (!m_initialised || name == nullptr) return nullptr;
    return m_resources->lookup(StringKey(name));
}

bool ResourceManager::add(NamedResource* resource) {
    if (!m_initialised || resource == nullptr) return false;
    const char* name = resource->name();
    if (name == nullptr || name[0] == '\0') return false;
    const StringKey key(name);
    NamedResource* holder = m_resources->lookup(key);
    if (holder != nullptr && holder != resource) return false;
    if (holder == nullptr) {
        bool stored = false;
        m_resources->insert(key, resource, &stored);
        if (!stored) return false;
    }
    // Counted only once the entry is stored, so a refused add leaves the count as it was.
    resource->addRef();
    return true;
}

bool ResourceManager::releaseResource(NamedResource* resource) {
    if (resource == nullptr) return true;
    return release(resource->name());
}

bool ResourceManager::release(const char* name) {
    if (!m_initialised || name == nullptr) return true;
    auto it = m_resources->find(StringKey(name));
    // The end iterator yields null, which is how an absent name leaves on the next line.
    NamedResource* resource = it.value();
    if (resource == nullptr) return true;
    resource->release();
    // From a count of 2, the first release leaves 1 and keeps the entry; the second reaches 0,
    // drops the entry and then deletes the object.
    if (resource->refCount() < 1) {
        m_resources->remove(it);
        heapDelete(resource);
    }
    return true;
}
