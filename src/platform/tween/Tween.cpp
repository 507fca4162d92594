#include "platform/tween/Tween.h"

namespace eng {
TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;
void TweenManager::Update(TweenUpdate, float, float) {}
void TweenManager::KillAll() {}
}  // namespace eng
