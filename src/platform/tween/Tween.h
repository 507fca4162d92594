#pragma once
// Tweens: placeholder interface used by the engine loop; the full system lives here.

namespace eng {

enum class TweenUpdate { Normal, Late, Fixed };

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    void Update(TweenUpdate kind, float scaledDt, float unscaledDt);
    void KillAll();
};

}  // namespace eng
