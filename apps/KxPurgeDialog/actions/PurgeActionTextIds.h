#pragma once
// Numbers of the texts of preview, purge and hard purge (the range 300-399).
enum PurgeActionTextId : unsigned int {
    kDlgPurgeLeftOut = 300,  // %ls name, %ls kind
    kDlgPurgeNothingPurgeable = 301,
    kDlgPreviewHeader = 302,       // %d chosen items
    kDlgPreviewLine = 303,         // %ls class, %ls name
    kDlgPreviewUnnamedLine = 304,  // %ls class, %d count
    kDlgPreviewTotal = 305,        // %d objects
    kDlgPreviewNothing = 306,
    kDlgPurgeConfirm = 307,  // %d items
    kDlgPurgeDeclined = 308,
    kDlgPurgeRemaining = 309,    // %d items
    kDlgHardPurgeConfirm = 310,  // %d items
};
