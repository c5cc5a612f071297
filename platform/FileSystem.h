#pragma once

#include <string>

// Where files come from: the data folder (loose files), the archives mounted from it, and the
// save folder that every write goes to. Set up once by the program; tests point them at
// temporary folders. An empty data folder is the current folder; with an empty save folder
// nothing can be written.
namespace FileSystem {

void setDataFolder(const std::string& path);
void setSaveFolder(const std::string& path);
const std::string& dataFolder();
const std::string& saveFolder();

// Mounts "name" from the data folder: a zip file of that name, or a folder of that name.
// Archives are searched in mount order. Returns false when neither exists, the zip cannot be
// read, or the name would leave the data folder. A second mount of the same name is a no-op
// that returns true. A zip is checked for consistency when mounted and its members are
// stored or deflated; a member whose data turn out damaged, or longer than the directory
// says, fails to open later. A member above 16 MB never opens. A folder is
// indexed when mounted: files added to it afterwards are not seen.
bool mountArchive(const char* name);
// Unmounts everything (tests, the end of a run).
void unmountAll();

}  // namespace FileSystem
