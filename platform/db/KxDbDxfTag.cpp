/*
 * Sorts DXF group codes by the kind of value they carry and tells which of them the database holds
 * as object ids; it also gives checked access to a tag's text.
 */
#include "db/KxDbDxfTag.h"

const std::string& KxDbDxfTag::asString() const {
    // Static because a reference is returned: a tag without text needs an empty string that
    // outlives the call.
    static const std::string empty;
    return isString() ? std::get<std::string>(value) : empty;
}

KxDbDxfCodeKind kxdbDxfCodeKind(int c) {
    if (c >= 0 && c <= 9) return KxDbDxfCodeKind::String;
    if (c == 105) return KxDbDxfCodeKind::Handle;
    if (c >= 100 && c <= 102) return KxDbDxfCodeKind::String;
    if ((c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239) || (c >= 460 && c <= 469) ||
        (c >= 1010 && c <= 1059))
        return KxDbDxfCodeKind::Double;
    if ((c >= 60 && c <= 99) || (c >= 160 && c <= 179) || (c >= 270 && c <= 289) || (c >= 370 && c <= 389) ||
        (c >= 400 && c <= 409) || (c >= 420 && c <= 429) || (c >= 440 && c <= 459) || (c >= 1060 && c <= 1071))
        return KxDbDxfCodeKind::Int;
    if (c >= 290 && c <= 299) return KxDbDxfCodeKind::Bool;
    if ((c >= 310 && c <= 319) || c == 1004) return KxDbDxfCodeKind::Binary;
    if ((c >= 320 && c <= 369) || (c >= 390 && c <= 399) || c == 480 || c == 481 || c == 1005 || c == 5)
        return KxDbDxfCodeKind::Handle;
    return KxDbDxfCodeKind::String;  // 300-309, 410-419, 430-439, 470-479, 999, 1000-1003, 1006-1009
}

// Narrower than the Handle kind: 105 is a handle there but no pointer here.
bool kxdbDxfCodeIsPointer(int c) {
    return (c >= 320 && c <= 369) || (c >= 390 && c <= 399) || c == 480 || c == 481 || c == 1005;
}
