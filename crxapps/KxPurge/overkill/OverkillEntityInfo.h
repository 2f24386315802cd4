#pragma once
class KxDbEntity;

namespace overkill {
// True when the entity has a persistent reactor or is an associative hatch: such entities survive
// their duplicates, and with "maintain associativity" they are never erased.
bool isAssociative(const KxDbEntity& entity);
}  // namespace overkill

class KxDbObject;
namespace overkill {
// After an object was added to its database: closes it if the add left it open.
void closeIfOpen(KxDbObject* obj);
// Makes sure a freshly added object is open for write (the caller closes it).
bool ensureOpenForWrite(KxDbObject* obj);
}  // namespace overkill
