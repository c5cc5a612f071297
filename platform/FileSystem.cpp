// Temporary: replaced by the real file layer.
#include "platform/FileSystem.h"
namespace FileSystem {
namespace { std::string s_data, s_save; }
void setDataFolder(const std::string& p) { s_data = p; }
void setSaveFolder(const std::string& p) { s_save = p; }
const std::string& dataFolder() { return s_data; }
const std::string& saveFolder() { return s_save; }
bool mountArchive(const char*) { return false; }
void unmountAll() {}
}
