// Run-time classes and the base of every archived object.
//
// Stored files name the class of each object they hold; reading one back must
// create an object of that class by its name. A CRuntimeClass describes one
// class (name, schema, factory, base class); DECLARE_SERIAL/IMPLEMENT_SERIAL
// give a class its CRuntimeClass and register it by name in one process-wide
// registry while its library loads. DECLARE_DYNAMIC/IMPLEMENT_DYNAMIC do the
// same for classes that cannot be created by name (abstract bases).
//
// Invariants:
// - Each class has exactly one CRuntimeClass (a function-local static in the
//   class's own source file), so classes compare by address.
// - The schema is the class's stored-format number. Its low 16 bits are what
//   an archive writes; VERSIONABLE_SCHEMA marks a class that also reads every
//   older schema. Classes without a factory carry the schema kNoSchema.
// - A name is registered once; a later class with the same name is ignored
//   and FromName keeps returning the first.
#pragma once

#include <cstdint>
#include <string_view>

class CArchive;
class CObject;

// Marks a class whose Serialize reads every schema up to its own.
inline constexpr uint32_t VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
    static constexpr uint32_t kNoSchema = 0xFFFF;

    const char* m_lpszClassName;
    uint32_t m_wSchema;                  // schema, possibly | VERSIONABLE_SCHEMA
    CObject* (*m_pfnCreateObject)();     // null for a class not creatable by name
    const CRuntimeClass* m_pBaseClass;   // null for CObject

    // A new object of this class, or null when the class has no factory.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    bool IsSerializable() const { return m_pfnCreateObject != nullptr; }
    // The stored schema number, without the versionable mark.
    uint16_t GetSchemaNumber() const { return static_cast<uint16_t>(m_wSchema); }
    bool IsVersionable() const { return (m_wSchema & VERSIONABLE_SCHEMA) != 0; }
    // Whether an object of this class can read data stored with schema.
    bool AcceptsSchema(uint32_t schema) const;

    // The registered class with that name, or null.
    static const CRuntimeClass* FromName(std::string_view name);
};

// Registers a class by name for the life of the registrar; used by the
// IMPLEMENT_ macros at library load.
class CClassRegistration {
public:
    explicit CClassRegistration(const CRuntimeClass* runtimeClass);
    ~CClassRegistration();
    CClassRegistration(const CClassRegistration&) = delete;
    CClassRegistration& operator=(const CClassRegistration&) = delete;

private:
    const CRuntimeClass* m_class;
    bool m_registered;
};

class CObject {
public:
    virtual ~CObject();

    virtual const CRuntimeClass* GetRuntimeClass() const;
    // Writes or reads this object's fields; the base has none.
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* runtimeClass) const;
    bool IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

    static const CRuntimeClass* ThisClass();

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::ThisClass())

#define DECLARE_DYNAMIC(class_name)                   \
public:                                               \
    static const CRuntimeClass* ThisClass();          \
    const CRuntimeClass* GetRuntimeClass() const override { return ThisClass(); }

#define DECLARE_SERIAL(class_name) \
    DECLARE_DYNAMIC(class_name)    \
    static CObject* CreateObject();

#define KOVRA_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, factory)                 \
    const CRuntimeClass* class_name::ThisClass()                                                 \
    {                                                                                            \
        static const CRuntimeClass runtimeClass{#class_name, (schema), (factory),                \
                                                base_class_name::ThisClass()};                   \
        return &runtimeClass;                                                                    \
    }                                                                                            \
    namespace {                                                                                  \
    const CClassRegistration kovraClassRegistration_##class_name(class_name::ThisClass());      \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    KOVRA_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, CRuntimeClass::kNoSchema, nullptr)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                   \
    CObject* class_name::CreateObject() { return new class_name; }             \
    KOVRA_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, &class_name::CreateObject)
