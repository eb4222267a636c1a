#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/SysUtils.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The text form of a stored window definition:
//
//   object MainForm: TMainForm
//     Caption = 'Brelvanar'
//     BorderIcons = [biSystemMenu, biMinimize]
//     OnCreate = MainFormOnCreate
//     Resource rnIcon = {
//       0102...}
//     object PathEdit: TEdit
//       MaxLength = 255
//     end
//   end
//
// Values are integers (decimal, or "$" and hexadecimal digits), True and False,
// strings ('quoted' with '' for a quote, joined with #nn for any byte), identifiers
// (enumeration values, colour names, component references, handler names), sets of
// identifiers in brackets and string lists in parentheses. A named block holds its
// bytes as pairs of hexadecimal digits; blanks and line ends between the pairs are
// ignored.

// One value as it stands in the text.
struct TDefinitionValue {
    enum TKind { vkInteger, vkBoolean, vkString, vkIdent, vkSet, vkList };

    TKind Kind = vkInteger;
    std::int64_t Integer = 0;
    bool Boolean = false;
    // The string's bytes or the identifier.
    std::string Text;
    // The identifiers of a set or the strings of a list.
    std::vector<std::string> Items;

    static TDefinitionValue MakeInteger(std::int64_t value);
    static TDefinitionValue MakeBoolean(bool value);
    static TDefinitionValue MakeString(std::string_view value);
    static TDefinitionValue MakeIdent(std::string_view value);
    static TDefinitionValue MakeSet(std::vector<std::string> items);
    static TDefinitionValue MakeList(std::vector<std::string> items);

    friend bool operator==(const TDefinitionValue&, const TDefinitionValue&) = default;
};

struct TDefinitionProperty {
    std::string Name;
    TDefinitionValue Value;
    int Line = 0;
};

struct TDefinitionBlock {
    std::string Name;
    std::string Data;
    int Line = 0;
};

// One "object Name: TClass ... end" with what it holds, in the order written.
struct TDefinitionObject {
    std::string Name;
    std::string ClassName;
    int Line = 0;
    std::vector<TDefinitionProperty> Properties;
    std::vector<TDefinitionBlock> Blocks;
    std::vector<std::unique_ptr<TDefinitionObject>> Children;
};

// A fault in a definition. The message names the file, the line and the item.
class EFormDefinitionError : public Exception {
public:
    EFormDefinitionError(std::string_view fileName, int line, std::string_view what, std::string_view item);
};

// Parses a whole definition: exactly one object block and nothing but blanks after it.
// Raises EFormDefinitionError for text that does not follow the format; FileName only
// names the text in messages.
std::unique_ptr<TDefinitionObject> ParseFormDefinition(std::string_view text, std::string_view fileName);

// The text of a definition in the form ParseFormDefinition reads; writing a parsed
// text again gives the same tree.
std::string FormatFormDefinition(const TDefinitionObject& root);

// The text of one value as the writer puts it after "Name = ".
std::string FormatDefinitionValue(const TDefinitionValue& value, int indent);
