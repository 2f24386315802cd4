// Result buffers. The buffers are allocated with new; the text and binary chunks they hold with
// malloc, so that lists built by C-style callers and by the host are released the same way.
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "db/KxDbEntityData.h"

// Every function below that fills or frees resval picks the union member through this mapping, so
// moving a code to another kind changes both what is written and what is passed to free. The
// result codes are matched by value first, and what remains is read as DXF group codes by range.
KxResBufValueKind kxutResBufValueKind(int t) {
    using K = KxResBufValueKind;
    switch (t) {
        case RTREAL:
        case RTANG:
        case RTORINT:
            return K::Real;
        case RTPOINT:
        case RT3DPOINT:
            return K::Point;
        case RTSHORT:
            return K::Short;
        case RTLONG:
            return K::Long;
        case RTSTR:
            return K::String;
        case RTENAME:
        case RTPICKS:
            return K::Name;
        default:
            break;
    }
    // Has to follow the switch, which has already taken 5001 to 5010 apart from RTNONE. RTLB
    // (5016) or RTNORM (5100) would otherwise reach the final return and count as strings.
    if (t >= 5000) return K::None;  // the other result codes carry no value
    if (t == -1 || t == -2) return K::Name;
    if (t == -4) return K::String;  // selection-filter operator
    // The negative status codes such as RTERROR (-5001) end here too, which leaves only 0 to 9 for
    // the next test.
    if (t < 0) return K::None;      // -3 extended data follows, and the other markers
    if (t <= 9) return K::String;
    if ((t >= 10 && t <= 18) || (t >= 110 && t <= 112) || t == 210 || (t >= 1010 && t <= 1013))
        return K::Point;
    // Codes such as 20 and 30 are plain reals, because a Point buffer holds all three coordinates
    // under one code. Likewise 210 is a point while 211 is a real.
    if ((t >= 19 && t <= 59) || (t >= 113 && t <= 149) || (t >= 211 && t <= 239) || (t >= 460 && t <= 469) ||
        (t >= 1014 && t <= 1059))
        return K::Real;
    if ((t >= 60 && t <= 79) || (t >= 170 && t <= 179) || (t >= 270 && t <= 299) || (t >= 370 && t <= 389) ||
        (t >= 400 && t <= 409) || (t >= 1060 && t <= 1070))
        return K::Short;
    if ((t >= 90 && t <= 99) || (t >= 420 && t <= 429) || (t >= 440 && t <= 459) || t == 1071) return K::Long;
    if (t >= 160 && t <= 169) return K::Long64;
    if ((t >= 310 && t <= 319) || t == 1004) return K::Binary;
    if ((t >= 320 && t <= 369) || (t >= 390 && t <= 399) || t == 480 || t == 481) return K::Name;
    // 100-102, 105, 300-309, 410-419, 430-439, 470-479, 999, 1000-1003, 1005-1009
    return K::String;
}

KxResBuf* kxutNewRb(int restype) {
    auto* rb = new KxResBuf;
    // The initializer in the struct covers only the first union member, the double. Clearing all
    // the bytes also makes rbinary.buf null, so the setters can free the old pointer of a new
    // buffer.
    std::memset(&rb->resval, 0, sizeof(rb->resval));
    rb->restype = static_cast<short>(restype);
    return rb;
}

void kxutRbSetString(KxResBuf* rb, const wchar_t* text) {
    // Only a string buffer owns its text; anything else would leak it or free a number.
    if (!rb || kxutResBufValueKind(rb->restype) != KxResBufValueKind::String) return;
    // The old text goes first, so the argument must not point into the string this buffer already
    // holds.
    std::free(rb->resval.rstring);
    rb->resval.rstring = nullptr;
    if (!text) return;
    // The count includes the terminator: "abc" gives 4 characters to allocate and copy.
    size_t n = std::wcslen(text) + 1;
    auto* copy = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
    if (!copy) return;
    std::wmemcpy(copy, text, n);
    rb->resval.rstring = copy;
}

void kxutRbSetBinary(KxResBuf* rb, const void* data, int32_t length) {
    if (!rb || kxutResBufValueKind(rb->restype) != KxResBufValueKind::Binary) return;
    std::free(rb->resval.rbinary.buf);
    rb->resval.rbinary.buf = nullptr;
    // Length and pointer are cleared together, so empty input or a failed allocation leaves a
    // consistent empty chunk.
    rb->resval.rbinary.clen = 0;
    if (!data || length <= 0) return;
    auto* copy = static_cast<char*>(std::malloc(static_cast<size_t>(length)));
    if (!copy) return;
    std::memcpy(copy, data, static_cast<size_t>(length));
    rb->resval.rbinary.buf = copy;
    rb->resval.rbinary.clen = length;
}

KxResBuf* kxutNewStringRb(int restype, const wchar_t* text) {
    KxResBuf* rb = kxutNewRb(restype);
    // Null text is stored as an empty string. With a type that is not a string kind the buffer
    // comes back zeroed and the text is ignored.
    if (kxutResBufValueKind(restype) == KxResBufValueKind::String) kxutRbSetString(rb, text ? text : L"");
    return rb;
}

int kxutRelRb(KxResBuf* rb) {
    while (rb) {
        // The link is read before the node is deleted. The kind is worked out again from restype,
        // so restype must not change kind while the buffer owns a chunk.
        KxResBuf* next = rb->rbnext;
        switch (kxutResBufValueKind(rb->restype)) {
            case KxResBufValueKind::String:
                std::free(rb->resval.rstring);
                break;
            case KxResBufValueKind::Binary:
                std::free(rb->resval.rbinary.buf);
                break;
            default:
                break;
        }
        delete rb;
        rb = next;
    }
    return RTNORM;
}

KxResBuf* kxutBuildList(std::initializer_list<KxResBufItem> items) {
    KxResBuf* head = nullptr;
    // Points at the link to fill next: head at first, then the rbnext of the last node. The first
    // item needs no special case, and an empty list returns null.
    KxResBuf** tail = &head;
    for (const KxResBufItem& it : items) {
        KxResBuf* rb = kxutNewRb(it.restype);
        switch (kxutResBufValueKind(it.restype)) {
            case KxResBufValueKind::String:
                kxutRbSetString(rb, it.text ? it.text : L"");
                break;
            case KxResBufValueKind::Real:
                rb->resval.rreal = it.x;
                break;
            case KxResBufValueKind::Point:
                rb->resval.rpoint[0] = it.x;
                rb->resval.rpoint[1] = it.y;
                rb->resval.rpoint[2] = it.z;
                break;
            case KxResBufValueKind::Short:
                rb->resval.rint = static_cast<short>(it.i);
                break;
            case KxResBufValueKind::Long:
                rb->resval.rlong = static_cast<int32_t>(it.i);
                break;
            case KxResBufValueKind::Long64:
                rb->resval.rlong64 = it.i;
                break;
            case KxResBufValueKind::Name:
                rb->resval.rlname[0] = it.name[0];
                rb->resval.rlname[1] = it.name[1];
                break;
            // A Binary item gets its type but no bytes; they have to be set afterwards with
            // kxutRbSetBinary.
            default:
                break;
        }
        *tail = rb;
        tail = &rb->rbnext;
    }
    return head;
}

// Returns the first match, still owned by the list. To reach a repeated code, search again from
// the rbnext of the result.
const KxResBuf* kxutFindRb(const KxResBuf* list, int restype) {
    for (; list; list = list->rbnext)
        if (list->restype == restype) return list;
    return nullptr;
}
