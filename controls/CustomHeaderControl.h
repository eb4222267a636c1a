#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Collections.h"
#include "platform/core/Components.h"
#include "platform/core/PropertyEditors.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrls.h"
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
// style and the two switches for clicking and sizing. The fields, setters and change
// reports are the platform header section's.
class TCustomHeaderSection : public THeaderSection {
public:
    static constexpr std::int32_t MaxSectionWidth = THeaderSection::MaxSectionWidth;

    explicit TCustomHeaderSection(TCollection* collection);

    // Copies only another TCustomHeaderSection (or a descendant).
    void Assign(const TPersistent* source) override;

    // The header of the collection holding this section, or nullptr.
    TCustomHeaderControl* Header() const;
};

// The sections of one header; it owns them and tells its header about changes.
class TCustomHeaderSections : public THeaderSections {
public:
    explicit TCustomHeaderSections(TComponent* owner);

    void SetupDefaults() override;

    TCustomHeaderSection* Add();
    // Raises EListError for an index outside 0..Count-1.
    TCustomHeaderSection* Items(int index) const;

    // The header owning this collection; nullptr when the owner is no header.
    TCustomHeaderControl* Header() const;
};

// DrawBevel, the 3D frame of a section, comes with ComCtrls.h: the platform's own header
// paints with the same one.

// The collection class a header creates on first use.
using TCustomHeaderSectionsClass = TCustomHeaderSections* (*)(TComponent* owner);

using TDrawSectionEvent = std::function<void(TObject* sender, TCustomHeaderSection* section, const TRect& rect, bool pressed)>;
using TSectionNotifyEvent = std::function<void(TObject* sender, TCustomHeaderSection* section)>;
// State 0: the drag begins; 1: the edge moved; 2: the drag ended.
using TSectionTrackEvent = std::function<void(TObject* sender, TCustomHeaderSection* section, std::int32_t width, std::int32_t state)>;

// A strip of bevelled sections at the top of its parent, whose right edges can be
// dragged and which can be clicked like buttons. The mouse handling, the sizing zones,
// the click areas and the "rnHeaders" block are the platform header control's; this
// header's sections cover exactly their Width, with no spacing by default, and it
// paints and repaints them its own way.
class TCustomHeaderControl : public THeaderControl {
public:
    static constexpr TCursor SizingCursor = THeaderControl::SizingCursor;

    explicit TCustomHeaderControl(TComponent* owner);

    void SetupDefaults() override;

    // Creates the collection on first use.
    TCustomHeaderSections* Sections() { return static_cast<TCustomHeaderSections*>(THeaderControl::Sections()); }
    // Replaces the sections by copies of Value's.
    void SetSections(const TCustomHeaderSections* value) { THeaderControl::SetSections(value); }

    TCustomHeaderSectionsClass SectionsClass() const noexcept { return FSectionsClass; }
    void SetSectionsClass(TCustomHeaderSectionsClass sectionsClass) noexcept { FSectionsClass = sectionsClass; }

    // Mouse state, readable so a designer or a test can follow a drag or a click.
    TCustomHeaderSection* TrackSection() const noexcept { return Typed(THeaderControl::TrackSection()); }
    TCustomHeaderSection* ClickSection() const noexcept { return Typed(THeaderControl::ClickSection()); }
    TCustomHeaderSection* PressedSection() const noexcept { return Typed(THeaderControl::PressedSection()); }

    void ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length) override;

    // The section whose click area holds the point, or nullptr.
    TCustomHeaderSection* GetSectionAt(int x, int y) override { return Typed(THeaderControl::GetSectionAt(x, y)); }
    // Repaints one section's rectangle before returning.
    void InvalidateSection(THeaderSection* section) override;
    // The default drawing of one section of Style other than 1.
    void DrawSection(THeaderSection* section, const TRect& rect, bool pressed) override;
    virtual void SectionClick(TCustomHeaderSection* section);
    virtual void SectionResize(TCustomHeaderSection* section);
    virtual void SectionTrack(TCustomHeaderSection* section, std::int32_t width, std::int32_t state);

    // The section whose sizing zone (Right - 1 .. Right + 1) holds X, or nullptr.
    TCustomHeaderSection* GetSizingSectionAt(int x) { return Typed(THeaderControl::GetSizingSectionAt(x)); }

    TDrawSectionEvent OnDrawSection;
    TSectionNotifyEvent OnSectionClick;
    TSectionNotifyEvent OnSectionResize;
    TSectionTrackEvent OnSectionTrack;

protected:
    THeaderSections* CreateSections() override;
    void Paint(const TRect& updateRect) override;
    // The mouse handling fires this header's own events straight from their fields.
    void NotifySectionTrack(THeaderSection* section, std::int32_t width, std::int32_t state) override;
    void NotifySectionResize(THeaderSection* section) override;
    void NotifySectionClick(THeaderSection* section) override;

private:
    static TCustomHeaderSection* Typed(THeaderSection* section) noexcept
    {
        return static_cast<TCustomHeaderSection*>(section);
    }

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
