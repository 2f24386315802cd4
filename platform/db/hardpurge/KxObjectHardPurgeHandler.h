#pragma once
// The hard purge handler: erases objects that are still referred to, after redirecting or clearing
// every reference to them, and the nested purge of objects nothing refers to.
//
// Rules of a hard purge, for each target T (in the handler's topological order, see hardPurge):
//  - Objects every drawing needs (kxdbIsSystemObject: layer "0", model space, the standard
//    styles, ...), null ids, erased ids and ids of another database are never erased; they are
//    dropped from the handler's id list.
//  - T is erased together with what it owns (a block's entities, an extension dictionary); those
//    are dead through T and their own references are left as they are.
//  - Every live object R outside T's ownership tree that refers to T or to something T owns is
//    dealt with by the kind of the target:
//      layer             -> layer "0"
//      linetype          -> Continuous for a layer, cleared for a dimension style, else ByLayer
//      text style        -> the "Standard" text style
//      dimension style   -> the "Standard" dimension style
//      material          -> Global for a layer, else ByLayer
//      multiline, table, multileader, detail and section view style -> "Standard"
//      plot style name   -> "Normal"
//      registered app    -> R's extended data of that application is removed
//      block definition  -> a block reference (or minsert) of it is erased with it; any other
//                           reference (a dimension style's arrow block, a dimension's block) is
//                           cleared
//      anything else     -> the reference is cleared (a group loses the member, a reactor goes)
//    A default that is missing from the drawing, or a dependent that must stay, gives a cleared
//    reference instead. The owner's ownership of T is no reference here: T's container keeps the
//    erased entry, which readers and the DXF writer skip.
//  - Every changed reference is one KxObjectDependencyReplacementInfo (dependent, before, after;
//    after null when cleared), in the order the changes were made. The database header's current
//    objects are redirected by the same rules without a record: the header is no object.
//  - The per-object callback, when set, is called with the id of every object the handler erases,
//    just before it is erased (targets and the dependents erased with them).
// Afterwards no reference of a live object points to an erased object.
//
// Rules of a nested purge: a candidate is erased when no counting reference holds it (the header,
// a hard pointer or a non-owner's ownership from a live object outside the candidate's ownership
// tree; soft pointers do not count), and erasing it makes candidates of the named objects (symbol
// table records and entries of the named-objects dictionary's dictionaries) that it or what it owns
// referred to. Passes repeat until one erases nothing. getNestedPurgeableIds answers the same
// question on a relation graph without erasing; purgeNested erases exactly that answer.
#include <vector>

#include "db/KxDbObjectId.h"
#include "rx/KxenStatus.h"

class KxDbObjectRelationGraph;

// One changed reference of a hard purge.
struct KXHOST_API KxObjectDependencyReplacementInfo {
    KxDbObjectId dependentId;  // the object whose reference was changed
    KxDbObjectId oldId;        // what it referred to before
    KxDbObjectId newId;        // what it refers to now; null when the reference was removed

    KxDbObjectId dependent() const { return dependentId; }
    KxDbObjectId previous() const { return oldId; }
    KxDbObjectId replacement() const { return newId; }
    bool operator==(const KxObjectDependencyReplacementInfo&) const = default;
};

class KXHOST_API KxObjectHardPurgeHandler {
  public:
    // Called with each object just before the handler erases it; its status is not examined.
    using PerObjectCallback = Kxen::ErrorStatus (*)(const KxDbObjectId&);

    explicit KxObjectHardPurgeHandler(const KxDbObjectIdArray& ids);
    virtual ~KxObjectHardPurgeHandler();
    KxObjectHardPurgeHandler(const KxObjectHardPurgeHandler&) = delete;
    KxObjectHardPurgeHandler& operator=(const KxObjectHardPurgeHandler&) = delete;

    PerObjectCallback m_perObjectCallback = nullptr;

    // Hard-purges the ids. The handler's id list is first reduced to what may be erased and put
    // into topological order: an id comes before the ids it (or what it owns) refers to, so a
    // block goes before the layers of its entities and these are not redirected needlessly;
    // ids in a reference cycle keep their given order. eNoDatabase when no id belongs to a
    // database; eOk otherwise (also when nothing was erased).
    Kxen::ErrorStatus hardPurge();
    // Nested purge of the ids (see the rules above).
    Kxen::ErrorStatus purgeNested();
    // What purgeNested would erase, in the order it would erase it, on `graph` (the relation graph
    // of the ids' database; null: one is built). `ids` is replaced. Nothing is changed.
    Kxen::ErrorStatus getNestedPurgeableIds(const KxDbObjectRelationGraph* graph,
                                            KxDbObjectIdArray& ids) const;

    // The handler's own id list (after hardPurge: filtered and in topological order).
    const KxDbObjectIdArray& ids() const { return m_ids; }
    // Every changed reference of the last hardPurge.
    std::vector<KxObjectDependencyReplacementInfo> objectsReplaced() const { return m_replaced; }
    // Every object the handler erased, in erase order.
    KxDbObjectIdArray objectsPurged() const { return m_purged; }

  private:
    struct Run;
    KxDbObjectIdArray m_ids;
    std::vector<KxObjectDependencyReplacementInfo> m_replaced;
    KxDbObjectIdArray m_purged;
};
