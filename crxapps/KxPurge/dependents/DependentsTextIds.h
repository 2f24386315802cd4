#pragma once
// Resource numbers of the texts that group and describe an object's dependents.
namespace kxpurge::text {
enum : unsigned int {
    // Group titles.
    kGroupBlocksWithObjectsOnLayer = 62602,
    kGroupExternalReferences = 62603,
    kGroupNestedBlockReferences = 62604,
    kGroupBlockReferences = 62605,
    kGroupObjectsOnLayer = 62606,
    // Descriptions of one dependent.
    kInBlock = 62592,   // followed by the block's name
    kNestedIn = 62593,  // followed by the block's name
    kOnLayer = 62607,   // followed by the layer's name
    kBlockPrefix = 62608,
    kExternalReferencePrefix = 62609,
    kModelLayoutName = 16384,
    kReferencesFrom = 62613,  // an int and the referrer's description
    // The state of a dependent's layer.
    kLayerFrozen = 62610,
    kLayerOff = 62611,
    kLayerOn = 62612,
    kLayerLockedSuffix = 62713,
};
}  // namespace kxpurge::text
