#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Collections.h"
#include "platform/core/Components.h"
#include "platform/core/PropertyEditors.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/HeaderLogic.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

class TCustomHeaderControl;
class TCustomHeaderSections;

// One section of a header: a caption with a width, its limits, an alignment, a drawing
// style and the two switches for clicking and sizing.
class TCustomHeaderSection : public TCollectionItem {
public:
    static constexpr std::int32_t MaxSectionWidth = 10000;

    explicit TCustomHeaderSection(TCollection* collection);
    ~TCustomHeaderSection() override;

    void Assign(const TPersistent* source) override;

    BoundedString Text() const;
    void SetText(const BoundedString& text);
    std::int32_t Width() const noexcept { return FWidth; }
    void SetWidth(std::int32_t width);
    std::int32_t MinWidth() const noexcept { return FMinWidth; }
    void SetMinWidth(std::int32_t minWidth);
    std::int32_t MaxWidth() const noexcept { return FMaxWidth; }
    void SetMaxWidth(std::int32_t maxWidth);
    // 0 left, 1 right, anything else centred.
    std::int32_t Alignment() const noexcept { return FAlignment; }
    void SetAlignment(std::int32_t alignment);
    // 1 is drawn by the header's OnDrawSection; anything else as text.
    std::int32_t Style() const noexcept { return FStyle; }
    void SetStyle(std::int32_t style);
    bool AllowClick() const noexcept { return FAllowClick; }
    void SetAllowClick(bool allowClick) noexcept { FAllowClick = allowClick; }
    bool AllowSize() const noexcept { return FAllowSize; }
    void SetAllowSize(bool allowSize) noexcept { FAllowSize = allowSize; }

    // The x of the section's left edge in header coordinates, from the stored widths.
    std::int32_t Left() const;
    // The first x after the section: Left + Width, even for a stretched last section.
    std::int32_t Right() const { return Left() + FWidth; }

    // The header of the collection holding this section, or nullptr.
    TCustomHeaderControl* Header() const;

private:
    // Empty until the text is first set, so that the first write always reports.
    std::optional<BoundedString> FText;
    std::int32_t FWidth = 100;
    std::int32_t FMinWidth = 0;
    std::int32_t FMaxWidth = MaxSectionWidth;
    std::int32_t FAlignment = 0;
    std::int32_t FStyle = 0;
    bool FAllowClick = true;
    bool FAllowSize = true;
};

// The sections of one header; it owns them and tells its header about changes.
class TCustomHeaderSections : public TCollection {
public:
    explicit TCustomHeaderSections(TComponent* owner);

    void SetupDefaults() override;

    TCustomHeaderSection* Add();
    // Raises EListError for an index outside 0..Count-1.
    TCustomHeaderSection* Items(int index) const;

    // The header owning this collection; nullptr when the owner is no header.
    TCustomHeaderControl* Header() const noexcept { return FHeader; }

protected:
    void Update(TCollectionItem* item) override;

private:
    friend class TCustomHeaderControl;
    TCustomHeaderControl* FHeader = nullptr;
};

// The collection class a header creates on first use.
using TCustomHeaderSectionsClass = TCustomHeaderSections* (*)(TComponent* owner);

using TDrawSectionEvent = std::function<void(TObject* sender, TCustomHeaderSection* section, const TRect& rect, bool pressed)>;
using TSectionNotifyEvent = std::function<void(TObject* sender, TCustomHeaderSection* section)>;
// State 0: the drag begins; 1: the edge moved; 2: the drag ended.
using TSectionTrackEvent = std::function<void(TObject* sender, TCustomHeaderSection* section, std::int32_t width, std::int32_t state)>;

// A 3D frame inside Rect: W pixels wide, raised (light top-left) or sunken.
void DrawBevel(TCanvas& canvas, const TRect& rect, std::int32_t width, bool sunken);

// A strip of bevelled sections at the top of its parent, whose right edges can be
// dragged and which can be clicked like buttons.
class TCustomHeaderControl : public TControl {
public:
    static constexpr TCursor SizingCursor = crHSplit;

    explicit TCustomHeaderControl(TComponent* owner);
    ~TCustomHeaderControl() override;

    void SetupDefaults() override;

    // Creates the collection on first use.
    TCustomHeaderSections* Sections();
    // Replaces the sections by copies of Value's.
    void SetSections(const TCustomHeaderSections* value);
    bool HasSections() const noexcept { return FSections != nullptr; }

    std::int32_t Spacing() const noexcept { return FSpacing; }
    void SetSpacing(std::int32_t spacing);
    std::int32_t BevelWidth() const noexcept { return FBevelWidth; }
    void SetBevelWidth(std::int32_t bevelWidth);

    TCustomHeaderSectionsClass SectionsClass() const noexcept { return FSectionsClass; }
    void SetSectionsClass(TCustomHeaderSectionsClass sectionsClass) noexcept { FSectionsClass = sectionsClass; }

    // Mouse state, readable so a designer or a test can follow a drag or a click.
    std::int32_t TrackState() const noexcept { return FTrackState; }
    TCustomHeaderSection* TrackSection() const noexcept { return FTrackSection; }
    std::int32_t TrackX() const noexcept { return FTrackX; }
    TCustomHeaderSection* ClickSection() const noexcept { return FClickSection; }
    TCustomHeaderSection* PressedSection() const noexcept { return FPressedSection; }
    TCursor ForcedCursor() const noexcept { return FForcedCursor; }

    void ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length) override;
    bool WritePropertyResources(TResourceWriter& writer) override;

    // The section whose click area holds the point, or nullptr.
    virtual TCustomHeaderSection* GetSectionAt(int x, int y);
    // Repaints one section's rectangle before returning.
    virtual void InvalidateSection(TCustomHeaderSection* section);
    // The default drawing of one section of Style other than 1.
    virtual void DrawSection(TCustomHeaderSection* section, const TRect& rect, bool pressed);
    virtual void SectionClick(TCustomHeaderSection* section);
    virtual void SectionResize(TCustomHeaderSection* section);
    virtual void SectionTrack(TCustomHeaderSection* section, std::int32_t width, std::int32_t state);

    // The section whose sizing zone (Right - 1 .. Right + 1) holds X, or nullptr.
    TCustomHeaderSection* GetSizingSectionAt(int x);

    TDrawSectionEvent OnDrawSection;
    TSectionNotifyEvent OnSectionClick;
    TSectionNotifyEvent OnSectionResize;
    TSectionTrackEvent OnSectionTrack;

protected:
    void Paint(const TRect& updateRect) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseDblClick(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    friend class TCustomHeaderSection;
    void DrawTrackLine();
    // A section going away must not be left behind in the mouse state.
    void ForgetSection(const TCustomHeaderSection* section);

    TCustomHeaderSections* FSections = nullptr;
    std::int32_t FSpacing = 0;
    std::int32_t FTrackState = 2;
    TCustomHeaderSection* FPressedSection = nullptr;
    TCustomHeaderSection* FClickSection = nullptr;
    std::int32_t FTrackX = 0;
    TCustomHeaderSection* FTrackSection = nullptr;
    std::int32_t FBevelWidth = 1;
    TCursor FForcedCursor = crDefault;
    TCustomHeaderSectionsClass FSectionsClass = nullptr;
};

// Registers TCustomHeaderControl with the class registry; run once at start-up.
void CustomHeaderControlInitialization();

// ---------------------------------------------------------------------------------
// The design-time editor of a header's sections

class TCheckBox;
class TComboBox;
class TEdit;
class TListBox;

// Row text of section Index in an editor's list: "Index - Text"; Untitled stands in for
// an empty text.
BoundedString SectionRowText(int index, const BoundedString& text, const BoundedString& untitled);

// The texts of the style and alignment combo boxes and their values.
BoundedString SectionStyleText(std::int32_t style);
std::int32_t SectionStyleFromText(const BoundedString& text);
BoundedString SectionAlignmentText(std::int32_t alignment);
std::int32_t SectionAlignmentFromText(const BoundedString& text);

// The number in an edit's text, or Fallback when the text is no number.
std::int32_t SectionNumber(const BoundedString& text, std::int32_t fallback);

// Has the collection report a change of all its items, so that its control repaints.
void RepaintSections(TCollection& sections);

// Creates a control owned and parented by the dialog at (Left, Bottom, Width, Height).
template <class T>
T* CreateDialogControl(TForm* dialog, int left, int bottom, int width, int height)
{
    T* control = Create<T>(dialog);
    control->SetParent(dialog);
    control->SetBounds(left, bottom, width, height);
    return control;
}

template <class T>
T* CreateCaptionedControl(TForm* dialog, int left, int bottom, int width, int height, const BoundedString& caption)
{
    T* control = CreateDialogControl<T>(dialog, left, bottom, width, height);
    control->SetCaption(caption);
    return control;
}

// The dialogs' push buttons are 30 high, their bit buttons 90 by 30 at the bottom.
TButton* CreateDialogButton(TForm* dialog, int left, int bottom, int width, const BoundedString& caption,
    const BoundedString& hint, TNotifyEvent onClick);
TBitBtn* CreateDialogBitBtn(TForm* dialog, int left, TBitBtnKind kind, const BoundedString& caption, const BoundedString& hint);
// Combo boxes and edits are 20 high.
TComboBox* CreateDialogComboBox(TForm* dialog, int left, int bottom, int width, std::initializer_list<const char*> items);
TEdit* CreateNumberEdit(TForm* dialog, int left, int bottom, int width);

// Whether the item is one of the collection's, compared by address only, so that an
// item already destroyed is never touched to find out.
bool HoldsItem(const TCollection& collection, const TCollectionItem* item);

// Runs a sections dialog modally. OK stores the controls' last values into the current
// section and answers 0; any other end puts copies of the backup's sections back and
// answers 1.
template <class Dialog>
std::int32_t RunSectionsDialog(Dialog& dialog, TCollection& sections, const TCollection& backup)
{
    dialog.ShowModal();
    if (dialog.ModalResult() == mrOK) {
        dialog.StoreSection();
        return 0;
    }
    sections.Assign(&backup);
    return 1;
}

// The editor a form designer uses for a property holding a header's sections.
class TCustomHeaderSectionsPropertyEditor : public TClassPropertyEditor {
public:
    using TClassPropertyEditor::TClassPropertyEditor;

    // 0: the dialog ended with OK; 1: it ended otherwise and the sections are as before;
    // 3: the sections belong to no header and no dialog was shown.
    std::int32_t Edit(TObject*& value) override;
};

// The dialog of the header sections editor. It works on the live collection: text,
// widths, style and alignment apply as they are typed or picked, the check boxes when
// the section is stored.
class TCustomHeaderSectionsPropEditDialog : public TDialog {
public:
    using TDialog::TDialog;

    void SetupDefaults() override;

    // Copies every control into CurrentSection and rewrites its row.
    void StoreSection();

    void SectionsListBoxOnItemFocus(TObject* sender, int index);
    void NewButtonOnClick(TObject* sender);
    void DeleteButtonOnClick(TObject* sender);
    void UpdateButtonOnClick(TObject* sender);
    void TextEditOnChange(TObject* sender);
    void WidthEditOnChange(TObject* sender);
    void MinWidthEditOnChange(TObject* sender);
    void MaxWidthEditOnChange(TObject* sender);
    void StyleComboBoxOnItemSelect(TObject* sender, int index);
    void AlignmentComboBoxOnItemSelect(TObject* sender, int index);

    TCustomHeaderSections* Sections = nullptr;
    TListBox* SectionsListBox = nullptr;
    TEdit* TextEdit = nullptr;
    TEdit* WidthEdit = nullptr;
    TEdit* MinWidthEdit = nullptr;
    TEdit* MaxWidthEdit = nullptr;
    TComboBox* StyleComboBox = nullptr;
    TComboBox* AlignmentComboBox = nullptr;
    TCustomHeaderSection* CurrentSection = nullptr;
    std::int32_t CurrentIndex = 0;
    TCheckBox* AllowClickCheckBox = nullptr;
    TCheckBox* AllowSizeCheckBox = nullptr;

private:
    // The current section while it is still one of Sections; a section destroyed
    // behind the dialog's back is forgotten rather than used.
    TCustomHeaderSection* LiveSection();
    // Sets one width of the current section from the edit's number; a text that is no
    // number changes nothing.
    void ApplyNumber(const TEdit& edit, void (TCustomHeaderSection::*setter)(std::int32_t));
};
