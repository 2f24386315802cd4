#pragma once
// Declarative DXF description of the database classes.
//
// Each class describes its own subclass sections once: the subclass marker and, in file order,
// the fields of the section. The one description serves the DXF reader, the DXF writer and the
// entity-data lists (kxdbEntGet / kxdbEntMod), so adding a field is one table row.
//
// Reading: within a section each tag is matched to the first field with its code that has not
// been matched yet (a point field owns its x, y and z codes: c, c+10, c+20); a tag no field takes is
// offered to the section's custom field (repeated or structured groups), and what nobody takes is
// kept with the object, anchored after the last field matched, and written back in that place.
// Writing: fields in table order; a field that holds its default is skipped unless kAlwaysWrite.
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "db/KxDbDxfTag.h"
#include "db/KxDbReference.h"
#include "ge/KxGe.h"

class KxDbObject;

// Members most objects leave at their defaults, in a block allocated once one of them differs, so
// that a plain object stays small. Reading gives the defaults while there is no block.
template <typename T>
class KxDbAside {
  public:
    const T& get() const {
        static const T kDefaults{};
        return m_block ? *m_block : kDefaults;
    }
    T& forWrite() {
        if (!m_block) m_block = std::make_unique<T>();
        return *m_block;
    }
    bool allocated() const { return m_block != nullptr; }

  private:
    std::unique_ptr<T> m_block;
};

enum class KxDbDxfType : uint8_t {
    Int16,    // 60-79, 170-179, 270-289, 370-389, 400-409, 1060-1070
    Int32,    // 90-99, 420-429, 440-449, 450-459, 1071
    Int64,    // 160-169
    Int8,     // 280-289 when the class stores a byte
    Bool,     // written as 0/1 on an Int16 or Int8 code, as the code's range says
    Double,   // 40-59, 140-149, 460-469, 1040-1042
    Angle,    // stored in radians, written in degrees
    String,   // 0-9, 100-102 excluded, 300-309, 410-419, 430-439, 470-479, 999, 1000-1009
    Point3d,  // x on the code, y on code+10, z on code+20
    Point2d,  // x and y only
    Pointer,  // an id written as a handle (320-369, 390-399, 480-481); refType says what kind
    NameRef,  // an id written as the name of a record of `nameTable` (layer 8, linetype 6, ...)
    Custom,   // repeated or structured groups; see KxDbDxfCustom
};

// The symbol tables (and dictionaries) that DXF references by name.
enum class KxDbNameTable : uint8_t {
    None,
    Block,
    Layer,
    Linetype,
    TextStyle,
    DimStyle,
    RegApp,
    Ucs,
    View,
    Viewport,
};

// DXF versions, in the order of the header's $ACADVER.
enum class KxDbDxfVersion : uint8_t { R12, R2000, R2004, R2007, R2010, R2013, R2018 };

enum KxDbDxfFieldFlags : uint8_t {
    kDxfAlwaysWrite = 0x1,  // written also when it holds its default
    kDxfR2000Plus = 0x2,    // not written to an R12 file
    kDxfR12Only = 0x4,      // only in R12 files (for example entity handles when $HANDLING is on)
    kDxfNoEntGet = 0x8,     // not shown in entity-data lists
};

// One value in transit between an object and a file or an entity-data list.
struct KXHOST_API KxDbDxfValue {
    int64_t i = 0;
    double d = 0;
    KxGePoint3d p;
    KxString s;
    KxDbObjectId id;

    static KxDbDxfValue ofInt(int64_t v) {
        KxDbDxfValue r;
        r.i = v;
        return r;
    }
    static KxDbDxfValue ofDouble(double v) {
        KxDbDxfValue r;
        r.d = v;
        return r;
    }
    static KxDbDxfValue ofPoint(const KxGePoint3d& v) {
        KxDbDxfValue r;
        r.p = v;
        return r;
    }
    static KxDbDxfValue ofString(const wchar_t* v) {
        KxDbDxfValue r;
        r.s = v;
        return r;
    }
};

// Hooks of a Custom field. `in` is offered each unmatched tag of the section in file order and
// returns true when it took it; `out` appends the field's tags in file order. Both see pointer
// groups as ids and text as UTF-8.
struct KxDbDxfCustom {
    bool (*in)(KxDbObject* obj, const KxDbDxfTag& tag) = nullptr;
    void (*out)(const KxDbObject* obj, KxDbDxfTags& tags) = nullptr;
    // Called once after the section was read (to finish a pending record); may be null.
    void (*end)(KxDbObject* obj) = nullptr;
};

struct KxDbDxfField {
    int16_t code = 0;
    KxDbDxfType type = KxDbDxfType::Int16;
    uint8_t flags = 0;
    KxDbIdRefType refType = kHardPointerRef;        // Pointer and NameRef fields
    KxDbNameTable nameTable = KxDbNameTable::None;  // NameRef fields
    KxDbDxfValue dflt;
    void (*get)(const KxDbObject*, KxDbDxfValue&) = nullptr;
    void (*set)(KxDbObject*, const KxDbDxfValue&) = nullptr;
    KxDbDxfCustom custom;  // Custom fields
};

struct KxDbDxfSection {
    const wchar_t* marker = nullptr;  // subclass marker (100), e.g. L"AcDbLine"
    std::vector<KxDbDxfField> fields;
};

// The whole description of a class: its parent's sections followed by its own.
struct KXHOST_API KxDbDxfClass {
    const wchar_t* dxfName = nullptr;  // the entity or object type in the file, e.g. L"LINE"
    std::vector<KxDbDxfSection> sections;
    // Builds a description from a parent's (may be null) and this class's own sections.
    static KxDbDxfClass derive(const KxDbDxfClass* parent, const wchar_t* dxfName,
                               std::vector<KxDbDxfSection> own);
};

// True when the field of `obj` holds its default value (pointers and names: when they name nothing).
// Custom fields never do.
KXHOST_API bool kxdbDxfFieldHoldsDefault(const KxDbObject* obj, const KxDbDxfField& f);
// The same for a value got from the field.
KXHOST_API bool kxdbDxfValueIsDefault(const KxDbDxfField& f, const KxDbDxfValue& v);
// The value of the object's first text field of group `code` (2: a record's name), empty when its
// class has none.
KXHOST_API KxString kxdbDxfFieldText(const KxDbObject* obj, int code);

// Angles: the file's degrees to the radians held and back. Degrees come back as the shortest decimal
// that gives the same radians, so 30 read is 30 written (not 29.999999999999996).
KXHOST_API double kxdbDxfRadians(double degrees);
KXHOST_API double kxdbDxfDegrees(double radians);

// ---- Field makers: a field bound to a data member, by member pointer. ----
namespace kxdb_dxf_detail {
template <typename T>
struct MemberTraits;
template <typename C, typename M>
struct MemberTraits<M C::*> {
    using Class = C;
    using Member = M;
};

template <typename M>
void toValue(const M& m, KxDbDxfValue& v, KxDbDxfType t) {
    if constexpr (std::is_same_v<M, bool>) {
        v.i = m ? 1 : 0;
    } else if constexpr (std::is_integral_v<M> || std::is_enum_v<M>) {
        v.i = static_cast<int64_t>(m);
    } else if constexpr (std::is_floating_point_v<M>) {
        v.d = t == KxDbDxfType::Angle ? kxdbDxfDegrees(static_cast<double>(m)) : m;
    } else if constexpr (std::is_same_v<M, KxGePoint3d>) {
        v.p = m;
    } else if constexpr (std::is_same_v<M, KxGeVector3d>) {
        v.p = KxGePoint3d(m.x, m.y, m.z);
    } else if constexpr (std::is_same_v<M, KxDbObjectId>) {
        v.id = m;
    } else {
        v.s = m;
    }
}

template <typename M>
void fromValue(M& m, const KxDbDxfValue& v, KxDbDxfType t) {
    if constexpr (std::is_same_v<M, bool>) {
        m = v.i != 0;
    } else if constexpr (std::is_integral_v<M> || std::is_enum_v<M>) {
        m = static_cast<M>(v.i);
    } else if constexpr (std::is_floating_point_v<M>) {
        m = static_cast<M>(t == KxDbDxfType::Angle ? kxdbDxfRadians(v.d) : v.d);
    } else if constexpr (std::is_same_v<M, KxGePoint3d>) {
        m = v.p;
    } else if constexpr (std::is_same_v<M, KxGeVector3d>) {
        m = KxGeVector3d(v.p.x, v.p.y, v.p.z);
    } else if constexpr (std::is_same_v<M, KxDbObjectId>) {
        m = v.id;
    } else {
        m = v.s;
    }
}

template <auto P, KxDbDxfType T>
void getter(const KxDbObject* obj, KxDbDxfValue& v) {
    using Tr = MemberTraits<decltype(P)>;
    toValue(static_cast<const typename Tr::Class*>(obj)->*P, v, T);
}
template <auto P, KxDbDxfType T>
void setter(KxDbObject* obj, const KxDbDxfValue& v) {
    using Tr = MemberTraits<decltype(P)>;
    fromValue(static_cast<typename Tr::Class*>(obj)->*P, v, T);
}

// Equal down to the bit (so -0.0 is not taken for 0.0), for values that decide whether to allocate.
template <typename M>
bool sameValue(const M& a, const M& b) {
    if constexpr (std::is_floating_point_v<M>) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    } else if constexpr (std::is_same_v<M, KxGePoint3d> || std::is_same_v<M, KxGeVector3d>) {
        return sameValue(a.x, b.x) && sameValue(a.y, b.y) && sameValue(a.z, b.z);
    } else {
        return a == b;
    }
}

template <auto B, auto P, KxDbDxfType T>
void asideGetter(const KxDbObject* obj, KxDbDxfValue& v) {
    toValue((static_cast<const typename MemberTraits<decltype(B)>::Class*>(obj)->*B).get().*P, v, T);
}
template <auto B, auto P, KxDbDxfType T>
void asideSetter(KxDbObject* obj, const KxDbDxfValue& v) {
    using Block = typename MemberTraits<decltype(P)>::Class;
    auto& aside = static_cast<typename MemberTraits<decltype(B)>::Class*>(obj)->*B;
    if (!aside.allocated()) {
        Block probe{};
        fromValue(probe.*P, v, T);
        if (sameValue(probe.*P, Block{}.*P)) return;  // the default: no block needed
    }
    fromValue(aside.forWrite().*P, v, T);
}

inline KxDbDxfField makeField(int code, KxDbDxfType type, KxDbDxfValue dflt, uint8_t flags,
                              void (*get)(const KxDbObject*, KxDbDxfValue&),
                              void (*set)(KxDbObject*, const KxDbDxfValue&)) {
    KxDbDxfField f;
    f.code = static_cast<int16_t>(code);
    f.type = type;
    f.flags = flags;
    f.dflt = std::move(dflt);
    f.get = get;
    f.set = set;
    return f;
}
}  // namespace kxdb_dxf_detail

// A plain field bound to member P.
template <auto P, KxDbDxfType T>
KxDbDxfField kxdbDxfField(int code, KxDbDxfValue dflt = {}, uint8_t flags = 0) {
    return kxdb_dxf_detail::makeField(code, T, std::move(dflt), flags, &kxdb_dxf_detail::getter<P, T>,
                                      &kxdb_dxf_detail::setter<P, T>);
}

// A field bound to member P of a block kept aside (B, a KxDbAside member of the object).
template <auto B, auto P, KxDbDxfType T>
KxDbDxfField kxdbDxfAsideField(int code, KxDbDxfValue dflt = {}, uint8_t flags = 0) {
    return kxdb_dxf_detail::makeField(code, T, std::move(dflt), flags, &kxdb_dxf_detail::asideGetter<B, P, T>,
                                      &kxdb_dxf_detail::asideSetter<B, P, T>);
}

// A pointer field (handle in the file) bound to an id member P.
template <auto P>
KxDbDxfField kxdbDxfPointer(int code, KxDbIdRefType ref, uint8_t flags = 0) {
    KxDbDxfField f = kxdbDxfField<P, KxDbDxfType::Pointer>(code, {}, flags);
    f.refType = ref;
    return f;
}

// A field written by the name of a record of `table`, kept in memory as a hard pointer.
template <auto P>
KxDbDxfField kxdbDxfNameRef(int code, KxDbNameTable table, uint8_t flags = 0) {
    KxDbDxfField f = kxdbDxfField<P, KxDbDxfType::NameRef>(code, {}, flags);
    f.refType = kHardPointerRef;
    f.nameTable = table;
    return f;
}

inline KxDbDxfField kxdbDxfCustomField(KxDbDxfCustom hooks) {
    KxDbDxfField f;
    f.type = KxDbDxfType::Custom;
    f.custom = hooks;
    return f;
}
