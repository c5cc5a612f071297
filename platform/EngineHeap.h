#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

// The engine heap: a byte budget that game allocations count against. An allocation that
// would take the heap over its budget fails with null instead of growing the process, so
// out-of-memory paths behave here as on the handheld.
namespace EngineHeap {

// Sets the budget in bytes (the sum of the preferences' heap sizes less the minimum free
// memory). Allocations already made keep counting.
void setBudget(std::size_t bytes);
std::size_t budget();

// Returns a block of at least size bytes aligned for any type, or null when the budget
// would be exceeded (also for size 0 blocks that do not fit their bookkeeping).
void* allocate(std::size_t sizeBytes);
// Gives a block from allocate back; null is ignored.
void release(void* block);

std::size_t currentBytes();
std::size_t peakBytes();
// Starts peak counting again from the current use (tests).
void resetPeak();

}  // namespace EngineHeap

// Creates a T on the engine heap. Returns null when the heap has no room.
template <class T, class... Args>
T* heapNew(Args&&... args) {
    void* block = EngineHeap::allocate(sizeof(T));
    if (block == nullptr) return nullptr;
    return new (block) T(std::forward<Args>(args)...);
}

// Destroys an object made by heapNew, also through a pointer to a base with a virtual
// destructor. Null is ignored.
template <class T>
void heapDelete(T* object) {
    if (object == nullptr) return;
    void* block;
    if constexpr (std::is_polymorphic_v<T>)
        block = dynamic_cast<void*>(object);   // the start of the complete object
    else
        block = object;
    object->~T();
    EngineHeap::release(block);
}
