#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Whole-file writes that never leave a damaged file behind: the bytes go to a temporary file
// in the target's folder, which is flushed, synced to the disk and closed, each step checked,
// and only then renamed over the target. When any step fails the temporary is removed and the
// old file stays as it was, byte for byte. Every whole file the program writes by path (the
// registry, pictures and screenshots) goes through here; the game's save file takes the same
// steps through FileStream::closeChecked and FileStream::replace.
namespace SafeFile {

// Replaces the file at path with sizeBytes bytes of data (data may be null when sizeBytes is
// 0). Returns false when the folder cannot hold a temporary file or any step fails; errno
// then says why, and the file at path is unchanged.
bool writeWhole(const std::string& path, const void* data, std::size_t sizeBytes);

// The steps shared with FileStream's checked close and replace.
//
// Flushes, syncs and closes a file that was written; written false says a write already came
// back short, and the file is then only closed. The file is closed in any case. Returns false
// when any step failed (errno says why).
bool finishWriting(std::FILE* file, bool written);
// Renames fromPath over toPath in one step, then brings the folder's entry to the disk as
// well as the file system allows, so that a power cut cannot bring back the old name.
bool moveOver(const std::string& fromPath, const std::string& toPath);

// A test makes any step fail as on a full disk through WriteFaults (platform/FileStream.h):
// the one write counts as a write, then the flush, sync, close and rename checks.

}  // namespace SafeFile
