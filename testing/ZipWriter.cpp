/*
 * Keeps its own copy of each member until write passes them all to libzip. Adding only registers a
 * member, and the compressing and writing happen in zip_close. Each failure after the open
 * therefore discards the whole archive. write changes no member, so it can be called again for
 * another path.
 */
#include "testing/ZipWriter.h"

#include <zip.h>

#include <cstdio>

void ZipWriter::addMember(const std::string& name, const void* bytes, std::size_t sizeBytes, Method method) {
    const auto* first = static_cast<const unsigned char*>(bytes);
    m_members.push_back(Member{name, std::vector<unsigned char>(first, first + sizeBytes), method});
}

void ZipWriter::addMember(const std::string& name, const std::string& text, Method method) {
    addMember(name, text.data(), text.size(), method);
}

bool ZipWriter::write(const std::string& path) const {
    // The old file goes first, so a failed write doesn't leave it there to be taken for the new
    // one.
    std::remove(path.c_str());
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) return false;
    for (const Member& m : m_members) {
        // The buffers outlive zip_close, which is where libzip reads them.
        zip_source_t* source = zip_source_buffer(zip, m.bytes.data(), m.bytes.size(), 0);
        if (source == nullptr) {
            zip_discard(zip);
            return false;
        }
        const zip_int64_t index = zip_file_add(zip, m.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // libzip takes over the source only when the add succeeds, so here it still has to be
            // freed by hand.
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
        const zip_int32_t method = m.method == Method::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), method, 0) != 0) {
            zip_discard(zip);
            return false;
        }
    }
    if (zip_close(zip) != 0) {
        // A failed zip_close leaves the handle open, and discarding it releases it.
        zip_discard(zip);
        return false;
    }
    return true;
}
