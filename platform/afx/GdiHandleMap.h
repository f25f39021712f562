// Internal to the layer: the handle maps behind CGdiObject::FromHandle and CDC::FromHandle.
// The permanent map (objects that own their handle) is process-wide, because a GDI object may
// be looked up from any thread; the temporary wrappers belong to the thread that made them,
// which frees them at its own safe points and at its exit.
#pragma once

#include <windows.h>

#include <memory>
#include <unordered_map>

// Traits: Handle, Object, static void Forget(Object*) (drops the handle without freeing it),
// static Object* MakeTemporary(Handle).
template <class Traits>
class AfxGdiHandleMap {
public:
    using Handle = typename Traits::Handle;
    using Object = typename Traits::Object;

    static Object* LookupPermanent(Handle h) {
        Permanent& map = ThePermanent();
        ::AcquireSRWLockShared(&map.lock);
        auto it = map.objects.find(h);
        Object* found = it == map.objects.end() ? nullptr : it->second;
        ::ReleaseSRWLockShared(&map.lock);
        return found;
    }

    // The latest object attached to a handle is the one FromHandle returns.
    static void SetPermanent(Handle h, Object* object) {
        Permanent& map = ThePermanent();
        ::AcquireSRWLockExclusive(&map.lock);
        map.objects[h] = object;
        ::ReleaseSRWLockExclusive(&map.lock);
    }

    static void RemovePermanent(Handle h, const Object* object) {
        Permanent& map = ThePermanent();
        ::AcquireSRWLockExclusive(&map.lock);
        auto it = map.objects.find(h);
        if (it != map.objects.end() && it->second == object) map.objects.erase(it);
        ::ReleaseSRWLockExclusive(&map.lock);
    }

    // The permanent object, else this thread's wrapper (made on first use). NULL for NULL.
    static Object* FromHandle(Handle h) {
        if (!h) return nullptr;
        if (Object* object = LookupPermanent(h)) return object;
        auto& temps = Temporaries().objects;
        auto it = temps.find(h);
        if (it != temps.end()) return it->second.get();
        Object* made = Traits::MakeTemporary(h);
        temps.emplace(h, TempPtr(made));
        return made;
    }

    static void DeleteTemporaries() { Temporaries().objects.clear(); }

private:
    struct Permanent {
        SRWLOCK lock = SRWLOCK_INIT;
        std::unordered_map<Handle, Object*> objects;
    };
    struct ForgetAndDelete {
        void operator()(Object* object) const {
            Traits::Forget(object);
            delete object;
        }
    };
    using TempPtr = std::unique_ptr<Object, ForgetAndDelete>;
    struct TempMap {
        std::unordered_map<Handle, TempPtr> objects;
    };

    // Never destroyed: objects with static storage may detach while the process exits.
    static Permanent& ThePermanent() {
        static Permanent* map = new Permanent;
        return *map;
    }
    static TempMap& Temporaries() {
        thread_local TempMap map;
        return map;
    }
};
