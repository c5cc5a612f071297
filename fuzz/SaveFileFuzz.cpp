// The save file read into a game state, validated, written back and read again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "game/state/GameState.h"
#include "game/state/SaveFile.h"
#include "platform/FileSystem.h"

namespace {

// The input as the save file in a save folder of this process, removed when the input is done
// (libFuzzer ends with _Exit, so nothing would clean up at exit).
class FuzzSaveFile {
public:
    FuzzSaveFile(const std::uint8_t* data, std::size_t size)
        : m_folder("/tmp/rallux-fuzz-save-" + std::to_string(::getpid())) {
        const std::string game = m_folder + "/MyGames/KTRB700311_Rallux";
        std::error_code ec;
        std::filesystem::create_directories(game, ec);
        if (ec) std::abort();
        FileSystem::setSaveFolder(m_folder);
        std::FILE* file = std::fopen((game + "/KTRB700311_RLX_save.dat").c_str(), "wb");
        if (file == nullptr) std::abort();
        if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
        std::fclose(file);
    }
    ~FuzzSaveFile() {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    FuzzSaveFile(const FuzzSaveFile&) = delete;
    FuzzSaveFile& operator=(const FuzzSaveFile&) = delete;

private:
    std::string m_folder;
};

bool sameSave(const GameState& a, const GameState& b) {
    for (std::int32_t i = 0; i < SaveFile::kValueCount; ++i)
        if (SaveFile::valueOf(a, i) != SaveFile::valueOf(b, i)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzSaveFile input(data, size);
    GameState state;
    state.setDefaults();
    const bool complete = state.load();
    if (complete != (size >= static_cast<std::size_t>(SaveFile::kSizeBytes))) __builtin_trap();
    if (!state.validate()) {
        state.setDefaults();
        if (!state.validate()) __builtin_trap();   // the defaults are always in range
    }
    // What was kept is written whole and reads back as it was.
    if (!state.save()) __builtin_trap();
    GameState again;
    again.setDefaults();
    if (!again.load() || !again.validate() || !sameSave(state, again)) __builtin_trap();
    return 0;
}
