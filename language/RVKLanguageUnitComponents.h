#pragma once

#include "language/RVKLanguageUnit.h"
#include "platform/core/BoundedString.h"
#include "platform/core/Components.h"

#include <functional>

// Applying a language file's texts to a component and, for a form, to the components
// it owns: TLanguageFile.LoadComponentLanguage. Each text is looked up under the
// component names joined by "." and set only when its key is present and Apply is
// True; a key found marks its entry Used either way. Afterwards the file's Prefix is
// the component's name and ".", so that the form's own texts can follow.
void LoadComponentLanguage(TLanguageFile& language, TComponent* component, bool apply);

// The walk of one component under the key prefix P, as LoadComponentLanguage makes it.
// It neither reads nor changes Prefix.
void LoadComponentLanguageInternal(TLanguageFile& language, TComponent* component, const BoundedString& p, bool apply);

// The multi-column list's row of the walk, apart because the list's unit and the forms
// unit cannot share a translation unit: "Column" + i sets the text of header section i.
// False when the component is no TMultiColumnListBox. Translate answers whether to set
// the text it found.
bool ListColumnTexts(TComponent* component,
    const std::function<bool(const BoundedString& keyName, BoundedString& text)>& translate);
