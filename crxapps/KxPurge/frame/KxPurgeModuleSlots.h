#pragma once

class COverkillSettings;
class KxDbPurgeGraphCaches;
class KxDbPurgeDependencyGroupsCaches;

// A module-wide object that the frame destroys at unload. Its creator stores it together with the
// function that destroys it (through the object's virtual destructor), so the frame needs no more
// than the type's name.
template <typename T>
struct KxPurgeSlot {
    T* object = nullptr;
    void (*destroy)(T*) = nullptr;

    void set(T* obj, void (*destroyFn)(T*)) {
        object = obj;
        destroy = destroyFn;
    }
    void reset() {
        T* obj = object;
        object = nullptr;
        if (obj && destroy) destroy(obj);
        destroy = nullptr;
    }
};

// The module-wide objects between load and unload; all null outside that span.
struct KxPurgeModuleSlots {
    COverkillSettings* overkillSettings = nullptr;
    KxPurgeSlot<KxDbPurgeGraphCaches> graphCaches;
    KxPurgeSlot<KxDbPurgeDependencyGroupsCaches> dependencyGroupsCaches;
};

KxPurgeModuleSlots& kxPurgeModuleSlots();
