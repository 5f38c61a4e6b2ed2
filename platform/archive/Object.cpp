/*
 * Implements run-time class lookup by name, the ancestry and schema checks, and the base behaviour
 * of archived objects. CClassRegistration objects fill a mutex-guarded registry that FromName
 * searches, while ancestry checks follow the m_pBaseClass pointers without the registry.
 * Destroying an object notifies the listeners of the current thread.
 */
#include "platform/archive/Object.h"

#include "platform/archive/ObjectLifetime.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// Name → class. Function-local so that classes of any library can register
// during static initialisation, whatever the order in which libraries load.
class ClassRegistry {
public:
    static ClassRegistry& Instance()
    {
        // The first registrar creates the registry inside its own constructor, so static
        // registrars are destroyed before the registry and can still call Remove.
        static ClassRegistry registry;
        return registry;
    }

    bool Add(const CRuntimeClass* runtimeClass)
    {
        std::lock_guard lock(m_mutex);
        // emplace leaves an existing entry alone and yields false for a duplicate name, which the
        // registrar remembers in m_registered.
        return m_classes.emplace(runtimeClass->m_lpszClassName, runtimeClass).second;
    }

    void Remove(const CRuntimeClass* runtimeClass)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_classes.find(runtimeClass->m_lpszClassName);
        if (it != m_classes.end() && it->second == runtimeClass)
            m_classes.erase(it);
    }

    const CRuntimeClass* Find(std::string_view name) const
    {
        std::lock_guard lock(m_mutex);
        auto it = m_classes.find(std::string(name));
        return it == m_classes.end() ? nullptr : it->second;
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, const CRuntimeClass*> m_classes;
};

}  // namespace

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

// A class counts as derived from itself. A null base gives false, since the loop ends before
// comparing null.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
        if (c == base)
            return true;
    }
    return false;
}

bool CRuntimeClass::AcceptsSchema(uint32_t schema) const
{
    const uint32_t own = GetSchemaNumber();
    // With own schema 3, a versionable class accepts 0 to 3 and refuses 4; any other class accepts
    // 3 alone.
    return schema == own || (IsVersionable() && schema < own);
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name)
{
    return ClassRegistry::Instance().Find(name);
}

CClassRegistration::CClassRegistration(const CRuntimeClass* runtimeClass)
    : m_class(runtimeClass), m_registered(ClassRegistry::Instance().Add(runtimeClass))
{
}

CClassRegistration::~CClassRegistration()
{
    if (m_registered)
        ClassRegistry::Instance().Remove(m_class);
}

CObject::~CObject()
{
    // The derived parts are already destroyed here, so listeners may use the pointer only as an
    // address to look up.
    archive_detail::ObjectDestroyed(this);
}

const CRuntimeClass* CObject::ThisClass()
{
    // The null base pointer ends the walk in IsDerivedFrom.
    static const CRuntimeClass runtimeClass{"CObject", CRuntimeClass::kNoSchema, nullptr, nullptr};
    return &runtimeClass;
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return ThisClass();
}

void CObject::Serialize(CArchive&)
{
}

bool CObject::IsKindOf(const CRuntimeClass* runtimeClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}
