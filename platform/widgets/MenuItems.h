#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Components.h"
#include "platform/widgets/Controls.h"

#include <memory>
#include <vector>

struct TMenuItemPrivate;

// One command of a menu, or a separator line when its caption is exactly "-". It may
// hold items of its own (a submenu); those are children, not owned components.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    const BoundedString& Caption() const noexcept { return FCaption; }
    void SetCaption(const BoundedString& caption);
    const BoundedString& Hint() const noexcept { return FHint; }
    void SetHint(const BoundedString& hint);
    bool Enabled() const noexcept { return FEnabled; }
    void SetEnabled(bool enabled);
    bool Checked() const noexcept { return FChecked; }
    void SetChecked(bool checked);
    bool IsSeparator() const noexcept { return FCaption == "-"; }

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index outside 0..Count-1.
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const noexcept { return FParent; }
    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);

    // What choosing the item does; the base fires OnClick.
    virtual void Click();

    TNotifyEvent OnClick;

    TMenuItemPrivate& Private() const noexcept { return *FPrivate; }

private:
    std::unique_ptr<TMenuItemPrivate> FPrivate;
    BoundedString FCaption;
    BoundedString FHint;
    bool FEnabled = true;
    bool FChecked = false;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
};
