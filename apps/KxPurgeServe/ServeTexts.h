#pragma once
#include <string>

#include "ed/KxEdFormat.h"
#include "rx/KxRxResourceInstance.h"

// The browser server's refusals, sent as {"error": text}: numbered core messages in
// resources/<lang>/core.json, in the language kxcad serve was started in. The numbers 72001 to
// 72999 are the server's.
enum KxServeText : unsigned int {
    kServeNothingPurgeable = 72001,  // none of these items can be purged
    kServeHardPurgeOff = 72002,      // the hard purge is off; start the server with --hard-purge
    kServeStepWords = 72003,         // "step" is first, next, previous, last, all, keep or exit
    kServeIgnoreWhole = 72004,       // "ignore" must be a whole number
    kServeNoDrawing = 72005,         // no drawing is open
    kServeNothingToUndo = 72006,     // there is nothing to undo
    kServeNameTaken = 72007,         // the name is taken by something that is not a drawing file
    kServeNotSaved = 72008,          // format: why
    kServeNoFileYet = 72009,         // the drawing has no file yet; use save as
    kServePlainFileName = 72010,     // give a plain file name, without a folder
    kServeDxfOnly = 72011,           // a drawing is saved as a .dxf file
    kServeControlCharacter = 72012,  // the file name holds a control character
    kServeNoSaveFolder = 72013,      // the folder for saving is not there
    kServeBodyNotObject = 72014,     // the body must be a JSON object
    kServeNoRoute = 72015,           // there is no such page or route
    kServeTooLarge = 72016,          // the request is too large
    kServeRefused = 72017,           // the request is refused
    kServeCannotListen = 72018,      // format: host or host:port
    kServeLoopbackOnly = 72019,      // requests must name the loopback address
    kServeOtherSite = 72020,         // requests from other sites are refused
    kServeBadToken = 72021,          // the token is missing or wrong; open the address kxcad printed
    kServeFailed = 72022,            // the request failed
    kServeNeedText = 72023,          // format: the field
    kServeMissing = 72024,           // format: the field
    kServeTooLong = 72025,           // format: the field
    kServeNeedBoolean = 72026,       // format: the field
    kServeNeedNumber = 72027,        // format: the field
    kServeOutOfRange = 72028,        // format: the field
    kServeUnknownKind = 72029,       // unknown kind
    kServeNoSuchItem = 72030,        // no such item
    kServeItemsList = 72031,         // "items" must be a list of kinds and names
    kServeTooManyItems = 72032,      // too many items
    kServeItemFields = 72033,        // each item has a "kind" and a "name"
    kServeCannotKeepUndo = 72034,    // format: why
    kServeCannotReadBack = 72035,    // format: why
    kServeNoPictureRoom = 72036,     // no room for a picture
    kServeNoChanges = 72037,         // no change was recorded
    kServeShowWords = 72038,         // "show" is view or changes
    kServeViewAtEnd = 72039,         // the view cannot go further that way
    kServeActionWords = 72040,       // "action" is extents, in, out or pan
};

// A refusal's text with UTF-8 arguments put in its %ls places; a request's field or a file name is
// only ever an argument, never the text.
template <class... Args>
std::string kxServeText(KxServeText id, const Args&... utf8Args) {
    return kxedCoreText(id, utf8Args...);
}
