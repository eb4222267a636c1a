#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Classes.h"
#include "platform/widgets/Controls.h"

#include <memory>
#include <vector>

struct TTabSetPrivate;

// A row of tabs, one per line of Tabs; TabIndex is the chosen one (-1 none). OnClick
// fires when the user chooses another.
class TTabSet : public TControl {
public:
    explicit TTabSet(TComponent* owner);
    ~TTabSet() override;

    void SetupDefaults() override;

    TStrings& Tabs() noexcept { return *FTabs; }
    int TabIndex() const;
    void SetTabIndex(int index);
    // The text tab Index shows now.
    BoundedString TabCaption(int index) const;

private:
    void SyncTabs();

    TTabSetPrivate* FTabSet = nullptr;
    std::unique_ptr<TStringList> FTabs;
};

// One page of a tabbed notebook: a plain container for controls, with its own hint.
class TTabPage : public TControl {
public:
    using TControl::TControl;
};

class TTabbedNotebook;

// The pages of a tabbed notebook as a string list: each string is a page's tab text
// and GetPage answers the page itself. Adding a string adds a page, deleting one
// deletes its page and the controls on it.
class TPageAccess : public TStrings {
public:
    explicit TPageAccess(TTabbedNotebook* notebook);
    ~TPageAccess() override;

    int Count() const override { return static_cast<int>(FPages.size()); }
    std::string Strings(int index) const override;
    void SetStrings(int index, std::string_view text) override;
    TObject* Objects(int index) const override;
    void SetObjects(int index, TObject* object) override;
    void InsertObject(int index, std::string_view text, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;

    // Raises EListError for an index outside 0..Count-1.
    TTabPage* GetPage(int index) const;

private:
    struct TPage {
        std::string Name;
        TTabPage* Page = nullptr;
    };
    TTabbedNotebook* FNotebook;
    std::vector<TPage> FPages;
};

struct TTabbedNotebookPrivate;

// Tabs over a stack of pages; only the page of the chosen tab is shown.
class TTabbedNotebook : public TControl {
public:
    explicit TTabbedNotebook(TComponent* owner);
    ~TTabbedNotebook() override;

    void SetupDefaults() override;

    TPageAccess& Pages() noexcept { return *FPages; }
    int PageIndex() const noexcept { return FPageIndex; }
    void SetPageIndex(int index);
    // The text tab Index shows now.
    BoundedString TabCaption(int index) const;

protected:
    void Resize() override;

private:
    friend class TPageAccess;
    void SyncTabs();
    void PlacePages();

    TTabbedNotebookPrivate* FNotebook = nullptr;
    std::unique_ptr<TPageAccess> FPages;
    int FPageIndex = -1;
};
