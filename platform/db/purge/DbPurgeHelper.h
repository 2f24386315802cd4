#pragma once
// The named-object types that purging knows, where each lives, and the collection of the
// candidates that a purge may erase.
#include "db/KxDbObject.h"
#include "db/purge/SymUtil.h"

class KxDbDatabase;
class KxDbSymbolTable;
class KxDbDictionary;

// Whether a block name is that of model space or of a paper space, in any of the spellings drawings
// use ("*Model_Space", "*Paper_Space0", and R12's "$MODEL_SPACE", "$Paper_Space"), case-insensitive.
// Such a block is never purged, whether or not the drawing links it to its layout.
KXHOST_API bool kxdbIsSpaceBlockName(const wchar_t* name);

class KXHOST_API DbPurgeHelper {
  public:
    // One bit per purgeable type; callers OR them into a type mask.
    enum PurgeableType : unsigned int {
        kNone = 0,
        kBlocks = 0x1,
        kLayers = 0x2,
        kLinetypes = 0x4,
        kTextStyles = 0x8,
        kShapes = 0x10,
        kDimStyles = 0x20,
        kMlineStyles = 0x40,
        kPlotStyles = 0x80,
        kTableStyles = 0x100,
        kRegApps = 0x200,
        kMaterials = 0x400,
        kVisualStyles = 0x800,
        kMLeaderStyles = 0x1000,
        kGroups = 0x10000,
        kDetailViewStyles = 0x20000,
        kSectionViewStyles = 0x40000,
    };

    using SymbolTableGetter = Kxen::ErrorStatus (*)(const KxDbDatabase* db, KxDbSymbolTable*& table,
                                                    KxDb::OpenMode mode);
    using DictionaryGetter = Kxen::ErrorStatus (KxDbDatabase::*)(KxDbDictionary*& dict,
                                                                 KxDb::OpenMode mode) const;

    // Where the records of one type live.
    struct purgeTableInfo {
        int kind;                          // 0: a symbol table; 1: a dictionary
        SymbolTableGetter getSymbolTable;  // kind 0
        DictionaryGetter getDictionary;    // kind 1
        SymUtil::symEnumType symType;
        PurgeableType type;
    };

    // Every purgeable type, in the order a purge walks them: blocks first (their entities hold the
    // other types), then the types in the order users name them.
    static const purgeTableInfo* purgeTables();
    static int purgeTablesNumOfEntries();

    // The candidates of the types of `typeMask` that a purge may erase, in table order and, within
    // a type, in container order: live records that are not needed by definition (layer "0" and
    // "DEFPOINTS", the "Standard" styles, the ByBlock, ByLayer and Continuous linetypes, model and
    // paper space and layout blocks, the reserved materials and plot style, the built-in visual
    // styles, the "ACAD" application, the database's current objects, groups with members, and
    // records of external references unless "PURGEXREF" is 1). Whether something still refers to
    // them is not examined here (that is KxDbDatabase::purge). `pattern` (null: every name) keeps
    // names that match it as a CAD wildcard pattern; ids in `excluded` are left out. `ids` is
    // replaced. When nothing is found, `tableIndex` names the entry of the first type of the mask,
    // for the caller's "nothing found" message; otherwise it is -1.
    static Kxen::ErrorStatus collectIdsForPurging(KxDbDatabase* db, unsigned int typeMask,
                                                  const KxDbObjectIdArray& excluded, const wchar_t* pattern,
                                                  KxDbObjectIdArray& ids, int& tableIndex);
};
