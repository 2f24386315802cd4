#pragma once
// Texts of navigating and selecting the objects that use an item (the dialog's range 400-499).
enum NavigateTextId : unsigned int {
    kNavPrompt = 400,  // the step prompt
    kNavKeywords = 401,
    kNavShown = 402,           // %d position, %d count, %ls kind, %ls name
    kNavAllShown = 403,        // %d count
    kNavWrappedToFirst = 404,  // Next past the last object
    kNavWrappedToLast = 405,   // Previous before the first object
    kNavNothingRefers = 406,   // %ls item name
    kNavNoneInLayout = 407,    // %ls item name, %d referring objects
    kNavUsedBy = 408,          // %ls item name, %d referring objects, %d of them shown
    kNavExitRestored = 409,
    kNavExitKept = 410,

    kSelNothingRefers = 420,  // %ls item name
    kSelUsedBy = 421,         // %ls item name, %d referring objects, %d of them in a layout
};
