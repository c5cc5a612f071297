#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/math/Fixed.h"
#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "testing/TempFolder.h"

struct StreamCloser {
    void operator()(FileStream* stream) const { FileStream::close(stream); }
};
using StreamPtr = std::unique_ptr<FileStream, StreamCloser>;

// A fresh data folder for each test: files written with writeData are what the readers find.
class SceneDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        std::filesystem::create_directories(m_root.file("data"));
        FileSystem::setDataFolder(m_root.file("data"));
    }
    void TearDown() override { FileSystem::setDataFolder(""); }

    bool writeData(const std::string& name, const std::string& bytes) { return m_root.write("data/" + name, bytes); }

    // The bytes as a stream open for reading.
    StreamPtr streamOf(const std::string& bytes) {
        const std::string name = "stream" + std::to_string(m_streams++) + ".bin";
        EXPECT_TRUE(writeData(name, bytes));
        return StreamPtr(FileStream::open(name.c_str(), "rb", 0));
    }

    TempFolder m_root;
    int m_streams = 0;
};

inline Fixed fx(double v) { return Fixed::fromRaw(static_cast<std::int32_t>(v * 65536.0)); }
