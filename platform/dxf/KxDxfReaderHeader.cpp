// The HEADER section: its variables, the version and code page they set, and the current objects
// they name, resolved once every table and object is read.
#include "db/KxDbDictionary.h"
#include "dxf/KxDxfCommon.h"
#include "dxf/KxDxfReader.h"

// Reading and interpreting are two passes because $ACADVER and $DWGCODEPAGE may stand anywhere in
// the section: the first pass stores text as raw bytes, and applyHeader decodes it once both are
// known.
void KxDxfReader::readHeader() {
    readHeaderVars(true);
    applyHeader();
}

// Appends variables to m_info->header until a group 0 ends them. With inSection that group must be
// ENDSEC, which is consumed, or EOF or SECTION, which is pushed back with an issue; anything else
// fails. Without it the first group 0 of any kind ends the run and stays for the caller to read.
void KxDxfReader::readHeaderVars(bool inSection) {
    KxDxfToken t;
    KxDxfHeaderVar* var = nullptr;
    for (;;) {
        if (!m_tok.next(t)) fail(m_tok.position(), "the file is truncated: section HEADER has no end");
        if (t.code == 0) {
            std::string_view w = kxdxfTrim(t.text);
            if (!inSection) {
                m_tok.pushBack();
                return;
            }
            if (w == "ENDSEC") break;
            if (w == "EOF" || w == "SECTION") {
                // The header's ENDSEC is missing: the records that follow say where it ends.
                m_tok.pushBack();
                issue(KxDbAuditCode::MissingSectionEnd, t.pos, {},
                      "section HEADER has no ENDSEC: it ends at \"" + std::string(w) + "\"");
                break;
            }
            fail(t.pos,
                 "section HEADER never ends (\"" + std::string(w.substr(0, 40)) + "\" before its ENDSEC)");
        }
        if (t.code == 9) {
            // Taken anew for each variable, since a growing header may move its elements; the
            // groups that follow go to this one until the next group 9.
            var = &m_info->header.emplace_back();
            var->name.assign(kxdxfTrim(t.text));
            continue;
        }
        if (!var) fail(t.pos, "group code " + std::to_string(t.code) + " before the first header variable");
        // Text is decoded below, once the code page is known.
        if (kxdbDxfCodeKind(t.code) == KxDbDxfCodeKind::String ||
            kxdbDxfCodeKind(t.code) == KxDbDxfCodeKind::Binary)
            var->tags.emplace_back(t.code, std::string(t.text));
        else
            var->tags.push_back(tagOf(t));
    }
}

// The order matters: version, then code page, then the text encoding that depends on both, and
// only then the decoding of the stored strings.
void KxDxfReader::applyHeader() {
    if (const KxDxfHeaderVar* v = m_info->headerVar("$ACADVER"); v && !v->tags.empty()) {
        std::string ver(kxdxfTrim(v->tags[0].asString()));
        if (!kxdxfVersionFromAcadVer(ver, m_info->version))
            issue(KxDbAuditCode::UnknownVersion, 0, {}, "unknown DXF version \"" + ver + "\", read as R2018");
        m_info->acadVer = ver;
        // A string of six characters stays as the file had it, even if unknown; one of another
        // length, such as "AC10150", gives way to the name of the version settled on.
        if (m_info->acadVer.size() != 6) m_info->acadVer = kxdxfAcadVer(m_info->version);
    }
    if (const KxDxfHeaderVar* v = m_info->headerVar("$DWGCODEPAGE"); v && !v->tags.empty())
        m_info->codePage = std::string(kxdxfTrim(v->tags[0].asString()));
    setTextEncoding(m_info->version >= KxDbDxfVersion::R2007, m_info->codePage);
    m_db->setDxfVersion(m_info->version);
    // Starts after the variables an earlier call decoded, as decoding the same text twice would
    // garble it. With 40 done and 3 added since, only indices 40 to 42 are visited.
    for (size_t k = m_headerDecoded; k < m_info->header.size(); ++k) {
        KxDxfHeaderVar& v = m_info->header[k];
        for (KxDbDxfTag& tag : v.tags) {
            if (!tag.isString() || kxdbDxfCodeKind(tag.code) == KxDbDxfCodeKind::Handle) continue;
            std::string s(tag.asString());
            tag.value = std::string(m_codec.decode(s, m_scratch));
            if (m_codec.takeInvalid())
                issue(KxDbAuditCode::InvalidText, 0, {},
                      "the header variable " + v.name +
                          " is no UTF-8: its stray bytes read as Windows-1252 characters");
        }
        uint64_t seed = 0;
        // The seed is hexadecimal text: "2A" sets 42. One that does not parse leaves the
        // database's seed alone.
        if (v.name == "$HANDSEED" && !v.tags.empty() && kxdxfTryParseHandle(v.tags[0].asString(), seed))
            m_db->setHandseed(KxDbHandle(seed));
    }
    m_headerDecoded = m_info->header.size();
    m_headerApplied = true;
}

// Looks in a modelled dictionary through getAt, or in one kept as raw groups by scanning them. The
// id is null when the dictionary has no object or no entry matches.
KxDbObjectId KxDxfReader::dictionaryEntry(KxDbObjectId dict, const std::string& key) const {
    KxDbObject* d = dict.stub() ? dict.stub()->object : nullptr;
    if (!d) return {};
    if (auto* modelled = KxDbDictionary::cast(d)) return modelled->getAt(KxString::fromUtf8(key).c_str());
    KxDbObjectId found;
    if (const KxDbRawTags* raw = kxdbRawTags(d)) {
        std::string pending;
        raw->forEachTag([&](int code, KxDbRawTags::Kind kind, int64_t, double, std::string_view s,
                            KxDbObjectId id, KxDbNameTable) {
            // A group 3 sets the key for the 350 or 360 after it. For 3 "A", 350, 3 "B", 360, the
            // key "B" yields the id of the 360; of duplicate keys the first with a non-null id
            // wins.
            if (code == 3 && kind == KxDbRawTags::Kind::String) pending.assign(s);
            if ((code == 350 || code == 360) && found.isNull() && kxdxfNameKey(pending) == kxdxfNameKey(key))
                found = id;
        });
    }
    return found;
}

// Needs the tables and dictionaries complete, because a variable may name its object by record
// name, dictionary key or handle. The branches are tried in that order after ids and blanks, so a
// handle is parsed only for variables with neither table nor dictionary.
void KxDxfReader::resolveHeader() {
    // Variables that name current objects go to the database's accessors; the rest are kept.
    const auto& objectVars = KxDbDatabase::headerObjectVars();
    // Those the file lacks: written only when changed since (a file gains no variable by a save).
    for (const KxDbHeaderObjectVar& o : objectVars) {
        std::string name = kxutWideToUtf8(o.name);
        if (!m_info->headerVar(name)) m_info->headerObjectsAsRead[name] = {(m_db.get()->*(o.get))(), {}, {}};
    }
    for (const KxDxfHeaderVar& v : m_info->header) {
        std::wstring name = kxutUtf8ToWide(v.name);
        const KxDbHeaderObjectVar* ov = nullptr;
        for (const KxDbHeaderObjectVar& o : objectVars)
            if (name == o.name) ov = &o;
        if (!ov || v.tags.empty()) {
            m_db->setHeaderVar(name.c_str(), v.tags);
            continue;
        }
        const KxDbDxfTag& t = v.tags[0];
        KxDbObjectId id;
        if (t.isId()) {
            id = t.asId();
        } else if (t.isString() && kxdxfTrim(t.asString()).empty()) {
            // No object named: none, written back empty.
        } else if (t.isString() && ov->table != KxDbNameTable::None) {
            id = lookupName(ov->table, t.asString());
        } else if (t.isString() && ov->dictionary) {
            KxDbObjectId dict = m_db->namedDictionaryEntry(ov->dictionary);
            id = dictionaryEntry(dict, t.asString());
        } else if (t.isString() && !t.asString().empty()) {
            uint64_t h = 0;
            KxDbHandle handle;
            if (KxDbHandle::fromString(kxutUtf8ToWide(t.asString()), handle)) h = handle.value();
            if (h) m_db->getKxDbObjectId(id, true, KxDbHandle(h));
        }
        // A name that resolves to nothing leaves the database's current object as it was.
        if (!id.isNull()) (m_db.get()->*(ov->set))(id);
        // The getter is read after the set, so the entry holds what the database really has now,
        // beside the resolved id and the file's own groups; a later change shows as a difference
        // from it.
        m_info->headerObjectsAsRead[v.name] = {(m_db.get()->*(ov->get))(), id, v.tags};
    }
}
