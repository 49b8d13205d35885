/*
 * Implements the chunked streams. MemorySave appends bytes and fills in each chunk's length when
 * the chunk closes, and FileSave hands the finished buffer to ReplaceFileContents. MemoryLoad
 * walks a buffer with a stack of chunk ends that bounds every read. FileLoad reads the whole file
 * up front and then behaves as a MemoryLoad through Reset. StartChunk and FinishChunk must pair
 * up, as must EnterChunk and LeaveChunk.
 */
#include "studio/core/streams.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "studio/core/file_replacement.h"
#include "studio/core/stream_values.h"

namespace studio {

// ---- writing ----

void MemorySave::StartChunk(USHORT id) {
    // The header's offset is remembered and six zero bytes reserved; the id goes in now, the
    // length in FinishChunk once the payload is known.
    open.push_back(bytes.size());
    bytes.resize(bytes.size() + kChunkHeaderSize);
    PutLE(&bytes[open.back()], id, 2);
}

void MemorySave::FinishChunk() {
    if (open.empty()) {
        failed = true;
        return;
    }
    const std::size_t header = open.back();
    open.pop_back();
    // With the header at offset 10 and the buffer now 26 bytes long, the payload is 26 - 10 - 6 =
    // 10 bytes.
    const std::size_t length = bytes.size() - header - kChunkHeaderSize;
    if (length > std::numeric_limits<std::uint32_t>::max()) {
        failed = true;
        return;
    }
    PutLE(&bytes[header + 2], std::uint32_t(length), 4);
}

IOResult MemorySave::Write(const void* data, std::size_t size) {
    if (size == 0) return IO_OK;
    if (!data) return IO_ERROR;
    const auto* from = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), from, from + size);
    return IO_OK;
}

IOResult MemorySave::WriteString(const char* text) {
    const std::size_t length = text ? std::strlen(text) : 0;
    if (length > kMaxStringLength) {
        failed = true;
        return IO_ERROR;
    }
    std::uint8_t prefix[4];
    PutLE(prefix, std::uint32_t(length), 4);
    // The prefix write cannot fail since `prefix` is non-null; a null text has length 0, and Write
    // returns IO_OK for size 0 before it checks the pointer.
    Write(prefix, sizeof prefix);
    return Write(text, length);
}

FileSave::FileSave(std::string target) : path(std::move(target)) {}

IOResult FileSave::Commit() {
    // An open chunk would leave its length field as zero placeholders, so such a stream is never
    // written to the file.
    if (!Good() || OpenChunks() != 0) {
        error = path + ": not saved, the stream is incomplete (" + std::to_string(OpenChunks()) +
                " chunk(s) left open)";
        return IO_ERROR;
    }
    error = ReplaceFileContents(path, Data().data(), Data().size());
    return error.empty() ? IO_OK : IO_ERROR;
}

// ---- reading ----

MemoryLoad::MemoryLoad(Bytes data) : bytes(std::move(data)) {}

void MemoryLoad::Reset(Bytes data) {
    bytes = std::move(data);
    pos = 0;
    frames.clear();
}

std::size_t MemoryLoad::Remaining() const { return LevelEnd() - pos; }

IOResult MemoryLoad::EnterChunk() {
    if (Remaining() == 0) return IO_END;
    if (Remaining() < kChunkHeaderSize) return IO_ERROR;
    const USHORT id = USHORT(GetLE(&bytes[pos], 2));
    const std::size_t length = GetLE(&bytes[pos + 2], 4);
    // The subtraction is done on the side known to be at least 6, so no sum can wrap for a huge
    // stored length; with 20 bytes remaining, a payload may be at most 14.
    if (length > Remaining() - kChunkHeaderSize) return IO_ERROR;
    pos += kChunkHeaderSize;
    frames.push_back({id, pos + length});
    return IO_OK;
}

USHORT MemoryLoad::ChunkId() { return frames.empty() ? USHORT(0) : frames.back().id; }

IOResult MemoryLoad::LeaveChunk() {
    if (frames.empty()) return IO_ERROR;
    // Jumps to the chunk's end whether or not its payload was fully read, which skips unknown or
    // partly read content.
    pos = frames.back().end;
    frames.pop_back();
    return IO_OK;
}

IOResult MemoryLoad::Read(void* data, std::size_t size) {
    if (size > Remaining() || (size != 0 && !data)) return IO_ERROR;
    if (size != 0) std::memcpy(data, &bytes[pos], size);
    pos += size;
    return IO_OK;
}

IOResult MemoryLoad::ReadString(CStr& text) {
    if (Remaining() < 4) return IO_ERROR;
    const std::uint32_t length = GetLE(&bytes[pos], 4);
    if (length > kMaxStringLength || length > Remaining() - 4) return IO_ERROR;
    const auto* first = reinterpret_cast<const char*>(&bytes[pos + 4]);
    text = CStr(std::string(first, length));
    pos += 4 + length;
    return IO_OK;
}

FileLoad::FileLoad(const std::string& path) {
    // A folder opens as a stream on some systems and fails only on reading.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = path + ": is a folder, not a file";
        return;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be opened for reading";
        return;
    }
    try {
        Bytes data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (file.bad()) {
            error = path + ": read failed";
            return;
        }
        Reset(std::move(data));
    } catch (const std::ios_base::failure& failure) {  // read errors arrive as exceptions
        error = path + ": read failed (" + failure.what() + ")";
    }
}

}  // namespace studio
