// Fuzz support: SQLite's memory kept off the address sanitizer's allocator.
//
// A target that makes and reads a database for every input spends most of
// its time in the sanitizer's allocator: SQLite here is built without its
// own small-block pool, so every statement parsed, every schema read and
// every page cached is a separate allocation that the sanitizer fills,
// tracks and quarantines. SQLite itself is not instrumented, so that
// bookkeeping finds nothing in it. SqliteMemoryOffTheSanitizer gives SQLite
// the C library's own allocator instead (glibc's __libc_* entry points,
// which the sanitizer does not replace); the code under test keeps every
// check. What is lost: a read by our code past the end of a buffer SQLite
// returns (a column's text) is no longer seen, so callers must keep taking
// lengths from SQLite as they do.
//
// Invariant: must run before SQLite is first used in the process (SQLite
// takes its allocator when it initialises); later calls do nothing. Header
// only, like the rest of the fuzz support.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}

namespace platform::fuzz {

namespace sqlite_memory {

// Each block starts with its size, which SQLite asks for.
constexpr std::size_t kHeader = 16;  // keeps the block 16-byte aligned

inline void* Malloc(int size)
{
    auto* block = static_cast<std::byte*>(__libc_malloc(kHeader + static_cast<std::size_t>(size)));
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    return block + kHeader;
}

inline void Free(void* pointer)
{
    if (pointer != nullptr)
        __libc_free(static_cast<std::byte*>(pointer) - kHeader);
}

inline int Size(void* pointer)
{
    int size = 0;
    std::memcpy(&size, static_cast<std::byte*>(pointer) - kHeader, sizeof size);
    return size;
}

inline void* Realloc(void* pointer, int size)
{
    auto* block = static_cast<std::byte*>(
        __libc_realloc(static_cast<std::byte*>(pointer) - kHeader, kHeader + static_cast<std::size_t>(size)));
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    return block + kHeader;
}

inline int Roundup(int size) { return (size + 7) & ~7; }
inline int Init(void*) { return SQLITE_OK; }
inline void Shutdown(void*) {}

}  // namespace sqlite_memory

inline void SqliteMemoryOffTheSanitizer()
{
    static const bool given = [] {
        static const sqlite3_mem_methods methods = {
            sqlite_memory::Malloc, sqlite_memory::Free,     sqlite_memory::Realloc, sqlite_memory::Size,
            sqlite_memory::Roundup, sqlite_memory::Init, sqlite_memory::Shutdown, nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    (void)given;
}

}  // namespace platform::fuzz
