/*
 * Maps a layout's name, flags, tab order and block pointer to DXF groups through one static class
 * table, and can give a new layout its plot settings. Those settings have no members here: they go
 * into the kept tags of the base object, which its copying and reference walk also cover. Set the
 * name first, because one default depends on it.
 */
#include "db/KxDbLayout.h"

#include "db/KxDbInternal.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbLayout, KxDbObject, &kxdbCreateObject<KxDbLayout>, L"LAYOUT")

struct KxDbLayoutDxf {};

const KxDbDxfClass* KxDbLayout::classDxf() {
    using T = KxDbDxfType;
    using L = KxDbLayout;
    // Built once, on the first call, and shared by all layouts. setDefaultPlotSettings() places
    // tags by section and field index in this table (section 1, field 3 is the block pointer), so
    // reordering it means changing those numbers too.
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(nullptr, L"LAYOUT",
                             {{L"AcDbPlotSettings", {}},
                              {L"AcDbLayout",
                               {kxdbDxfField<&L::m_name, T::String>(1, dStr(L""), kDxfAlwaysWrite),
                                kxdbDxfField<&L::m_layoutFlags, T::Int16>(70, dInt(0), kDxfAlwaysWrite),
                                kxdbDxfField<&L::m_tabOrder, T::Int16>(71, dInt(0), kDxfAlwaysWrite),
                                kxdbDxfPointer<&L::m_block>(330, kSoftPointerRef, kDxfAlwaysWrite)}}});
    return &c;
}
const KxDbDxfClass* KxDbLayout::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbLayout::getName(KxString& name) const {
    name = m_name;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLayout::setLayoutName(const wchar_t* name) {
    // Tested before the modified mark is set, so a refused name leaves the layout untouched.
    if (!name || !*name) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_name = name;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLayout::setTabOrder(int order) {
    assertWriteEnabled();
    m_tabOrder = static_cast<int16_t>(order);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLayout::setBlockTableRecordId(KxDbObjectId block) {
    assertWriteEnabled();
    m_block = block;
    return Kxen::eOk;
}
bool KxDbLayout::modelType() const {
    return kxutEqualNoCase(m_name, L"Model");
}

// Appends without clearing, so it is meant for one call on a new layout: a second call would add
// each group again.
void KxDbLayout::setDefaultPlotSettings() {
    // The plot settings a drawing program writes for a layout nobody has set up for plotting.
    auto& kept = extra().keptTags;
    auto plot = [&](KxDbDxfTag t) { kept.push_back({0, 0xFFFF, std::move(t)}); };
    plot(tagStr(1, L""));
    plot(tagStr(2, L"none_device"));
    plot(tagStr(4, L""));
    plot(tagStr(6, L""));
    for (int code = 40; code <= 49; ++code) plot(tagDbl(code, 0.0));
    plot(tagDbl(140, 0.0));
    plot(tagDbl(141, 0.0));
    plot(tagDbl(142, 1.0));
    plot(tagDbl(143, 1.0));
    // The two values differ only by 1024, and modelType() reads m_name: a layout not yet named
    // gets 688.
    plot(tagInt(70, modelType() ? 1712 : 688));
    plot(tagInt(72, 0));
    plot(tagInt(73, 0));
    plot(tagInt(74, 5));
    plot(tagStr(7, L""));
    plot(tagInt(75, 16));
    plot(tagInt(76, 0));
    plot(tagInt(77, 2));
    plot(tagInt(78, 300));
    plot(tagDbl(147, 1.0));
    plot(tagDbl(148, 0.0));
    plot(tagDbl(149, 0.0));
    // Limits, insertion base and extents of the layout, after its block pointer.
    auto layout = [&](KxDbDxfTag t) { kept.push_back({1, 3, std::move(t)}); };
    // Puts y ten and z twenty codes above x: point(11, 420, 297, 0, false) gives 11 = 420 and 21 =
    // 297, and no 31.
    auto point = [&](int code, double x, double y, double z, bool withZ) {
        layout(tagDbl(code, x));
        layout(tagDbl(code + 10, y));
        if (withZ) layout(tagDbl(code + 20, z));
    };
    point(10, 0, 0, 0, false);
    point(11, 420, 297, 0, false);
    point(12, 0, 0, 0, true);
    point(14, 1e20, 1e20, 1e20, true);
    point(15, -1e20, -1e20, -1e20, true);
    layout(tagDbl(146, 0.0));
    point(13, 0, 0, 0, true);
    point(16, 1, 0, 0, true);
    point(17, 0, 1, 0, true);
    layout(tagInt(76, 0));
}
