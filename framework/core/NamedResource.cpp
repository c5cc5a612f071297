/*
 * Keeps a resource's reference count; the sums are done unsigned because signed overflow would be
 * undefined, and reaching 0 deletes nothing.
 */
#include "framework/core/NamedResource.h"

std::int32_t NamedResource::addRef() {
    const std::int32_t before = m_refCount;
    m_refCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(before) + 1u);
    return before;
}

std::int32_t NamedResource::release() {
    const std::int32_t before = m_refCount;
    m_refCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(before) - 1u);
    return before;
}
