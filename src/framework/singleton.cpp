#include "framework/singleton.h"

#include "engine/runtime.h"

namespace framework::detail {

void SingletonComponent::Awake() {
    // SingletonScene sends this to an inactive instance it resolves; the engine sends it again when
    // that object is first activated.
    if (creationSent_) return;
    creationSent_ = true;
    if (Register()) OnAwake();
}

void SingletonComponent::DestroyAsDuplicate(const engine::Component& kept) {
    duplicate_ = true;
    if (&kept.gameObject() == &gameObject())
        scene().DestroyComponent(*this);
    else
        scene().Destroy(gameObject());
    SetEnabled(false);
}

engine::Scene* SingletonComponent::CurrentScene(const std::string& typeName) {
    if (!engine::Runtime::Exists()) {
        engine::Log::Error("No runtime exists: cannot resolve the singleton " + typeName);
        return nullptr;
    }
    return &engine::Runtime::Current().scene();
}

}  // namespace framework::detail
