#pragma once

#include "platform/core/BoundedString.h"
#include "platform/graphics/Pointers.h"
#include "platform/widgets/Controls.h"

#include <cstdint>
#include <functional>

class TButton;
struct TFormPrivate;


// The frame: none, a fixed border, a sizing border or a dialog border. Only bsNone
// differs in the frame it draws; no frame is sized with the mouse. Only bsSizeable lets
// the window manager size the window (resize or maximise it); any other keeps its size
// whatever the window system asks, and tells the window manager so.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };

// The controls of the frame's title bar.
using TBorderIcons = unsigned;
enum : TBorderIcons {
    biSystemMenu = 1u << 0,
    biMinimize = 1u << 1,
    biMaximize = 1u << 2,
};

// poScreenCenter centres the window on the screen, poOwnerFormCenter over the window
// that opens it (the form active when it is shown), each time it is shown; both keep it
// on the screen.
enum TPosition { poDesigned, poScreenCenter, poOwnerFormCenter };

using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

// The number of the pointer resource that every form shows as its frame icon (looked up
// with QueryIconResource when the form is first shown); 0 shows none.
extern std::uint32_t FrameIconId;

// A top-level window with a frame: a border and a title bar with the caption, the frame
// icon in the system-menu button and the minimise and maximise buttons the border icons
// ask for. The frame is the platform's own drawing, the same on every desktop.
//
// Width and Height are the outer size, frame included, and Left and Bottom place that
// outer rectangle on the screen. Children are placed in the client area, by Left and
// Bottom from its lower-left corner; ClientWidth and ClientHeight are its size.
class TForm : public TControl, public TModalHost {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    void SetupDefaults() override;
    // A form placed on a form (a dialog component) stays a window of its own.
    bool HasParent() const override { return false; }
    void SetBounds(int left, int bottom, int width, int height) override;
    // Shows or hides the whole window, frame included.
    void SetVisible(bool visible) override;

    const BoundedString& Caption() const noexcept { return FCaption; }
    void SetCaption(const BoundedString& caption);

    int ClientWidth() const noexcept;
    int ClientHeight() const noexcept;
    // (0, 0, ClientWidth - 1, ClientHeight - 1): aligned children stay out of the frame.
    TRect ClientRect() const noexcept override { return { 0, 0, ClientWidth() - 1, ClientHeight() - 1 }; }
    // Change the outer size so the client area gets that size; Left and Bottom stay.
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    // The frame's border on each side and the title bar's height, for the border style.
    int FrameBorderWidth() const noexcept;
    int TitleBarHeight() const noexcept;

    TFormBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
    // The outer size stays; the client area takes what the new frame leaves.
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const noexcept { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons icons);
    TPosition Position() const noexcept { return FPosition; }
    void SetPosition(TPosition position) noexcept { FPosition = position; }

    // Shows the form and runs a nested message loop until ModalResult is set, then
    // hides it and answers the result. A form that is already running modally answers
    // mrNone at once.
    TModalResult ShowModal();
    bool Modal() const noexcept { return FModal; }
    TModalResult ModalResult() const noexcept { return FModalResult; }
    // A value other than mrNone ends a modal run.
    void SetModalResult(TModalResult result) override;

    // Asks OnCloseQuery; when it agrees, a modal form ends with mrCancel and any other
    // form closes its window.
    void Close() override;
    // OnCloseQuery's answer; True without a handler.
    virtual bool CloseQuery();

    // The control that gets the focus when the form is shown. Without one, a form whose
    // focus is not placed yet starts at the first tab stop of its tab order.
    TControl* ActiveControl() const noexcept { return FActiveControl; }
    void SetActiveControl(TControl* control);
    // Records the control that entered the focus, which already has it.
    void ControlEntered(TControl* control) override;

    // The visible, enabled button that Esc or Enter presses, or nullptr.
    TButton* CancelButton() const;
    TButton* DefaultButton() const;
    // The keys of the form: Esc presses the cancel button; Enter the focused button, else
    // the default button. Answers whether a button was pressed.
    bool PressCancel();
    bool PressDefault();

    // The frame icon put up by the first show (0: none).
    HPOINTER FrameIcon() const noexcept { return FFrameIcon; }

    // Fires OnCreate. Whoever builds the form (the form reader, the application object)
    // calls it once the form's properties are in place.
    void DoCreate();

    void Notification(TComponent* component, TOperation operation) override;

    TNotifyEvent OnCreate;
    TCloseQueryEvent OnCloseQuery;

    TFormPrivate& FormPrivate() const noexcept { return *FForm; }

protected:
    // Puts up the frame icon; overrides call the inherited one first.
    void SetupShow() override;
    // Also hides the frame and ends a modal run of the form.
    bool TakeOut() override;

private:
    friend struct TFormPrivate;
    void ApplyFrameGeometry();
    void ShowFrame();

    TFormPrivate* FForm = nullptr;
    BoundedString FCaption;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition FPosition = poDesigned;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    TControl* FActiveControl = nullptr;
    HPOINTER FFrameIcon = 0;
};

// A modal dialog: a dialog border with the system menu as its only frame control,
// centred on the screen, hidden until shown.
class TDialog : public TForm {
public:
    explicit TDialog(TComponent* owner);
    void SetupDefaults() override;
};

// The form a control stands on (the nearest TForm among it and its parents), or nullptr.
TForm* GetParentForm(const TControl* control);
