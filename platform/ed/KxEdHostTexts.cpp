/*
 * Fetches the command line's own messages by their number.
 */
#include "ed/KxEdHostTexts.h"

#include "rx/KxRxResourceInstance.h"

KxString kxedHostText(KxEdHostText id) {
    return rcCoreMsg(id);
}
