#pragma once

// For the platform's own code only: what the application object keeps beside itself.
// Nothing above platform/ includes this.

#include "platform/core/Components.h"
#include "platform/widgets/Forms.h"

#include <functional>
#include <vector>

// A form that TApplication.Run creates while its variable is still empty.
struct TAutoCreateForm {
    TComponentClass FormClass;
    std::function<TForm*()> Get;
    std::function<void(TForm*)> Set;
};

// The registrations of AddAutoCreateForm, in the order they were made.
std::vector<TAutoCreateForm>& AutoCreateForms();
