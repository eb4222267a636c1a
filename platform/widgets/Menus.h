#pragma once

#include "platform/core/Components.h"

// The context menu a control may name. Controls only keep a reference to it.
class TPopupMenu : public TComponent {
public:
    using TComponent::TComponent;
};
