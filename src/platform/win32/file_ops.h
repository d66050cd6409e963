// The Windows layer's file steps that take 64-bit sizes and offsets whole: every size and offset
// goes through SetFilePointerEx, GetFileSizeEx and the offset of an OVERLAPPED, never through a
// 32-bit count, so a file past 4 GB is measured, cut and read where it ends. Each returns 0 or the
// system's error code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <windows.h>

namespace dirpad::platform {

// One ReadFile or WriteFile moves at most this much; their counts are 32 bits wide.
constexpr std::size_t kMaxRequest = std::size_t {1} << 30;

[[nodiscard]] int fileSize(HANDLE file, std::uint64_t& size);
[[nodiscard]] int seek(HANDLE file, std::uint64_t offset);
// Makes the file exactly `size` bytes long; a longer file gets its space allocated, so that a
// full disk shows here rather than in the middle of a write.
[[nodiscard]] int setLength(HANDLE file, std::uint64_t size);
// Writes all of `bytes` at the file pointer; a write that takes nothing is a full disk.
[[nodiscard]] int writeAll(HANDLE file, std::string_view bytes);
[[nodiscard]] int writeAll(HANDLE file, std::span<const std::string_view> pieces);
// Reads up to `count` bytes from `offset` into `out`; `got` is less only at the file's end.
[[nodiscard]] int readAt(
    HANDLE file, std::uint64_t offset, char* out, std::size_t count, std::size_t& got);

// Removes a file through a handle open with DELETE access: it goes when the handle is closed.
bool deleteOnClose(HANDLE file);

// The folder of `path` with its separator ("" for a bare name or a bare "c:name").
[[nodiscard]] std::string folderOf(const std::string& path);

// The name that every temporary of a save starts with; the suffix opens with the saving
// process's id in eight hexadecimal digits.
constexpr const char* kTemporaryPrefix = ".dirpad-save-";
// A new temporary's path in `folder` (which ends in a backslash): no other save uses it at the
// same time.
[[nodiscard]] std::string temporaryName(const std::string& folder);

} // namespace dirpad::platform
