#pragma once

// Numbers of the host's core messages (resources/<lang>/core.json), read with rcCoreMsg().
// Numbers named by modules (62400 to 62403) and the command line's own texts (70001 and up,
// ed/KxEdHostTexts.h), the shell's (71001 to 71999, apps/kxcad/KxCadTexts.h) and the browser
// server's (72001 to 72999, apps/KxPurgeServe/ServeTexts.h) live in the same table; keep new numbers
// out of those ranges.
namespace KxCoreMsg {

// Localized reserved names: kReservedBase + the kind of kxdbGetReservedString (0 ByLayer,
// 1 ByBlock, 2 None, 3 Continuous, 4 Standard, 5 Normal, 6 DefPoints, 11 Global). Modules compare
// record names with these forms, so every language keeps the names that drawings store.
constexpr unsigned int kReservedBase = 60100;
constexpr unsigned int kReservedByLayer = 60100;
constexpr unsigned int kReservedByBlock = 60101;
constexpr unsigned int kReservedNone = 60102;
constexpr unsigned int kReservedContinuous = 60103;
constexpr unsigned int kReservedStandard = 60104;
constexpr unsigned int kReservedNormal = 60105;
constexpr unsigned int kReservedDefPoints = 60106;
constexpr unsigned int kReservedGlobal = 60111;

// Display names of the symbol tables' record kinds, singular; the plural is the next number.
constexpr unsigned int kTableBlock = 60200;
constexpr unsigned int kTableLayer = 60202;
constexpr unsigned int kTableLinetype = 60204;
constexpr unsigned int kTableTextStyle = 60206;
constexpr unsigned int kTableDimStyle = 60208;
constexpr unsigned int kTableRegApp = 60210;
constexpr unsigned int kTableView = 60212;
constexpr unsigned int kTableUcs = 60214;
constexpr unsigned int kTableViewport = 60216;
constexpr unsigned int kPluralOffset = 1;

// Labels of the purge counts of zero-length geometry and empty text, one and several.
constexpr unsigned int kZeroLengthOne = 62400;
constexpr unsigned int kZeroLengthMany = 62401;
constexpr unsigned int kEmptyTextOne = 62402;
constexpr unsigned int kEmptyTextMany = 62403;

}  // namespace KxCoreMsg
