#pragma once
// Resource numbers of the naming and classification texts.
namespace kxpurge::naming {
enum : unsigned int {
    kBlockReferenceName = 62466,  // the plain block-reference name, not shown as a kind
    kInsideBlockLeadIn = 62593,   // before the owner of an anonymous block inside another block
    kLayerFrozen = 62610,
    kLayerOff = 62611,
    kLayerOn = 62612,
    kEmptyDxfName = 62614,    // stands in for a class without a DXF name
    kSizeFormat = 62615,      // one int
    kSizeKiloFormat = 62616,  // one double
    kNullItemName = 62617,
    kAssociativeArrayOwner = 62672,
    kProxyObjectQualifier = 62674,
    kProxyEntityQualifier = 62675,
    kLayerLockedSuffix = 62713,
    kDynamicBlockLeadIn = 62719,
};
}  // namespace kxpurge::naming
