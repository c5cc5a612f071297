#pragma once

#include <cstddef>
#include <string>

// Whole-file writes that never leave a damaged file behind: the bytes go to a temporary file
// in the target's folder, which is flushed, synced to the disk and closed, each step checked,
// and only then renamed over the target. When any step fails the temporary is removed and the
// old file stays as it was, byte for byte. Every file the program writes (the registry, the
// game's save file, pictures and screenshots) goes through here.
namespace SafeFile {

// The steps of a write, in order; a test hook can make one of them fail.
enum class Step { None, Write, Flush, Sync, Close, Rename };

// Replaces the file at path with sizeBytes bytes of data (data may be null when sizeBytes is
// 0). Returns false when the folder cannot hold a temporary file or any step fails; errno
// then says why, and the file at path is unchanged.
bool writeWhole(const std::string& path, const void* data, std::size_t sizeBytes);

// Test hook: from now on every write fails at that step as on a full disk (errno ENOSPC),
// after the steps before it have really run, until the hook is set back to Step::None. A
// test of any writer (the registry, the save file) sets it, writes, and sets it back.
void injectNoSpaceAt(Step step);

}  // namespace SafeFile
