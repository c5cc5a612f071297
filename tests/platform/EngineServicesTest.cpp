// The engine heap, the input multiplexer, the registry and the random seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/EngineHeap.h"
#include "platform/InputMultiplexer.h"
#include "platform/KeyNames.h"
#include "platform/Platform.h"
#include "platform/RandomState.h"
#include "testing/EngineTest.h"

namespace {

using EngineHeapTest = EngineTest;
using PlatformTest = EngineTest;

TEST_F(EngineHeapTest, AllocationFailsAtTheBudgetAndCountsPeak) {
    // The heap may already hold blocks, so the budget and the later checks are relative to this
    // figure and not to zero.
    const std::size_t base = EngineHeap::currentBytes();
    EngineHeap::setBudget(base + 1024);
    EngineHeap::resetPeak();
    void* a = EngineHeap::allocate(500);
    ASSERT_NE(a, nullptr);
    // 500 + 600 = 1100 is over the 1024 allowed, while 500 + 300 = 800 fits below. The refused
    // requests must not be counted, or the 300 would fail too.
    EXPECT_EQ(EngineHeap::allocate(600), nullptr) << "would go over the budget";
    EXPECT_EQ(EngineHeap::allocate(SIZE_MAX), nullptr) << "a size that wraps must not pass the check";
    void* b = EngineHeap::allocate(300);
    ASSERT_NE(b, nullptr);
    const std::size_t peak = EngineHeap::peakBytes();
    EngineHeap::release(a);
    EngineHeap::release(b);
    EngineHeap::release(nullptr);
    EXPECT_EQ(EngineHeap::currentBytes(), base);
    // A lower bound, because the heap may count bytes of its own for each block on top of the 500
    // + 300 asked for.
    EXPECT_GE(peak, base + 800);
    EXPECT_EQ(EngineHeap::peakBytes(), peak) << "peak stays after release";
}

struct Base {
    virtual ~Base() = default;
    int x = 1;
};
struct Other {
    virtual ~Other() = default;
    int y = 2;
};
// Base is the second base, so a Base pointer to a Both does not hold the address at which the
// whole object begins.
struct Both final : Other, Base {
    explicit Both(bool* destroyed) : flag(destroyed) {}
    ~Both() override { *flag = true; }
    bool* flag;
};

TEST_F(EngineHeapTest, DeleteThroughASecondBaseFreesTheWholeObject) {
    const std::size_t base = EngineHeap::currentBytes();
    bool destroyed = false;
    Base* p = heapNew<Both>(&destroyed);
    ASSERT_NE(p, nullptr);
    // The pointer has been shifted to the Base part, so heapDelete has to find the start of the
    // block itself. The flag shows that the derived destructor ran, and the byte count that the
    // full block was given back.
    heapDelete(p);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(EngineHeap::currentBytes(), base);
}

struct KeyLog final : InputListener {
    void controlDown(const KeyRecord& k) override { log.push_back("down " + std::to_string(k.virtualKey)); }
    void controlUp(const KeyRecord& k) override { log.push_back("up " + std::to_string(k.virtualKey)); }
    std::vector<std::string> log;
};

TEST(InputMultiplexerTest, ForwardsEachPressOnceAndDropsStrayReleases) {
    InputMultiplexer mux;
    KeyLog late, early;
    mux.addListener(&late, 0);
    mux.addListener(&early, 1);
    const KeyRecord f1{112, 0xbc0000d};
    mux.controlUp(f1);     // never went down
    mux.controlDown(f1);
    mux.controlDown(f1);   // held: auto-repeat
    mux.controlUp(f1);
    mux.controlDown(f1);
    // Five calls leave three entries: the stray release and the repeated press are dropped, and
    // the release in between lets the same key go down again.
    EXPECT_EQ(early.log, (std::vector<std::string>{"down 112", "up 112", "down 112"}));
    EXPECT_EQ(late.log, early.log);
}

TEST(KeyNamesTest, KeyboardKeysMapToTheDeviceKeys) {
    struct Case { const char* name; std::int32_t vk; std::int32_t code; };
    // Two keyboard keys may share a device code and still keep their own virtual keys: Return and
    // Z both give 0xbc00009, Escape and S both give 0xbc00008.
    const Case cases[] = {
        {"Return", 0x0d, 0xbc00009}, {"shift", 0x10, 0xbc0000b}, {"Ctrl", 0x11, 0xbc0000a},
        {"Escape", 0x1b, 0xbc00008}, {"Z", 'Z', 0xbc00009},      {"S", 'S', 0xbc00008},
        {"Up", 0x26, 0xbc00000},     {"Right", 0x27, 0xbc00003}, {"F1", 112, 0xbc0000d},
        {"F2", 113, 0xbc0000e},      {"F4", 115, 0xbc00010},
    };
    for (const Case& c : cases) {
        KeyRecord k;
        ASSERT_TRUE(keyRecordForName(c.name, k)) << c.name;
        EXPECT_EQ(k.virtualKey, c.vk) << c.name;
        EXPECT_EQ(k.code, c.code) << c.name;
    }
    KeyRecord k;
    EXPECT_FALSE(keyRecordForName("Hyper", k));
    EXPECT_FALSE(keyRecordForName(nullptr, k));
}

TEST_F(PlatformTest, RegistryValuesSurviveARestart) {
    EXPECT_EQ(Platform::backlightLevel(), 3u) << "never written: the brightest level";
    std::uint32_t key = Platform::openKey("ControlPanel\\Backlight");
    ASSERT_NE(key, 0u);
    EXPECT_TRUE(Platform::writeValue(key, "OnLevel", 1));
    Platform::closeKey(key);
    EXPECT_FALSE(Platform::writeValue(key, "OnLevel", 2)) << "closed handle";
    EXPECT_EQ(Platform::openKey(""), 0u);

    Platform::reset();   // as after a restart
    // The level 1 written before the reset is read back, so stored values outlive it. It also
    // shows that the write of 2 through the closed handle left no trace.
    EXPECT_EQ(Platform::backlightLevel(), 1u);
    key = Platform::openKey("ControlPanel\\Backlight");
    std::uint32_t v = 77;
    EXPECT_FALSE(Platform::readValue(key, "DimLevel", v));
    EXPECT_EQ(v, 77u) << "unchanged when absent";
    Platform::closeKey(key);

    Platform::setWaveVolume(0x12345);
    // The volume is capped at 16 bits, not cut to them: keeping only the low bits of 0x12345 would
    // give 0x2345.
    EXPECT_EQ(Platform::waveVolume(), 0xffffu);
}

TEST(RandomStateTest, SeedAndKnownSequence) {
    RandomState r;
    RandomState::seed(r, 0x1234);
    EXPECT_EQ(r.s0, 0x1234u);
    // A number and its complement cannot both be zero, so no seed leaves the state all zero.
    EXPECT_EQ(r.s1, ~0x1234u);
    // Starts from a fixed state without seeding, so a change in the generator's steps shows up
    // here even if seed stays the same.
    RandomState known{1, 2};
    EXPECT_EQ(known.next(), 0x51549517u);
    EXPECT_EQ(known.next(), 0x515C9517u);
    EXPECT_EQ(known.next(), 0xF9E61FB3u);
}

}  // namespace
