#pragma once
#include <cstdint>
#include <functional>

#include "db/KxArray.h"
#include "rx/KxString.h"

class KxDbDatabase;
class KxDbObject;
class KxRxClass;

// An object's handle: unique within its database, written in hexadecimal in DXF.
class KXHOST_API KxDbHandle {
  public:
    constexpr KxDbHandle() = default;
    constexpr KxDbHandle(uint64_t v) : m_value(v) {}
    constexpr uint64_t value() const { return m_value; }
    constexpr bool isNull() const { return m_value == 0; }
    constexpr operator uint64_t() const { return m_value; }
    KxString toString() const;  // upper-case hexadecimal, no leading zeros, "0" for null
    // Parses hexadecimal; false on anything else (empty, non-hex digits, overflow).
    static bool fromString(std::wstring_view text, KxDbHandle& out);

  private:
    uint64_t m_value = 0;
};

// The database's record of one object. Ids point at stubs, so an id stays valid (and tells
// that its object was erased) for as long as its database lives.
struct KxDbStub {
    KxDbDatabase* database = nullptr;
    KxDbObject* object = nullptr;  // null once the object was destroyed (or never loaded)
    KxDbHandle handle;
    bool erased = false;
    uint32_t number = 0;  // creation order in its database: a dense key for flat per-object arrays
};

class KXHOST_API KxDbObjectId {
  public:
    constexpr KxDbObjectId() = default;
    explicit constexpr KxDbObjectId(KxDbStub* stub) : m_stub(stub) {}
    static const KxDbObjectId kNull;

    bool isNull() const { return m_stub == nullptr; }
    // Refers to an object that exists in its database (erased or not).
    bool isValid() const { return m_stub && m_stub->object; }
    bool isErased() const { return m_stub && m_stub->erased; }
    KxDbDatabase* database() const { return m_stub ? m_stub->database : nullptr; }
    KxDbHandle handle() const { return m_stub ? m_stub->handle : KxDbHandle(); }
    KxRxClass* objectClass() const;
    void setNull() { m_stub = nullptr; }
    KxDbStub* stub() const { return m_stub; }
    uintptr_t asOldId() const { return reinterpret_cast<uintptr_t>(m_stub); }

    bool operator==(const KxDbObjectId& o) const { return m_stub == o.m_stub; }
    bool operator!=(const KxDbObjectId& o) const { return m_stub != o.m_stub; }
    bool operator<(const KxDbObjectId& o) const { return m_stub < o.m_stub; }
    bool operator>(const KxDbObjectId& o) const { return m_stub > o.m_stub; }

  private:
    KxDbStub* m_stub = nullptr;
};

template <>
struct std::hash<KxDbObjectId> {
    size_t operator()(const KxDbObjectId& id) const noexcept { return std::hash<const void*>()(id.stub()); }
};

using KxDbObjectIdArray = KxArray<KxDbObjectId>;
