#pragma once
// Numbers of the dialog's texts. Each action keeps its own range:
// 100-199 the dialog itself (main prompt, choosing items, summary, list),
// 200-299 why and dependents and dump, 300-399 preview, purge and hard purge,
// 400-499 navigating and selecting.
enum PurgeDialogTextId : unsigned int {
    kDlgMainPrompt = 100,  // with hard purge offered
    kDlgMainKeywords = 101,
    kDlgMainPromptNoHard = 102,  // without it
    kDlgMainKeywordsNoHard = 103,
    kDlgTitle = 104,  // printed when the dialog opens
    kDlgNoDrawing = 105,

    kDlgKindPrompt = 110,
    kDlgKindKeywords = 111,
    kDlgNamesPrompt = 112,    // several items
    kDlgOneNamePrompt = 113,  // one item
    kDlgSeveralMatch = 114,   // %d, %ls pattern
    kDlgNoneMatch = 115,      // %ls kind, %ls pattern
    kDlgKindNameFirst = 120,  // 120..135: the kinds' display names, proxies last

    kDlgSummaryHeader = 140,  // %ls %ls %ls: the column titles 141-143
    kDlgSummaryKindColumn = 141,
    kDlgSummaryItemsColumn = 142,
    kDlgSummaryPurgeableColumn = 143,
    kDlgSummaryLine = 144,       // %ls kind, %d items, %d purgeable
    kDlgSummaryProxyLine = 145,  // %ls name, %d objects
    kDlgSummaryTotal = 146,      // %ls label, %d items, %d purgeable
    kDlgSummaryTotalLabel = 147,

    kDlgListHeader = 150,  // %d items, %ls kind, %d purgeable
    kDlgListLine = 151,    // %lc purgeable mark, %lc dependent mark, %ls name
    kDlgListLegend = 152,
    kDlgListEmpty = 153,               // %ls kind
    kDlgProxyListLine = 154,           // %lc mark, %ls name, %d objects
    kDlgListHeaderOnePurgeable = 155,  // %ls singular kind
    kDlgListHeaderOneKept = 156,       // %ls singular kind
    kDlgKindSingularFirst = 160,       // 160..175: the kinds' names for one item, proxies last
};
