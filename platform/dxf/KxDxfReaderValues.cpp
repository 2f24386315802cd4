// Group values as the fields take them: text decoded, numbers checked, pointers resolved.
#include <cmath>

#include "dxf/KxDxfCommon.h"
#include "dxf/KxDxfReader.h"

// The view returned lies in the token's own text or, when decoding had to rewrite it, in
// m_scratch. The next call may overwrite m_scratch, so a caller that keeps the text copies it
// first.
std::string_view KxDxfReader::textOf(const KxDxfToken& t) {
    std::string_view s = m_codec.decode(t.text, m_scratch);
    if (m_codec.takeInvalid())
        issue(KxDbAuditCode::InvalidText, t.pos, {},
              "the text of group " + std::to_string(t.code) +
                  " is no UTF-8: its stray bytes read as Windows-1252 characters");
    return s;
}

// A typed token already carries its number and skips the parsing, but it still goes through the
// finite check below: an infinity or NaN from either source comes back as 0.
double KxDxfReader::doubleOf(const KxDxfToken& t) {
    bool comma = false;
    double v = t.typed ? t.d : kxdxfParseDouble(t.text, t.pos, &comma);
    if (comma)
        issue(KxDbAuditCode::DecimalComma, t.pos, {},
              "the real of group " + std::to_string(t.code) + " is written with a decimal comma (\"" +
                  std::string(kxdxfTrim(t.text).substr(0, 40)) + "\")");
    if (std::isfinite(v)) return v;
    // Nothing can be drawn, measured or looped over with it.
    issue(KxDbAuditCode::NonFiniteValue, t.pos, {},
          "group " + std::to_string(t.code) + " holds a number that is not finite: read as 0");
    return 0;
}

// A typed token's integer is returned as it is; only text can turn out to be a real, which is
// reported together with the value taken from it.
int64_t KxDxfReader::intOf(const KxDxfToken& t) {
    if (t.typed) return t.i;
    bool wasReal = false;
    int64_t v = kxdxfParseInt(t.text, t.pos, &wasReal);
    if (wasReal)
        issue(KxDbAuditCode::RealForInteger, t.pos, {},
              "the integer of group " + std::to_string(t.code) + " is written as a real (\"" +
                  std::string(kxdxfTrim(t.text).substr(0, 40)) + "\"): read as " + std::to_string(v));
    return v;
}

// Text that parses as a handle is taken as one; only other text is tried as a record name. The
// result is null for an empty group, handle 0 or a name that fits no single record, and only the
// last of these is reported.
KxDbObjectId KxDxfReader::idOf(const KxDxfToken& t) {
    uint64_t h = 0;
    KxDbObjectId id;
    if (!kxdxfTryParseHandle(t.text, h)) {
        std::string_view text = kxdxfTrim(t.text);
        if (text.empty()) return id;  // an empty pointer: none
        std::string name(textOf(t));
        id = recordNamed(name, pointerNameHint(t.code));
        if (id.isNull())
            issue(KxDbAuditCode::UnresolvedPointer, t.pos, {},
                  "group " + std::to_string(t.code) + " holds \"" + name.substr(0, 40) +
                      "\", neither a handle nor the name of a record",
                  false);
        else
            issue(KxDbAuditCode::NameForPointer, t.pos, {},
                  "group " + std::to_string(t.code) + " holds the name \"" + name.substr(0, 40) +
                      "\" where a handle belongs: the record of that name taken");
        return id;
    }
    if (!h) return id;
    if (m_main) {
        // A helper may only take an object that exists already; one still to come is made (in file
        // order) by the reader.
        id = KxDbObjectId(m_aheadHandles->find(h));
        // Thrown rather than returned as null, which the caller would take for a pointer to
        // nothing.
        if (id.isNull()) throw BuildInOrder{};
        return id;
    }
    // The object may come later in the file, so the id can have a stub without an object yet;
    // placeInContainer tests for that before it trusts an owner.
    m_db->getKxDbObjectId(id, true, KxDbHandle(h));
    return id;
}

KxDbNameTable KxDxfReader::pointerNameHint(int code) const {
    // The pointer groups of a dimension style, which some writers fill with names.
    if (m_type == "DIMSTYLE") {
        if (code == 340) return KxDbNameTable::TextStyle;
        if (code >= 341 && code <= 344) return KxDbNameTable::Block;
        if (code >= 345 && code <= 347) return KxDbNameTable::Linetype;
    }
    return KxDbNameTable::None;
}

// Null when no table holds the name or, without a hint, when two do: a name shared by a layer and
// a linetype is not guessed at, and idOf reports it as unresolved.
KxDbObjectId KxDxfReader::recordNamed(std::string_view name, KxDbNameTable hint) const {
    if (hint != KxDbNameTable::None) return lookupName(hint, name);
    // No hint: only a name that one table alone holds.
    KxDbObjectId found;
    for (size_t k = 1; k < std::size(m_names); ++k) {
        KxDbObjectId id = lookupName(static_cast<KxDbNameTable>(k), name);
        if (id.isNull()) continue;
        if (!found.isNull()) return {};
        found = id;
    }
    return found;
}

// Pointers go through idOf, so a name of no record becomes a null id here, where fillRaw keeps the
// text. Handles that are no pointers keep their text undecoded.
KxDbDxfTag KxDxfReader::tagOf(const KxDxfToken& t) {
    switch (kxdbDxfCodeKind(t.code)) {
        case KxDbDxfCodeKind::Double:
            return KxDbDxfTag(t.code, doubleOf(t));
        case KxDbDxfCodeKind::Int:
        case KxDbDxfCodeKind::Bool:
            return KxDbDxfTag(t.code, intOf(t));
        case KxDbDxfCodeKind::Handle:
            if (kxdbDxfCodeIsPointer(t.code)) return KxDbDxfTag(t.code, idOf(t));
            return KxDbDxfTag(t.code, std::string(t.text));
        default:
            // Copied, since the view may lie in m_scratch and the tag outlives the next textOf
            // call.
            return KxDbDxfTag(t.code, std::string(textOf(t)));
    }
}
