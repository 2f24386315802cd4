#pragma once
// The overkill engine is driven from another module's dialog too: what it needs is exported.
#define KXOVERKILL_API __attribute__((visibility("default")))
