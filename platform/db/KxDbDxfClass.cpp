#include "db/KxDbDxfFields.h"

KxDbDxfClass KxDbDxfClass::derive(const KxDbDxfClass* parent, const wchar_t* dxfName,
                                  std::vector<KxDbDxfSection> own) {
    KxDbDxfClass c;
    c.dxfName = dxfName;
    if (parent) c.sections = parent->sections;
    for (auto& s : own) c.sections.push_back(std::move(s));
    return c;
}
