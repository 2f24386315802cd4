#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "db/KxDbObjectId.h"

// One DXF group as the host keeps it when no class field takes it: kept tags, extended data and
// objects of classes the host does not model. Text is UTF-8 as in the file after decoding;
// binary chunks (310...319, 1004) are kept as their hexadecimal text. Pointer groups
// (320...369, 390...399, 480/481, 1005) hold ids, so they follow the objects they name.
struct KXHOST_API KxDbDxfTag {
    using Value = std::variant<int64_t, double, std::string, KxDbObjectId>;
    int16_t code = 0;
    Value value;

    KxDbDxfTag() = default;
    KxDbDxfTag(int code_, Value v) : code(static_cast<int16_t>(code_)), value(std::move(v)) {}

    bool isInt() const { return std::holds_alternative<int64_t>(value); }
    bool isDouble() const { return std::holds_alternative<double>(value); }
    bool isString() const { return std::holds_alternative<std::string>(value); }
    bool isId() const { return std::holds_alternative<KxDbObjectId>(value); }
    int64_t asInt() const { return isInt() ? std::get<int64_t>(value) : 0; }
    double asDouble() const { return isDouble() ? std::get<double>(value) : 0.0; }
    const std::string& asString() const;
    KxDbObjectId asId() const { return isId() ? std::get<KxDbObjectId>(value) : KxDbObjectId(); }
    bool operator==(const KxDbDxfTag& o) const { return code == o.code && value == o.value; }
};

using KxDbDxfTags = std::vector<KxDbDxfTag>;

// The kind of value a group code carries, by the DXF group-code ranges.
enum class KxDbDxfCodeKind : uint8_t { String, Double, Int, Bool, Handle, Binary };
KXHOST_API KxDbDxfCodeKind kxdbDxfCodeKind(int code);
// True for the pointer codes that the database keeps as ids.
KXHOST_API bool kxdbDxfCodeIsPointer(int code);
