// A system library the program calls only now and then (the coordinate
// transformations, file transfer, spreadsheets, archives, the desktop's
// secret store), loaded with dlopen when it is first used rather than at
// exec. Every library a program links is loaded, with all the libraries it
// needs in turn, before main() runs: a handful of such libraries bring in
// scores of others and cost a start more than everything the program does
// before its first window.
//
// A user names the functions it calls in a table whose members have the
// library's own function types and names (KOVRA_LAZY_FUNCTION), fills it
// from the library in one call (KOVRA_LAZY_RESOLVE), and keeps the table
// with its library in a CLazyFunctions, which fills it on first use:
//
//   #define CURL_FUNCTIONS(X) X(curl_easy_init) X(curl_easy_cleanup)
//   struct CurlFunctions { CURL_FUNCTIONS(KOVRA_LAZY_FUNCTION) };
//   bool Fill(platform::CLazyLibrary& library, CurlFunctions& table, std::string& error)
//   { return CURL_FUNCTIONS(KOVRA_LAZY_RESOLVE) true; }
//   platform::CLazyFunctions<CurlFunctions> curl("libcurl.so.4", &Fill);
//
// Invariants:
// - The library is opened at most once, on the first Load, and never closed.
// - Thread-safe: any thread may load it and resolve its functions; every
//   caller sees the outcome of the one open.
// - A library or a function that cannot be found is an error text naming it
//   and the loader's reason; nothing crashes, and a table is used only when
//   every one of its functions was found.
#pragma once

#include <mutex>
#include <string>
#include <utility>

namespace platform {

class CLazyLibrary {
public:
    // soname: the library's file name as the loader searches it
    // ("libcurl.so.4"), or a path.
    explicit CLazyLibrary(std::string soname);
    CLazyLibrary(const CLazyLibrary&) = delete;
    CLazyLibrary& operator=(const CLazyLibrary&) = delete;

    // Opens the library on the first call; later calls answer the first
    // call's outcome. False, with the reason in error, when it cannot be used.
    bool Load(std::string& error);

    // The library's function of that name, after a successful Load; false,
    // the function left as it was and the reason in error, otherwise.
    template <typename Function>
    bool Resolve(const char* name, Function*& function, std::string& error)
    {
        void* symbol = Symbol(name, error);
        if (symbol == nullptr) {
            return false;
        }
        function = reinterpret_cast<Function*>(symbol);
        return true;
    }

    const std::string& Soname() const { return m_soname; }

private:
    void* Symbol(const char* name, std::string& error);

    const std::string m_soname;
    std::once_flag m_opened;
    void* m_handle = nullptr;
    std::string m_openError;
};

// A library's function table, filled by the first Load (whichever thread
// calls it); later calls answer the first outcome. The filler may also set
// the library up once its functions are found.
template <typename Table>
class CLazyFunctions {
public:
    using Filler = bool (*)(CLazyLibrary& library, Table& table, std::string& error);

    CLazyFunctions(std::string soname, Filler fill) : m_library(std::move(soname)), m_fill(fill) {}

    // True when the table is filled; false, with the reason, otherwise.
    bool Load(std::string& error)
    {
        std::call_once(m_filled, [this] { m_loaded = m_fill(m_library, m_table, m_error); });
        error = m_error;
        return m_loaded;
    }
    // The table, after a Load that answered true.
    const Table& Functions() const { return m_table; }

private:
    CLazyLibrary m_library;
    const Filler m_fill;
    std::once_flag m_filled;
    Table m_table;
    bool m_loaded = false;
    std::string m_error;
};

}  // namespace platform

// A member of a function table: the library's function of that name, of its
// own type (the library's header declares it).
#define KOVRA_LAZY_FUNCTION(name) decltype(&::name) name = nullptr;
// One function of the table filled from `library`; the chain stops at the
// first function missing, with `error` saying which.
#define KOVRA_LAZY_RESOLVE(name) library.Resolve(#name, table.name, error)&&
