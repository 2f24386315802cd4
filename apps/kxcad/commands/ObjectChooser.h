#pragma once
// The answer the object commands share: handles separated by commas (1F,2A), or a kind and a name
// pattern (LAYER Walls,Door*).
#include "db/KxDbObjectId.h"

// How one command asks and words what it rejects. The texts are the command's own constants.
struct KxCadObjectChoice {
    const wchar_t* prompt;
    const wchar_t* badHandle;  // printed with the rejected handle (one %ls)
    const wchar_t* noName;     // printed with the kind word when the pattern is missing (one %ls)
    bool plotStyles;           // whether PLOTSTYLE is one of the kinds
};

// Asks for objects of the working drawing. False when nothing was chosen: no drawing, a cancel, an
// empty answer, or (after a message) a bad handle, a missing pattern or nothing that matches.
bool kxcadChooseObjects(const KxCadObjectChoice& choice, KxDbObjectIdArray& ids);
