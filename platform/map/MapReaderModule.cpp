#include "platform/map/MapReaderModule.h"

#include <dlfcn.h>

#include <future>
#include <mutex>

namespace platform {

namespace {

// Bound now: every relocation is paid on the loading thread, none on the
// first read. The module and GDAL's libraries look up their symbols among
// themselves first (they were linked against each other and share every
// library the program has loaded, so each finds the same definition): a
// look-up through all of the program's libraries first costs more than
// half of the load. The sanitizers' run-times refuse that order.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KOVRA_SANITIZED_RUN_TIME 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(KOVRA_SANITIZED_RUN_TIME)
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL;
#else
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
#endif

struct LoadedReader {
    mapreader::ReadLayerFileFunction* read = nullptr;
    std::string error;
};

std::filesystem::path ModuleBesideThisLibrary()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&ModuleBesideThisLibrary), &info) == 0 || info.dli_fname == nullptr) {
        return mapreader::kModuleFileName;  // left to the loader's own search
    }
    return std::filesystem::path(info.dli_fname).parent_path() / mapreader::kModuleFileName;
}

LoadedReader Load(const std::filesystem::path& module)
{
    LoadedReader loaded;
    const std::string cannot = "the map reader module " + module.string() + " cannot be loaded (";
    void* handle = ::dlopen(module.c_str(), kOpenFlags);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        loaded.error = cannot + (reason != nullptr ? reason : "unknown reason") + ")";
        return loaded;
    }
    loaded.read = reinterpret_cast<mapreader::ReadLayerFileFunction*>(::dlsym(handle, mapreader::kReadLayerFileSymbol));
    if (loaded.read == nullptr) {
        const char* reason = ::dlerror();
        loaded.error = cannot + (reason != nullptr ? reason : "no read function") + ")";
    }
    return loaded;
}

class ReaderLoad {
public:
    static ReaderLoad& Instance()
    {
        static ReaderLoad load;
        return load;
    }

    // The load, started with `policy` when none has started: deferred runs
    // it in the first thread that waits for it (the others wait for that).
    std::shared_future<LoadedReader> Start(std::launch policy)
    {
        std::lock_guard lock(m_lock);
        if (!m_load.valid()) {
            m_load = std::async(policy, Load, Path()).share();
        }
        return m_load;
    }

    std::filesystem::path Path() const { return m_module.empty() ? ModuleBesideThisLibrary() : m_module; }

    std::filesystem::path LockedPath()
    {
        std::lock_guard lock(m_lock);
        return Path();
    }

    void Use(const std::filesystem::path& module)
    {
        std::lock_guard lock(m_lock);
        if (m_load.valid()) {
            m_load.wait();
        }
        m_load = {};
        m_module = module;
    }

private:
    std::mutex m_lock;
    std::shared_future<LoadedReader> m_load;
    std::filesystem::path m_module;
};

}  // namespace

void LoadMapReader() { ReaderLoad::Instance().Start(std::launch::deferred).wait(); }

mapreader::ReadLayerFileFunction* MapReader(std::string& error)
{
    const std::shared_future<LoadedReader> load = ReaderLoad::Instance().Start(std::launch::async);
    const LoadedReader& loaded = load.get();
    if (loaded.read == nullptr) {
        error = loaded.error;
    }
    return loaded.read;
}

std::filesystem::path MapReaderModulePath() { return ReaderLoad::Instance().LockedPath(); }

void UseMapReaderModuleForTesting(const std::filesystem::path& module) { ReaderLoad::Instance().Use(module); }

}  // namespace platform
