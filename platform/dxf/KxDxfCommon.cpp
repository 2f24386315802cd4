#include "dxf/KxDxfCommon.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "db/KxDbClasses.h"
#include "db/KxDbRawObject.h"
#include "db/KxDbSymbolTableRecord.h"
#include "dxf/KxDxfFile.h"

// Tries the sources in order and takes the first that has a name: the raw tags, the name recorded
// for the object from its file, its class description, then its runtime class. The result is empty
// when even the last has none. Unlike kxdxfRecordName it does not test obj, which must not be
// null.
std::string kxdxfTypeName(const KxDbObject* obj) {
    if (const KxDbRawTags* raw = kxdbRawTags(obj)) return raw->dxfName();
    if (const wchar_t* n = kxdbFileDxfName(obj); n && *n) return kxutWideToUtf8(n);
    const KxDbDxfClass* cls = obj->dxfClass();
    if (cls && cls->dxfName) return kxutWideToUtf8(cls->dxfName);
    const KxString& n = obj->isA()->dxfName();
    return n.empty() ? std::string() : kxutWideToUtf8(n);
}

std::string kxdxfRecordName(const KxDbObject* obj) {
    if (!obj) return {};
    if (auto* rec = KxDbSymbolTableRecord::cast(obj)) return kxutWideToUtf8(rec->name());
    if (const KxDbRawTags* raw = kxdbRawTags(obj)) {
        std::string name;
        bool found = false;
        raw->forEachTag([&](int code, KxDbRawTags::Kind kind, int64_t, double, std::string_view s,
                            KxDbObjectId, KxDbNameTable) {
            // The callback cannot stop the walk, so the flag keeps the first group 2 and later
            // ones are ignored. A flag is used because the first name may itself be empty.
            if (!found && code == 2 && kind == KxDbRawTags::Kind::String) {
                name = std::string(s);
                found = true;
            }
        });
        return name;
    }
    return kxutWideToUtf8(kxdbDxfFieldText(obj, 2));
}

// Bytes of 0x80 and above belong to multi-byte UTF-8 characters, which cannot be upper-cased byte
// by byte. Plain ASCII is therefore folded in place ("Layer1" gives "LAYER1"), and other names
// take the longer way through wide text.
std::string kxdxfNameKey(std::string_view utf8) {
    bool ascii = true;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (ascii) {
        std::string k(utf8);
        for (char& c : k)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return k;
    }
    return kxutWideToUtf8(kxutToUpper(kxutUtf8ToWide(utf8)));
}

KxDbNameTable kxdxfNameTableOf(std::string_view t) {
    if (t == "BLOCK_RECORD") return KxDbNameTable::Block;
    if (t == "LAYER") return KxDbNameTable::Layer;
    if (t == "LTYPE") return KxDbNameTable::Linetype;
    if (t == "STYLE") return KxDbNameTable::TextStyle;
    if (t == "DIMSTYLE") return KxDbNameTable::DimStyle;
    if (t == "APPID") return KxDbNameTable::RegApp;
    if (t == "UCS") return KxDbNameTable::Ucs;
    if (t == "VIEW") return KxDbNameTable::View;
    if (t == "VPORT") return KxDbNameTable::Viewport;
    return KxDbNameTable::None;
}

// The same code means different things by type: group 2 names a block in an INSERT or a DIMENSION
// but gives None in a TEXT, while group 8 is the layer for any entity. Outside entities only a
// LAYER's linetype counts.
KxDbNameTable kxdxfRawNameRef(std::string_view type, int code, bool isEntity) {
    if (isEntity) {
        if (code == 8) return KxDbNameTable::Layer;
        if (code == 6) return KxDbNameTable::Linetype;
        if (code == 2 && (type == "INSERT" || type == "DIMENSION")) return KxDbNameTable::Block;
        if (code == 3 && (type == "DIMENSION" || type == "LEADER" || type == "TOLERANCE"))
            return KxDbNameTable::DimStyle;
        if (code == 7 && (type == "TEXT" || type == "MTEXT" || type == "ATTDEF" || type == "ATTRIB"))
            return KxDbNameTable::TextStyle;
        return KxDbNameTable::None;
    }
    if (type == "LAYER" && code == 6) return KxDbNameTable::Linetype;
    return KxDbNameTable::None;
}

bool kxdxfIsRawEntity(const KxDbObject* obj) {
    const KxDbRawTags* raw = kxdbRawTags(obj);
    return raw && raw->isEntity();
}

namespace {
struct MarkerAlias {
    const char* alias;
    const char* marker;
};
// Searched in both directions by the two functions below, and the first match wins, so an alias or
// a marker should stand in one row only.
constexpr MarkerAlias kMarkerAliases[] = {{"AcDbMInsertBlock", "AcDbBlockReference"}};
}  // namespace

const char* kxdxfMarkerAliasOf(std::string_view marker) {
    for (const MarkerAlias& a : kMarkerAliases)
        if (marker == a.alias) return a.marker;
    return nullptr;
}

const char* kxdxfAliasForMarker(std::string_view marker) {
    for (const MarkerAlias& a : kMarkerAliases)
        if (marker == a.marker) return a.alias;
    return nullptr;
}

bool kxdxfIsDictionaryType(std::string_view type) {
    return type == "DICTIONARY" || type == "ACDBDICTIONARYWDFLT";
}

namespace {
std::atomic<unsigned> g_threads{0};
}  // namespace

void kxdxfSetThreads(unsigned threads) {
    g_threads = threads;
}

unsigned kxdxfThreads() {
    const unsigned n = g_threads.load();
    // Zero means choose by machine. hardware_concurrency may return 0 when it cannot tell, which
    // max raises to 1; 2 cores give 2 and 16 give 4. A count that was set is used as it is,
    // without the limit of four.
    return n ? n : std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
}
