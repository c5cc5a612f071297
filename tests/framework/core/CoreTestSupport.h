#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/EngineHeap.h"
#include "platform/FileSystem.h"
#include "testing/EngineTest.h"

// A fresh data folder for each test; files written with writeData are what the readers find.
class DataFolderTest : public EngineTest {
protected:
    bool writeData(const std::string& name, const std::string& bytes) { return m_data.write(name, bytes); }
};

// Leaves the engine heap only extraBytes of room while it lives, to reach the paths where an
// allocation is refused.
class HeapRoom {
public:
    explicit HeapRoom(std::size_t extraBytes) : m_oldBudget(EngineHeap::budget()) {
        EngineHeap::setBudget(EngineHeap::currentBytes() + extraBytes);
    }
    ~HeapRoom() { EngineHeap::setBudget(m_oldBudget); }
    HeapRoom(const HeapRoom&) = delete;
    HeapRoom& operator=(const HeapRoom&) = delete;

private:
    std::size_t m_oldBudget;
};
