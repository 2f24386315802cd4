/*
 * Decides by a linear scan over a fixed list, comparing whole names without case, so "x-ray"
 * matches "X-Ray".
 */
#include "db/catalog/KxVSStandardNames.h"

#include "rx/KxString.h"

bool kxdbIsStandardVisualStyleName(std::wstring_view name) {
    // Apart from case the spelling must match exactly: "3D Hidden" is listed with a space and
    // "3dWireframe" without one, so "3D Wireframe" is not found.
    static const wchar_t* const kStandard[] = {
        L"2dWireframe",
        L"Wireframe",
        L"Hidden",
        L"Realistic",
        L"Conceptual",
        L"Shaded",
        L"Shaded with edges",
        L"Shades of Gray",
        L"Sketchy",
        L"X-Ray",
        L"Basic",
        L"Brighten",
        L"ColorChange",
        L"Dim",
        L"EdgeColorOff",
        L"Facepattern",
        L"Flat",
        L"FlatWithEdges",
        L"Gouraud",
        L"GouraudWithEdges",
        L"JitterOff",
        L"Linepattern",
        L"OverhangOff",
        L"Thicken",
        L"Modeling",
        L"3dWireframe",
        L"3D Hidden",
    };
    for (const wchar_t* s : kStandard)
        if (kxutEqualNoCase(name, s)) return true;
    return false;
}
