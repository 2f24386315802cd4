#pragma once
#include <cstdint>
class KxDbEntity;

namespace overkill {
// True when the entity has a persistent reactor or is an associative hatch: such entities survive
// their duplicates, and with "maintain associativity" they are never erased.
bool isAssociative(const KxDbEntity& entity);
// The first half of that test, enough for an entity known not to be a hatch.
bool hasPersistentReactors(const KxDbEntity& entity);
}  // namespace overkill

class KxDbObject;
namespace overkill {
// After an object was added to its database: closes it if the add left it open.
void closeIfOpen(KxDbObject* obj);
// Makes sure a freshly added object is open for write (the caller closes it).
bool ensureOpenForWrite(KxDbObject* obj);
}  // namespace overkill

class KxRxClass;
namespace overkill {
// What overkill makes of an entity, by its runtime class.
enum class EntityKind : uint8_t { Other, Line, Arc, Circle, Polyline };

// Remembers the kind of the few classes a drawing has, so that a million entities cost a million
// lookups in a short list instead of a million walks up the class tree.
class EntityKindCache {
  public:
    EntityKind kindOf(const KxRxClass* cls);

  private:
    struct Entry {
        const KxRxClass* cls;
        EntityKind kind;
    };
    Entry m_entries[16] = {};
    unsigned m_used = 0;
};
}  // namespace overkill
