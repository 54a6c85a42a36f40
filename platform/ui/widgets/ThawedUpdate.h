// A window whose Update does nothing while it is frozen. A frozen window draws nothing, but the toolkit's
// Update waits for the display server before it finds so: the main frame, laid out under a freeze, waited
// once for every toolbar and page the layout resized.
#pragma once

#include <utility>

namespace ui {

template <class Base>
class ThawedUpdate : public Base {
public:
    template <class... Args>
    explicit ThawedUpdate(Args&&... args) : Base(std::forward<Args>(args)...) {}

    void Update() override {
        if (!this->IsFrozen()) Base::Update();
    }
};

}  // namespace ui
