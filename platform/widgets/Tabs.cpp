/*
 * Tab controls built on toolkit tab bars. TTabSet mirrors its string list into a bar.
 * TTabbedNotebook keeps its pages in a TPageAccess list; every change to that list calls SyncTabs,
 * which refills the bar, clamps PageIndex, shows one page and lays the pages out. Bar signals are
 * blocked during changes made in code, so OnClick comes only from the user.
 */
#include "platform/widgets/Tabs.h"

#include "platform/core/SysUtils.h"
#include "platform/widgets/CaptionTextPrivate.h"
#include "platform/widgets/ControlsPrivate.h"

#include <QSignalBlocker>
#include <QTabBar>

namespace {

// Grows or shrinks the bar to the list's count and rewrites every tab text, with signals blocked
// so the refill raises no events. The index read before the refill is kept only while it is still
// in range: if tab 3 was current and the list drops to 2 rows, no tab is current.
void FillTabBar(QTabBar* bar, const TStrings& tabs)
{
    QSignalBlocker blocker(bar);
    int current = bar->currentIndex();
    while (bar->count() > tabs.Count())
        bar->removeTab(bar->count() - 1);
    while (bar->count() < tabs.Count())
        bar->addTab(QString());
    for (int i = 0; i < tabs.Count(); ++i)
        bar->setTabText(i, MnemonicToQt(tabs.Strings(i)));
    bar->setCurrentIndex(current < tabs.Count() ? current : -1);
}

} // namespace

struct TTabSetPrivate : TControlPrivate {
    QTabBar* Bar = nullptr;
};

struct TTabbedNotebookPrivate : TControlPrivate {
    QTabBar* Bar = nullptr;
};

TTabSet::TTabSet(TComponent* owner)
    : TControl(owner, [] {
        auto impl = std::make_unique<TTabSetPrivate>();
        impl->Bar = new QTabBar();
        impl->Widget = impl->Bar;
        return impl;
    }())
    , FTabs(std::make_unique<TStringList>())
{
    FTabSet = static_cast<TTabSetPrivate*>(&Private());
    // Any edit of Tabs, by the program or otherwise, refills the bar at once.
    FTabs->OnChange = [this](TStrings*) { SyncTabs(); };
    // The index is -1 for a press beside the tabs; only a press on a tab fires OnClick.
    ConnectToolkitSignal(FTabSet->Bar, &QTabBar::tabBarClicked, this, [](TTabSet& tabs, int index) {
        if (index >= 0)
            FireEvent(&tabs, tabs.OnClick, &tabs);
    });
}

TTabSet::~TTabSet() = default;

void TTabSet::SetupDefaults()
{
    TControl::SetupDefaults();
    SetBounds(Left(), Bottom(), 185, 21);
    SetTabStop(true);
}

void TTabSet::SyncTabs() { FillTabBar(FTabSet->Bar, *FTabs); }

int TTabSet::TabIndex() const { return FTabSet->Bar->currentIndex(); }

void TTabSet::SetTabIndex(int index)
{
    QSignalBlocker blocker(FTabSet->Bar);
    // Signals are blocked, so choosing a tab in code fires no OnClick.
    FTabSet->Bar->setCurrentIndex(index >= 0 && index < FTabs->Count() ? index : -1);
}

BoundedString TTabSet::TabCaption(int index) const
{
    return BoundedString(FromQString(FTabSet->Bar->tabText(index)));
}

TPageAccess::TPageAccess(TTabbedNotebook* notebook)
    : FNotebook(notebook)
{
}

TPageAccess::~TPageAccess() = default;

std::string TPageAccess::Strings(int index) const
{
    CheckIndex(index, Count());
    return FPages[static_cast<std::size_t>(index)].Name;
}

void TPageAccess::SetStrings(int index, std::string_view text)
{
    CheckIndex(index, Count());
    // The text is cut by BoundedString before it is stored; the bar is resynced so the tab shows
    // it.
    FPages[static_cast<std::size_t>(index)].Name = BoundedString(text).Str();
    Changed();
    FNotebook->SyncTabs();
}

TObject* TPageAccess::Objects(int index) const { return GetPage(index); }

// The page is the object of its string; it cannot be replaced.
void TPageAccess::SetObjects(int index, TObject*) { CheckIndex(index, Count()); }

void TPageAccess::InsertObject(int index, std::string_view text, TObject*)
{
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    // The notebook owns the new page and it starts hidden; SyncTabs then decides which page shows.
    TTabPage* page = Create<TTabPage>(FNotebook);
    page->SetParent(FNotebook);
    page->SetVisible(false);
    FPages.insert(FPages.begin() + index, TPage { BoundedString(text).Str(), page });
    Changed();
    FNotebook->SyncTabs();
}

void TPageAccess::Delete(int index)
{
    CheckIndex(index, Count());
    // The entry is erased before the page is deleted, and SyncTabs then clamps PageIndex: deleting
    // page 2 of 3 while it is shown moves to page 1.
    TTabPage* page = FPages[static_cast<std::size_t>(index)].Page;
    FPages.erase(FPages.begin() + index);
    delete page;
    Changed();
    FNotebook->SyncTabs();
}

void TPageAccess::Clear()
{
    if (FPages.empty())
        return;
    // Rows go from the end, so no row shifts. Each Delete still resyncs the bar.
    BeginUpdate();
    while (!FPages.empty())
        Delete(Count() - 1);
    EndUpdate();
}

TTabPage* TPageAccess::GetPage(int index) const
{
    CheckIndex(index, Count());
    return FPages[static_cast<std::size_t>(index)].Page;
}

TTabbedNotebook::TTabbedNotebook(TComponent* owner)
    : TControl(owner, [] {
        auto impl = std::make_unique<TTabbedNotebookPrivate>();
        impl->Widget = new QWidget();
        impl->Bar = new QTabBar(impl->Widget);
        return impl;
    }())
    , FPages(std::make_unique<TPageAccess>(this))
{
    FNotebook = static_cast<TTabbedNotebookPrivate*>(&Private());
    // A tab change by the user shows that page and then fires OnClick.
    ConnectToolkitSignal(FNotebook->Bar, &QTabBar::currentChanged, this, [](TTabbedNotebook& notebook, int index) {
        notebook.SetPageIndex(index);
        FireEvent(&notebook, notebook.OnClick, &notebook);
    });
}

TTabbedNotebook::~TTabbedNotebook()
{
    // The pages are owned components; they go with the rest, before the list of them.
    DestroyComponents();
}

void TTabbedNotebook::SetupDefaults()
{
    TControl::SetupDefaults();
    SetBounds(Left(), Bottom(), 300, 250);
}

void TTabbedNotebook::SyncTabs()
{
    FillTabBar(FNotebook->Bar, *FPages);
    // Keeps PageIndex in range: with no pages it becomes -1, 5 with 3 pages becomes 2, and -1 with
    // pages becomes 0.
    if (FPageIndex >= FPages->Count())
        FPageIndex = FPages->Count() - 1;
    if (FPageIndex < 0 && FPages->Count() > 0)
        FPageIndex = 0;
    SetPageIndex(FPageIndex);
    PlacePages();
}

void TTabbedNotebook::SetPageIndex(int index)
{
    // Values out of range are ignored, while -1 hides every page.
    if (index < -1 || index >= FPages->Count())
        return;
    FPageIndex = index;
    {
        QSignalBlocker blocker(FNotebook->Bar);
        // Blocked so that this handler's own currentChanged connection is not run again.
        FNotebook->Bar->setCurrentIndex(index);
    }
    for (int i = 0; i < FPages->Count(); ++i)
        FPages->GetPage(i)->SetVisible(i == index);
}

BoundedString TTabbedNotebook::TabCaption(int index) const
{
    return BoundedString(FromQString(FNotebook->Bar->tabText(index)));
}

void TTabbedNotebook::Resize()
{
    TControl::Resize();
    PlacePages();
}

void TTabbedNotebook::PlacePages()
{
    // The bar takes its preferred height, and each page gets the full width and the height less
    // the bar's.
    int barHeight = FNotebook->Bar->sizeHint().height();
    FNotebook->Bar->setGeometry(0, 0, Width(), barHeight);
    for (int i = 0; i < FPages->Count(); ++i)
        FPages->GetPage(i)->SetBounds(0, 0, Width(), Height() - barHeight);
}
