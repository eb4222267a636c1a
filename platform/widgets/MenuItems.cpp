/*
 * Keeps each menu item's state both in its own fields and in a toolkit QAction that the item owns,
 * so the toolkit menu always shows what the accessors return. Each setter stores its value first
 * and then pushes it to the action. Choosing the action calls Click, which fires OnClick. A
 * submenu QMenu is made on the first Add and then holds the children's actions. Parent and child
 * links are kept on both sides: Add and Remove update FItems, the child's FParent and the
 * submenu's actions together, and the destructor unlinks the item in both directions.
 */
#include "platform/widgets/MenuItems.h"

#include "platform/core/SysUtils.h"
#include "platform/widgets/CaptionTextPrivate.h"
#include "platform/widgets/ControlsPrivate.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

struct TMenuItemPrivate {
    std::unique_ptr<QAction> Action;
    std::unique_ptr<QMenu> Submenu;
};

TMenuItem::TMenuItem(TComponent* owner)
    : TComponent(owner)
    , FPrivate(std::make_unique<TMenuItemPrivate>())
{
    FPrivate->Action = std::make_unique<QAction>();
    // The signal's checked flag is dropped; Click is virtual, so a descendant's override runs in
    // place of firing OnClick.
    ConnectToolkitSignal(FPrivate->Action.get(), &QAction::triggered, this, [](TMenuItem& item, bool) { item.Click(); });
}

TMenuItem::~TMenuItem()
{
    // Each Remove erases the last entry, so the loop ends. Children are only unlinked, not
    // deleted, so none keeps an FParent that points at this destroyed item.
    while (!FItems.empty())
        Remove(FItems.back());
    if (FParent)
        FParent->Remove(this);
}

void TMenuItem::SetCaption(const BoundedString& caption)
{
    FCaption = caption;
    // Re-evaluated on every caption change: setting "-" turns the action into a separator, and any
    // other caption turns it back.
    FPrivate->Action->setSeparator(IsSeparator());
    FPrivate->Action->setText(MnemonicToQt(caption.View()));
}

void TMenuItem::SetHint(const BoundedString& hint)
{
    FHint = hint;
    FPrivate->Action->setStatusTip(ToQString(hint.View()));
    FPrivate->Action->setToolTip(ToQString(hint.View()));
}

void TMenuItem::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    FPrivate->Action->setEnabled(enabled);
}

void TMenuItem::SetChecked(bool checked)
{
    FChecked = checked;
    // Checkability only ever turns on. On a fresh item, SetChecked(false) leaves the action
    // non-checkable; after SetChecked(true), SetChecked(false) leaves it checkable and unchecked.
    FPrivate->Action->setCheckable(checked || FPrivate->Action->isCheckable());
    FPrivate->Action->setChecked(checked);
}

TMenuItem* TMenuItem::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[static_cast<std::size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item)
{
    // Null, the item itself and an existing child are ignored, so FItems never holds duplicates.
    if (!item || item == this || item->FParent == this)
        return;
    if (item->FParent)
        item->FParent->Remove(item);
    // Once made, the submenu stays even when every child is removed.
    if (!FPrivate->Submenu) {
        FPrivate->Submenu = std::make_unique<QMenu>();
        FPrivate->Action->setMenu(FPrivate->Submenu.get());
    }
    FItems.push_back(item);
    item->FParent = this;
    FPrivate->Submenu->addAction(item->FPrivate->Action.get());
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    // An item that is not a child is ignored.
    if (it == FItems.end())
        return;
    FItems.erase(it);
    item->FParent = nullptr;
    if (FPrivate->Submenu)
        FPrivate->Submenu->removeAction(item->FPrivate->Action.get());
}

void TMenuItem::Click() { FireEvent(this, OnClick, this); }
