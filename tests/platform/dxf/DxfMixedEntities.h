/*
 * Builds the text of a long run of DXF entity records, without the section or file around them, so
 * tests join it with other fragments and wrap it with drawing(). The kind of record follows from
 * the position in the run and repeats every seven entities. One counter hands out the handles, so
 * the text depends on nothing but the two arguments. A run uses more handles than its count, so
 * runs joined in one drawing need first handles spaced well apart.
 */
#pragma once
// A large run of entities of every way the codec handles them, for the tests that read or write a
// drawing on several threads.
#include <sstream>
#include <string>

#include "DxfTestFiles.h"

namespace kxdxftest {

// Handles are written bare, in capitals, without 0x or padding: 4106 becomes 100A.
inline std::string hex(int v) {
    std::ostringstream h;
    h << std::hex << std::uppercase << v;
    return h.str();
}

// Entities of every way a writer handles them, in turn: plain lines on two layers, text that is no
// ASCII, old-style polylines with their vertices, a class the host does not know (kept as tags),
// entities in paper space, a layer name the file lacks (kept as read), properties kept aside.
inline std::string mixedEntities(int count, int firstHandle = 0x1000) {
    std::string body;
    // Seven entities take ten handles, because a polyline needs four. A run of 4000 from 0x1000
    // uses 5716 of them and ends at 0x2653, well below a second run started at 0x20000.
    int h = firstHandle;
    for (int k = 0; k < count; ++k) {
        // 997 and 7 share no factor, so the same x in the same kind of entity comes back only
        // after 6979 entities. The fraction .25 is exact in binary, so x reads without rounding.
        const std::string x = std::to_string(k % 997) + ".25";
        switch (k % 7) {
            case 0:
                // k is a multiple of 7 here, so its parity alternates: 0 goes to layer 0, 7 to
                // WALLS, 14 to layer 0 again.
                body += line(hex(h++), k % 2 ? "WALLS" : "0");
                break;
            case 1:
                // The text value holds UTF-8 bytes and is split in two literals because a hex
                // escape takes every hex digit after it: joined, the "e" would become part of
                // \x9F. The k at its end tells the texts apart.
                body += groups({{0, "TEXT"},
                                {5, hex(h++)},
                                {330, "1F"},
                                {100, "AcDbEntity"},
                                {8, "WALLS"},
                                {100, "AcDbText"},
                                {10, x},
                                {20, "2.0"},
                                {30, "0.0"},
                                {40, "2.5"},
                                {1,
                                 "Gr\xC3\xB6\xC3\x9F"
                                 "e " +
                                     std::to_string(k)},
                                {100, "AcDbText"}});
                break;
            case 2: {
                // The handle is kept because the two vertices and the SEQEND name it as their
                // owner in group 330.
                const std::string polyline = hex(h++);
                body += groups({{0, "POLYLINE"},
                                {5, polyline},
                                {330, "1F"},
                                {100, "AcDbEntity"},
                                {8, "0"},
                                {100, "AcDb2dPolyline"},
                                {66, "1"},
                                {10, "0.0"},
                                {20, "0.0"},
                                {30, "0.0"}});
                // The vertices share x and take y 0 and 1, so swapping them would change the
                // drawing.
                for (int v = 0; v < 2; ++v)
                    body += groups({{0, "VERTEX"},
                                    {5, hex(h++)},
                                    {330, polyline},
                                    {100, "AcDbEntity"},
                                    {8, "0"},
                                    {100, "AcDbVertex"},
                                    {100, "AcDb2dVertex"},
                                    {10, x},
                                    {20, std::to_string(v)},
                                    {30, "0.0"}});
                // SEQEND closes the sequence opened by flag 66 and takes the fourth handle.
                body +=
                    groups({{0, "SEQEND"}, {5, hex(h++)}, {330, polyline}, {100, "AcDbEntity"}, {8, "0"}});
                break;
            }
            case 3:
                // Group 70 carries k, so a record that is lost or out of place shows in the text.
                body += groups({{0, "KXTHING"},
                                {5, hex(h++)},
                                {330, "1F"},
                                {100, "AcDbEntity"},
                                {8, "WALLS"},
                                {100, "KxThing"},
                                {70, std::to_string(k)},
                                {40, x}});
                break;
            case 4:
                // Paper space is stated twice, by the owner 1B in place of 1F and by flag 67.
                body += groups({{0, "LINE"},
                                {5, hex(h++)},
                                {330, "1B"},
                                {100, "AcDbEntity"},
                                {67, "1"},
                                {8, "0"},
                                {100, "AcDbLine"},
                                {10, x},
                                {20, "0.0"},
                                {30, "0.0"},
                                {11, "1.0"},
                                {21, "1.0"},
                                {31, "0.0"}});
                break;
            case 5:
                body += line(hex(h++), "NOT_IN_THE_FILE");
                break;
            default:
                // The extras sit in both parts of the record: colour 62, linetype scale 48 and
                // true colour 420 among the common groups, thickness 39 and a normal along X after
                // AcDbLine.
                body += groups({{0, "LINE"},
                                {5, hex(h++)},
                                {330, "1F"},
                                {100, "AcDbEntity"},
                                {8, "WALLS"},
                                {62, "3"},
                                {48, "2.5"},
                                {420, "255"},
                                {100, "AcDbLine"},
                                {39, "4.0"},
                                {10, x},
                                {20, "0.0"},
                                {30, "0.0"},
                                {11, "1.0"},
                                {21, "1.0"},
                                {31, "0.0"},
                                {210, "1.0"},
                                {220, "0.0"},
                                {230, "0.0"}});
                break;
        }
    }
    return body;
}

}  // namespace kxdxftest
