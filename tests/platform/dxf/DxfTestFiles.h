/*
 * Builds DXF drawings as strings in memory, from lists of group codes and values. One function
 * turns such a list into text, the section builders use it to return whole sections, and drawing()
 * joins these in file order around the entities and objects a test supplies. The sections are tied
 * together by fixed handles: the block records 1F and 1B made in the tables own the block
 * definitions, and 1F also owns lines by default. Nothing is shared between calls. A test's own
 * handles must differ from the fixed ones: 1, 2, 3, 5, C, D, 10, 11, 12, 14, 1B, 1C, 1D, 1F, 20
 * and 21.
 */
#pragma once
// Small hand-made DXF files for the codec's tests.
#include <string>
#include <utility>
#include <vector>

namespace kxdxftest {

// Groups joined as an ASCII DXF file: code line, value line.
inline std::string groups(const std::vector<std::pair<int, std::string>>& tags) {
    std::string out;
    for (const auto& [code, value] : tags) {
        // The pair {0, "LINE"} becomes the two lines "0" and "LINE". An empty value still gets its
        // line, as with {1, ""} in blocks(), so codes and values stay in step. A value must hold
        // no line break itself, or everything after it would shift by a line. Since the last value
        // ends with a break too, results can be joined directly.
        out += std::to_string(code);
        out += '\n';
        out += value;
        out += '\n';
    }
    return out;
}

inline std::string header(const std::string& acadVer, const std::string& seed = "100",
                          const std::string& codePage = "ANSI_1252") {
    // The seed is a hexadecimal handle, the next one free: the default "100" is 256, above the
    // highest fixed handle, 21 (33).
    return groups({{0, "SECTION"},
                   {2, "HEADER"},
                   {9, "$ACADVER"},
                   {1, acadVer},
                   {9, "$DWGCODEPAGE"},
                   {3, codePage},
                   {9, "$HANDSEED"},
                   {5, seed},
                   {0, "ENDSEC"}});
}

// The tables every later file has: a layer table with "0" and "WALLS", the block records of model
// and paper space, an application id.
inline std::string tables() {
    // Group 5 is an object's own handle and 330 its owner's, so each record repeats its table's
    // handle: layers 10 and 11 both name table 2. The 70 after AcDbSymbolTable equals the number
    // of records that follow and has to change when one is added. Layers refer to their linetype
    // by name, so CONTINUOUS must stay defined in the LTYPE table.
    return groups({{0, "SECTION"},
                   {2, "TABLES"},
                   {0, "TABLE"},
                   {2, "LTYPE"},
                   {5, "5"},
                   {330, "0"},
                   {100, "AcDbSymbolTable"},
                   {70, "1"},
                   {0, "LTYPE"},
                   {5, "14"},
                   {330, "5"},
                   {100, "AcDbSymbolTableRecord"},
                   {100, "AcDbLinetypeTableRecord"},
                   {2, "CONTINUOUS"},
                   {70, "0"},
                   {3, "Solid line"},
                   {72, "65"},
                   {73, "0"},
                   {40, "0.0"},
                   {0, "ENDTAB"},
                   {0, "TABLE"},
                   {2, "LAYER"},
                   {5, "2"},
                   {330, "0"},
                   {100, "AcDbSymbolTable"},
                   {70, "2"},
                   {0, "LAYER"},
                   {5, "10"},
                   {330, "2"},
                   {100, "AcDbSymbolTableRecord"},
                   {100, "AcDbLayerTableRecord"},
                   {2, "0"},
                   {70, "0"},
                   {62, "7"},
                   {6, "CONTINUOUS"},
                   {0, "LAYER"},
                   {5, "11"},
                   {330, "2"},
                   {100, "AcDbSymbolTableRecord"},
                   {100, "AcDbLayerTableRecord"},
                   {2, "WALLS"},
                   {70, "0"},
                   {62, "1"},
                   {6, "CONTINUOUS"},
                   {0, "ENDTAB"},
                   {0, "TABLE"},
                   {2, "APPID"},
                   {5, "3"},
                   {330, "0"},
                   {100, "AcDbSymbolTable"},
                   {70, "1"},
                   {0, "APPID"},
                   {5, "12"},
                   {330, "3"},
                   {100, "AcDbSymbolTableRecord"},
                   {100, "AcDbRegAppTableRecord"},
                   {2, "KXTEST"},
                   {70, "0"},
                   {0, "ENDTAB"},
                   {0, "TABLE"},
                   {2, "BLOCK_RECORD"},
                   {5, "1"},
                   {330, "0"},
                   {100, "AcDbSymbolTable"},
                   {70, "2"},
                   {0, "BLOCK_RECORD"},
                   {5, "1F"},
                   {330, "1"},
                   {100, "AcDbSymbolTableRecord"},
                   {100, "AcDbBlockTableRecord"},
                   {2, "*Model_Space"},
                   {0, "BLOCK_RECORD"},
                   {5, "1B"},
                   {330, "1"},
                   {100, "AcDbSymbolTableRecord"},
                   {100, "AcDbBlockTableRecord"},
                   {2, "*Paper_Space"},
                   {0, "ENDTAB"},
                   {0, "ENDSEC"}});
}

// Gives each block record its BLOCK and ENDBLK pair: 20 and 21 belong to 1F, 1C and 1D to 1B. The
// names must match those of the records in tables(), and group 67 with value 1 marks the paper
// space pair. Both blocks are empty here, as their contents go into the ENTITIES section.
inline std::string blocks() {
    return groups({{0, "SECTION"},
                   {2, "BLOCKS"},
                   {0, "BLOCK"},
                   {5, "20"},
                   {330, "1F"},
                   {100, "AcDbEntity"},
                   {8, "0"},
                   {100, "AcDbBlockBegin"},
                   {2, "*Model_Space"},
                   {70, "0"},
                   {10, "0.0"},
                   {20, "0.0"},
                   {30, "0.0"},
                   {3, "*Model_Space"},
                   {1, ""},
                   {0, "ENDBLK"},
                   {5, "21"},
                   {330, "1F"},
                   {100, "AcDbEntity"},
                   {8, "0"},
                   {100, "AcDbBlockEnd"},
                   {0, "BLOCK"},
                   {5, "1C"},
                   {330, "1B"},
                   {100, "AcDbEntity"},
                   {67, "1"},
                   {8, "0"},
                   {100, "AcDbBlockBegin"},
                   {2, "*Paper_Space"},
                   {70, "0"},
                   {10, "0.0"},
                   {20, "0.0"},
                   {30, "0.0"},
                   {3, "*Paper_Space"},
                   {1, ""},
                   {0, "ENDBLK"},
                   {5, "1D"},
                   {330, "1B"},
                   {100, "AcDbEntity"},
                   {67, "1"},
                   {8, "0"},
                   {100, "AcDbBlockEnd"},
                   {0, "ENDSEC"}});
}

// A line from (0,0,0) to (1,1,0). The handle is hexadecimal text that the caller keeps unique, and
// the layer should be one that tables() defines, "0" or "WALLS". The text ends inside the entity,
// so further groups such as extended data can be appended to the result and belong to this line.
inline std::string line(const std::string& handle, const std::string& layer = "0",
                        const std::string& owner = "1F") {
    return groups({{0, "LINE"},
                   {5, handle},
                   {330, owner},
                   {100, "AcDbEntity"},
                   {8, layer},
                   {100, "AcDbLine"},
                   {10, "0.0"},
                   {20, "0.0"},
                   {30, "0.0"},
                   {11, "1.0"},
                   {21, "1.0"},
                   {31, "0.0"}});
}

// The body goes in unchanged and must consist of whole groups; an empty one gives a section
// without entities.
inline std::string entities(const std::string& body) {
    return groups({{0, "SECTION"}, {2, "ENTITIES"}}) + body + groups({{0, "ENDSEC"}});
}

// The root dictionary C comes first, as DXF requires, with owner 0. Its single entry, ACAD_GROUP,
// points to dictionary D, which names C as its owner in turn. The body follows D directly, so it
// should begin with a group 0; any other group would still be read as part of D.
inline std::string objects(const std::string& body) {
    return groups({{0, "SECTION"},
                   {2, "OBJECTS"},
                   {0, "DICTIONARY"},
                   {5, "C"},
                   {330, "0"},
                   {100, "AcDbDictionary"},
                   {281, "1"},
                   {3, "ACAD_GROUP"},
                   {350, "D"},
                   {0, "DICTIONARY"},
                   {5, "D"},
                   {330, "C"},
                   {100, "AcDbDictionary"},
                   {281, "1"}}) +
           body + groups({{0, "ENDSEC"}});
}

// The end marker belongs after the last section.
inline std::string eof() {
    return groups({{0, "EOF"}});
}

// A whole R2018 drawing with the given entities and objects.
inline std::string drawing(const std::string& entityBody, const std::string& objectBody = "",
                           const std::string& acadVer = "AC1032") {
    // Only the version reaches header(), so the seed and code page keep their defaults whatever
    // version is asked for. A test that needs others has to join the sections itself.
    return header(acadVer) + tables() + blocks() + entities(entityBody) + objects(objectBody) + eof();
}

}  // namespace kxdxftest
