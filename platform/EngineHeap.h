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

// Everything the engine and the game allocate lives on the engine heap and is made and freed
// one way: objects with heapNew and heapDelete, arrays with heapNewArray and heapDeleteArray.
// Each returns null when the heap has no room; none throws. The engine's object types also
// derive from HeapObject (below), so that the game's `new (std::nothrow)` of them lands on
// the same heap and `delete` of them is the same as heapDelete.
//
// What stands in for the handheld's own system stays off this heap, as its memory was never
// the game's: the 3D device and its textures (driver memory there), the sound output and the
// MP3 decoder, the index of mounted archives, and the libraries' insides (SDL, FreeType,
// libzip, the GL driver).

// Creates a T on the engine heap. Returns null when the heap has no room.
template <class T, class... Args>
T* heapNew(Args&&... args) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "the heap's blocks are not aligned for this type");
    void* block = EngineHeap::allocate(sizeof(T));
    if (block == nullptr) return nullptr;
    return ::new (block) T(std::forward<Args>(args)...);
}

// Destroys an object made by heapNew (or by new on a HeapObject type), also through a
// pointer to a base with a virtual destructor. Null is ignored.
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

namespace EngineHeap {

// Arrays whose elements need destruction keep their count in front of them, in a header as
// aligned as the heap's blocks; arrays of plain data are bare blocks.
struct alignas(std::max_align_t) ArrayHeader {
    std::size_t count;
};

template <class T>
constexpr bool kArrayNeedsCount = !std::is_trivially_destructible_v<T>;

}  // namespace EngineHeap

// count value-initialised Ts (numbers are 0) on the engine heap. Returns null when the heap
// has no room or the size does not fit in a size_t; count 0 gives a valid empty array.
template <class T>
T* heapNewArray(std::size_t count) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "the heap's blocks are not aligned for this type");
    constexpr std::size_t headerBytes = EngineHeap::kArrayNeedsCount<T> ? sizeof(EngineHeap::ArrayHeader) : 0;
    if (count > (SIZE_MAX - headerBytes) / sizeof(T)) return nullptr;
    void* block = EngineHeap::allocate(headerBytes + count * sizeof(T));
    if (block == nullptr) return nullptr;
    T* first;
    if constexpr (EngineHeap::kArrayNeedsCount<T>) {
        auto* header = static_cast<EngineHeap::ArrayHeader*>(block);
        header->count = count;
        first = reinterpret_cast<T*>(header + 1);
    } else {
        first = static_cast<T*>(block);
    }
    // Nothing throws here, so a constructor that fails halfway never needs unwinding.
    for (std::size_t i = 0; i < count; ++i) ::new (static_cast<void*>(first + i)) T();
    return first;
}

// Destroys an array made by heapNewArray, last element first. Null is ignored.
template <class T>
void heapDeleteArray(T* first) {
    if (first == nullptr) return;
    if constexpr (EngineHeap::kArrayNeedsCount<T>) {
        auto* header = reinterpret_cast<EngineHeap::ArrayHeader*>(first) - 1;
        for (std::size_t i = header->count; i > 0; --i) first[i - 1].~T();
        EngineHeap::release(header);
    } else {
        EngineHeap::release(first);
    }
}

// The base of the engine's object types (surfaces, sprites, streams, samples, fonts). Their
// memory comes from the engine heap whichever way they are made: `new (std::nothrow)` and
// heapNew give the same block, and `delete` and heapDelete give it back, so every pairing is
// right. A throwing new of them does not compile: running out is a null, as on the handheld.
struct HeapObject {
    static void* operator new(std::size_t sizeBytes, const std::nothrow_t&) noexcept {
        return EngineHeap::allocate(sizeBytes);
    }
    static void operator delete(void* block) noexcept { EngineHeap::release(block); }
    // Called only if a constructor threw, which none does.
    static void operator delete(void* block, const std::nothrow_t&) noexcept { EngineHeap::release(block); }
    static void* operator new(std::size_t) = delete;
    // Arrays of them are made with heapNewArray.
    static void* operator new[](std::size_t) = delete;
    static void* operator new[](std::size_t, const std::nothrow_t&) = delete;
};
