#include "db/KxDbDatabase.h"

// The standard contents of a new drawing.
void KxDbDatabase::buildDefaultContents() {}
