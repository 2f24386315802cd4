#pragma once
#include <cstdint>

#include "rx/KxExport.h"

// Result-type codes of result buffers and the status codes of the kxed input functions.
enum KxResultCode : int {
    RTNONE = 5000,
    RTREAL = 5001,
    RTPOINT = 5002,
    RTSHORT = 5003,
    RTANG = 5004,
    RTSTR = 5005,
    RTENAME = 5006,
    RTPICKS = 5007,
    RTORINT = 5008,
    RT3DPOINT = 5009,
    RTLONG = 5010,
    RTLB = 5016,
    RTLE = 5017,
    RTNORM = 5100,
    RTERROR = -5001,
    RTCAN = -5002,
    RTREJ = -5003,
    RTFAIL = -5004,
    RTKWORD = -5005,
};

// An entity name in the form of result buffers: two machine words that name an object.
using kx_name = int64_t[2];

// One element of a result-buffer list (entity data, variable values). restype is a DXF group code
// in entity-data lists and a KxResultCode elsewhere; which member of resval holds the value follows
// from it (kxutResBufValueKind). Strings are owned by the buffer.
struct KxResBuf {
    KxResBuf* rbnext = nullptr;
    short restype = RTNONE;
    union {
        double rreal;
        double rpoint[3];
        short rint;
        int32_t rlong;
        int64_t rlong64;
        wchar_t* rstring;
        int64_t rlname[2];
        struct {
            int32_t clen;
            char* buf;
        } rbinary;
    } resval{};
};

enum class KxResBufValueKind : uint8_t { None, Real, Point, Short, Long, Long64, String, Name, Binary };
KXHOST_API KxResBufValueKind kxutResBufValueKind(int restype);

KXHOST_API KxResBuf* kxutNewRb(int restype);
// Releases a whole list, with its strings.
KXHOST_API int kxutRelRb(KxResBuf* rb);
// Copies a wide string into a new buffer of the given type (RTSTR or a string group code).
KXHOST_API KxResBuf* kxutNewStringRb(int restype, const wchar_t* text);
