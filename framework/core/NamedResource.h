#pragma once

#include <cstdint>

#include "framework/core/ShortString.h"

// A loaded object shared by name (textures, 2D images, sprites, sound samples), with a
// reference count. The count is only bookkeeping: the ResourceManager that holds the object
// deletes it, never the object itself. Resources are made with heapNew (platform/EngineHeap.h),
// since the manager deletes them with heapDelete.
class NamedResource {
public:
    NamedResource() = default;
    NamedResource(const NamedResource&) = delete;
    NamedResource& operator=(const NamedResource&) = delete;

    // Both return the count before the change. The count wraps instead of overflowing.
    virtual std::int32_t addRef();
    virtual std::int32_t release();
    virtual ~NamedResource() = default;
    virtual std::int32_t refCount() const { return m_refCount; }
    // Copies text into the name. Returns false for null or a text too long for a ShortString;
    // the name is then absent.
    virtual bool setName(const char* text) { return m_name.assign(text); }
    // The name, or null while none is set.
    virtual const char* name() const { return m_name.text(); }

private:
    std::int32_t m_refCount = 0;
    ShortString m_name;
};
