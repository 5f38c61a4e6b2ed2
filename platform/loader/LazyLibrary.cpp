#include "platform/loader/LazyLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

namespace {

std::string LoaderReason(const char* fallback)
{
    const char* reason = ::dlerror();
    return reason != nullptr ? reason : fallback;
}

}  // namespace

CLazyLibrary::CLazyLibrary(std::string soname) : m_soname(std::move(soname)) {}

bool CLazyLibrary::Load(std::string& error)
{
    std::call_once(m_opened, [this] {
        // Bound now, on the thread that loads it: no call of the library
        // later pays a symbol look-up. Its symbols stay its own: nothing
        // loaded after it binds to them by chance.
        m_handle = ::dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle == nullptr) {
            m_openError = "the library " + m_soname + " cannot be loaded (" + LoaderReason("unknown reason") + ")";
        }
    });
    if (m_handle == nullptr) {
        error = m_openError;
        return false;
    }
    return true;
}

void* CLazyLibrary::Symbol(const char* name, std::string& error)
{
    if (!Load(error)) {
        return nullptr;
    }
    // dlerror() is the thread's own: cleared first, so that a reason read
    // after a failed look-up is this look-up's.
    ::dlerror();
    void* symbol = ::dlsym(m_handle, name);
    if (symbol == nullptr) {
        error = "the library " + m_soname + " has no function " + name + " (" + LoaderReason("not found") + ")";
    }
    return symbol;
}

}  // namespace platform
