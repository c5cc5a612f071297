#include "platform/EngineHeap.h"

#include <cstdlib>

namespace {

// Each block starts with its size so that release can count it back. 16 bytes keep the
// caller's part aligned for any type.
struct alignas(std::max_align_t) BlockHeader {
    std::size_t sizeBytes;
};

std::size_t s_budgetBytes = SIZE_MAX;
std::size_t s_currentBytes = 0;
std::size_t s_peakBytes = 0;

}  // namespace

namespace EngineHeap {

void setBudget(std::size_t bytes) { s_budgetBytes = bytes; }
std::size_t budget() { return s_budgetBytes; }
std::size_t currentBytes() { return s_currentBytes; }
std::size_t peakBytes() { return s_peakBytes; }
void resetPeak() { s_peakBytes = s_currentBytes; }

void* allocate(std::size_t sizeBytes) {
    const std::size_t total = sizeBytes + sizeof(BlockHeader);
    if (total < sizeBytes) return nullptr;   // size so large that it wrapped
    if (s_currentBytes > s_budgetBytes || total > s_budgetBytes - s_currentBytes) return nullptr;
    auto* header = static_cast<BlockHeader*>(std::malloc(total));
    if (header == nullptr) return nullptr;
    header->sizeBytes = total;
    s_currentBytes += total;
    if (s_currentBytes > s_peakBytes) s_peakBytes = s_currentBytes;
    return header + 1;
}

void release(void* block) {
    if (block == nullptr) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    s_currentBytes -= header->sizeBytes;
    std::free(header);
}

}  // namespace EngineHeap
