/*
 * Builds the matrices between world and a normal's plane, and tests exactly for a normal along +z.
 */
#include "db/KxDbInternal.h"

namespace kxdb_internal {
KxGeMatrix3d ocsToWcs(const KxGeVector3d& normal) {
    return KxGeMatrix3d::planeToWorld(normal);
}
KxGeMatrix3d wcsToOcs(const KxGeVector3d& normal) {
    return KxGeMatrix3d::worldToPlane(normal);
}
bool isZNormal(const KxGeVector3d& n) {
    return n.x == 0 && n.y == 0 && n.z > 0;
}
}  // namespace kxdb_internal
