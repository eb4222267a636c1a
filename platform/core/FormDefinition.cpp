/*
 * Reads the text form of a window definition into a tree of TDefinitionObject and writes such a
 * tree back as text. A TParser makes one pass: ParseObject reads an object header, then
 * properties, blocks and nested objects until "end", calling ParseValue and ParseBlock while one
 * position and one line counter advance through the text. Any fault throws EFormDefinitionError at
 * once, so no partial tree comes back. FormatObject writes properties, then blocks, then children,
 * which is the grouping the parser stores them in.
 */
#include "platform/core/FormDefinition.h"

#include <cctype>
#include <limits>

namespace {

// Nesting deeper than any window has keeps a hostile text from exhausting the stack.
constexpr int MaxNesting = 64;

// The casts keep bytes above 127 from reaching the character classes as negative values.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Compares ASCII letters without regard to case and needs equal lengths, so "END" matches "end"
// but "ends" does not.
bool SameKeyword(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Answers -1 for any other character, including the '\0' that Peek gives past the end of the text,
// which ends every digit loop there.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// What a value, a block or a display of an item needs: a printable excerpt.
std::string Excerpt(std::string_view text)
{
    // At most 40 bytes, with control bytes such as a carriage return turned into '?', so a message
    // about an item stays on one line.
    std::string result;
    for (char c : text.substr(0, 40))
        result += static_cast<unsigned char>(c) < 32 ? '?' : c;
    return result;
}

// One pass over a view of the caller's text: FPos is the next unread byte and FLine its line,
// counted from 1. Each parse method starts at FPos and leaves it just past what it consumed.
class TParser {
public:
    TParser(std::string_view text, std::string_view fileName)
        : FText(text)
        , FFileName(fileName)
    {
    }

    std::unique_ptr<TDefinitionObject> ParseRoot()
    {
        // Blank lines before the object are allowed; after the one object only blanks may follow,
        // so a second top-level object is reported as trailing text.
        SkipBlanks();
        auto root = ParseObject(0);
        SkipBlanks();
        if (FPos < FText.size())
            Fail("text after the end of the definition", Excerpt(FText.substr(FPos)));
        return root;
    }

private:
    // Reports FLine at the time of the call, the line being read, so an object or block left open
    // is reported at the last line of the text.
    [[noreturn]] void Fail(std::string_view what, std::string_view item) const
    {
        throw EFormDefinitionError(FFileName, FLine, what, item);
    }

    void SkipBlanks()
    {
        // The only place FLine advances, so every line end must be crossed through this method for
        // messages to name the right line.
        while (FPos < FText.size() && IsBlank(FText[FPos])) {
            if (FText[FPos] == '\n')
                ++FLine;
            ++FPos;
        }
    }
    // Blanks within a line only: a property ends with its line.
    void SkipSpaces()
    {
        while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t' || FText[FPos] == '\r'))
            ++FPos;
    }
    bool AtLineEnd() const { return FPos >= FText.size() || FText[FPos] == '\n'; }
    char Peek() const { return FPos < FText.size() ? FText[FPos] : '\0'; }

    std::string_view Ident()
    {
        std::size_t start = FPos;
        if (FPos < FText.size() && IsIdentStart(FText[FPos]))
            while (FPos < FText.size() && IsIdentChar(FText[FPos]))
                ++FPos;
        return FText.substr(start, FPos - start);
    }
    std::string_view RestOfLine() const
    {
        if (FPos >= FText.size())
            return {};
        std::size_t end = FText.find('\n', FPos);
        return FText.substr(FPos, end == std::string_view::npos ? std::string_view::npos : end - FPos);
    }
    void Expect(char c, std::string_view what)
    {
        SkipSpaces();
        if (Peek() != c)
            Fail(what, Excerpt(RestOfLine()));
        ++FPos;
    }
    void EndOfLine()
    {
        // The '\n' itself is left for the next SkipBlanks, which counts it.
        SkipSpaces();
        if (!AtLineEnd())
            Fail("unexpected text at the end of the line", Excerpt(RestOfLine()));
    }

    std::unique_ptr<TDefinitionObject> ParseObject(int depth)
    {
        // The root is read at depth 0, so 65 levels of objects are accepted and the 66th fails.
        if (depth > MaxNesting)
            Fail("objects nested too deeply", "object");
        auto object = std::make_unique<TDefinitionObject>();
        object->Line = FLine;
        std::string_view keyword = Ident();
        if (!SameKeyword(keyword, "object"))
            Fail("expected \"object\"", Excerpt(keyword.empty() ? RestOfLine() : keyword));
        SkipSpaces();
        object->Name = Ident();
        if (object->Name.empty())
            Fail("expected a component name", Excerpt(RestOfLine()));
        Expect(':', "expected \":\" after the component name");
        SkipSpaces();
        object->ClassName = Ident();
        if (object->ClassName.empty())
            Fail("expected a class name", Excerpt(RestOfLine()));
        EndOfLine();
        for (;;) {
            SkipBlanks();
            if (FPos >= FText.size())
                Fail("missing \"end\" of object", object->Name);
            int line = FLine;
            std::size_t start = FPos;
            std::string_view word = Ident();
            if (word.empty())
                Fail("expected a property, a block, an object or \"end\"", Excerpt(RestOfLine()));
            // Words are tested in this order, so "end" and "object", in any case, can never be
            // property names.
            if (SameKeyword(word, "end")) {
                EndOfLine();
                return object;
            }
            if (SameKeyword(word, "object")) {
                // Rewinding to the keyword lets the nested call read its own "object" header and
                // record its own line.
                FPos = start;
                object->Children.push_back(ParseObject(depth + 1));
                continue;
            }
            // Resource starts a block only when an identifier follows on the same line; "Resource
            // = 1" falls through and is read as an ordinary property of that name.
            if (SameKeyword(word, "Resource")) {
                SkipSpaces();
                if (IsIdentStart(Peek())) {
                    object->Blocks.push_back(ParseBlock(line));
                    continue;
                }
            }
            // Properties, blocks and children go to separate lists, so their interleaving in the
            // text is not kept, only the order within each kind.
            TDefinitionProperty property;
            property.Name = word;
            property.Line = line;
            Expect('=', "expected \"=\" after the property name");
            SkipSpaces();
            property.Value = ParseValue();
            EndOfLine();
            object->Properties.push_back(std::move(property));
        }
    }

    TDefinitionBlock ParseBlock(int line)
    {
        TDefinitionBlock block;
        block.Line = line;
        block.Name = Ident();
        Expect('=', "expected \"=\" after the block name");
        Expect('{', "expected \"{\" to open the block");
        int high = -1;
        for (;;) {
            // Inside the braces blanks and line ends may stand anywhere, even between the two
            // digits of one byte; only '}' ends the block.
            SkipBlanks();
            if (FPos >= FText.size())
                Fail("missing \"}\" of block", block.Name);
            char c = FText[FPos++];
            if (c == '}')
                break;
            int digit = HexDigit(c);
            if (digit < 0)
                Fail("malformed block: not a hexadecimal digit", block.Name);
            // Digits pair up high nibble first: "4A" gives 4 * 16 + 10 = 74; a digit left over at
            // the '}' means an odd count.
            if (high < 0) {
                high = digit;
            } else {
                block.Data += static_cast<char>(high * 16 + digit);
                high = -1;
            }
        }
        if (high >= 0)
            Fail("malformed block: odd number of hexadecimal digits", block.Name);
        EndOfLine();
        return block;
    }

    TDefinitionValue ParseValue()
    {
        // The first character alone picks the kind: a quote or '#' starts a string, '-', '$' or a
        // digit an integer, '[' a set, '(' a list, anything else an identifier.
        char c = Peek();
        if (c == '\'' || c == '#')
            return TDefinitionValue::MakeString(ParseString());
        if (c == '-' || c == '$' || std::isdigit(static_cast<unsigned char>(c)))
            return TDefinitionValue::MakeInteger(ParseInteger());
        if (c == '[')
            return ParseSet();
        if (c == '(')
            return ParseList();
        std::string_view word = Ident();
        if (word.empty())
            Fail("malformed value", Excerpt(RestOfLine()));
        // Dotted names reach into another form's components.
        std::string name(word);
        // A '.' joins the next identifier only when one follows it directly, so "Form2.Edit1"
        // stays one name while "Edit1." stops before the dot and then fails at EndOfLine.
        while (Peek() == '.' && FPos + 1 < FText.size() && IsIdentStart(FText[FPos + 1])) {
            ++FPos;
            name += '.';
            name += Ident();
        }
        if (SameKeyword(name, "True"))
            return TDefinitionValue::MakeBoolean(true);
        if (SameKeyword(name, "False"))
            return TDefinitionValue::MakeBoolean(false);
        return TDefinitionValue::MakeIdent(name);
    }

    std::int64_t ParseInteger()
    {
        // An optional '-' comes before an optional '$', so "-$FF" gives -255 and "$1A" gives 1 *
        // 16 + 10 = 26, while "$-1" has no digits and fails.
        std::size_t start = FPos;
        bool negative = false;
        if (Peek() == '-') {
            negative = true;
            ++FPos;
        }
        int base = 10;
        if (Peek() == '$') {
            base = 16;
            ++FPos;
        }
        std::uint64_t value = 0;
        int digits = 0;
        for (;;) {
            int digit = base == 16 ? HexDigit(Peek()) : (std::isdigit(static_cast<unsigned char>(Peek())) ? Peek() - '0' : -1);
            if (digit < 0)
                break;
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
            // Checking after each digit keeps the uint64 from overflowing and limits the magnitude
            // to 4294967295; the rest of the word is skipped first so the message shows the whole
            // number.
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::uint32_t>::max())) {
                while (FPos < FText.size() && IsIdentChar(FText[FPos]))
                    ++FPos;
                Fail("integer out of range", Excerpt(FText.substr(start, FPos - start)));
            }
            ++digits;
            ++FPos;
        }
        // A letter, digit or underscore right after the digits fails, as in "12px", or "12AB" in
        // decimal; the excerpt includes that character.
        if (digits == 0 || IsIdentChar(Peek()))
            Fail("malformed integer", Excerpt(FText.substr(start, FPos + 1 - start)));
        return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    }

    std::string ParseString()
    {
        // A string is a run of quoted pieces and #codes with nothing between them: 'ab'#13#10'c'
        // gives ab, carriage return, line feed, c.
        std::string result;
        std::size_t start = FPos;
        bool any = false;
        for (;;) {
            char c = Peek();
            if (c == '\'') {
                ++FPos;
                for (;;) {
                    if (AtLineEnd())
                        Fail("unterminated string", Excerpt(FText.substr(start, FPos - start)));
                    char d = FText[FPos++];
                    if (d == '\'') {
                        // A quote followed by another is one literal quote and the scan goes on,
                        // so 'it''s' gives it's; a lone quote closes the piece.
                        if (Peek() != '\'')
                            break;
                        ++FPos;
                    }
                    result += d;
                }
            } else if (c == '#') {
                ++FPos;
                int value = 0;
                int digits = 0;
                // At most four decimal digits are read, which keeps value small; "#0065" gives 65,
                // while a fifth digit or a value above 255 fails.
                while (std::isdigit(static_cast<unsigned char>(Peek())) && digits < 4) {
                    value = value * 10 + (Peek() - '0');
                    ++digits;
                    ++FPos;
                }
                if (digits == 0 || value > 255 || std::isdigit(static_cast<unsigned char>(Peek())))
                    Fail("malformed character code", Excerpt(FText.substr(start, FPos + 1 - start)));
                result += static_cast<char>(value);
            } else {
                break;
            }
            any = true;
        }
        if (!any)
            Fail("malformed string", Excerpt(RestOfLine()));
        return result;
    }

    TDefinitionValue ParseSet()
    {
        // Sets stay on one line and hold bare identifiers only, no dotted names; "[]" is an empty
        // set, and a trailing comma as in "[a,]" fails.
        ++FPos;
        std::vector<std::string> items;
        SkipSpaces();
        if (Peek() == ']') {
            ++FPos;
            return TDefinitionValue::MakeSet(std::move(items));
        }
        for (;;) {
            SkipSpaces();
            std::string_view item = Ident();
            if (item.empty())
                Fail("malformed set", Excerpt(RestOfLine()));
            items.emplace_back(item);
            SkipSpaces();
            char c = Peek();
            if (c != ']' && c != ',')
                Fail("malformed set", Excerpt(RestOfLine()));
            ++FPos;
            if (c == ']')
                return TDefinitionValue::MakeSet(std::move(items));
        }
    }

    TDefinitionValue ParseList()
    {
        // List items may span lines and are separated only by blanks, no commas; each item is a
        // whole string as ParseString reads it, so 'a' 'b' are two items but 'a'#9'b' is one.
        ++FPos;
        std::vector<std::string> items;
        for (;;) {
            SkipBlanks();
            if (FPos >= FText.size())
                Fail("missing \")\" of list", "(");
            if (Peek() == ')') {
                ++FPos;
                return TDefinitionValue::MakeList(std::move(items));
            }
            if (Peek() != '\'' && Peek() != '#')
                Fail("malformed list item", Excerpt(RestOfLine()));
            items.push_back(ParseString());
        }
    }

    std::string_view FText;
    std::string_view FFileName;
    std::size_t FPos = 0;
    int FLine = 1;
};

void Indent(std::string& out, int indent) { out.append(static_cast<std::size_t>(indent) * 2, ' '); }

std::string FormatString(std::string_view text)
{
    if (text.empty())
        return "''";
    std::string out;
    bool quoted = false;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL go out as #codes between quoted runs, since a raw line end inside
        // quotes would leave the string unterminated for ParseString; a, tab, b becomes 'a'#9'b'.
        if (byte < 32 || byte == 127) {
            if (quoted) {
                out += '\'';
                quoted = false;
            }
            out += '#';
            out += std::to_string(byte);
            continue;
        }
        if (!quoted) {
            out += '\'';
            quoted = true;
        }
        out += c;
        if (c == '\'')
            out += '\'';
    }
    if (quoted)
        out += '\'';
    return out;
}

void FormatObject(std::string& out, const TDefinitionObject& object, int indent)
{
    // Properties, then blocks, then children, each one level of two spaces deeper: the same
    // grouping ParseObject stores, so the text reads back to an equal tree.
    Indent(out, indent);
    out += "object " + object.Name + ": " + object.ClassName + "\n";
    for (const TDefinitionProperty& property : object.Properties) {
        Indent(out, indent + 1);
        out += property.Name + " = " + FormatDefinitionValue(property.Value, indent + 1) + "\n";
    }
    static const char* const Digits = "0123456789ABCDEF";
    for (const TDefinitionBlock& block : object.Blocks) {
        Indent(out, indent + 1);
        out += "Resource " + block.Name + " = {";
        for (std::size_t i = 0; i < block.Data.size(); ++i) {
            // A new indented line every 32 bytes, that is 64 uppercase hex digits per line; an
            // empty block is written as "{}".
            if (i % 32 == 0) {
                out += '\n';
                Indent(out, indent + 2);
            }
            auto byte = static_cast<unsigned char>(block.Data[i]);
            out += Digits[byte >> 4];
            out += Digits[byte & 15];
        }
        out += "}\n";
    }
    for (const auto& child : object.Children)
        FormatObject(out, *child, indent + 1);
    Indent(out, indent);
    out += "end\n";
}

} // namespace

TDefinitionValue TDefinitionValue::MakeInteger(std::int64_t value)
{
    // Each factory sets the kind and its one field and leaves the others at their defaults, so the
    // defaulted equality compares two values of one kind correctly.
    TDefinitionValue v;
    v.Kind = vkInteger;
    v.Integer = value;
    return v;
}

TDefinitionValue TDefinitionValue::MakeBoolean(bool value)
{
    TDefinitionValue v;
    v.Kind = vkBoolean;
    v.Boolean = value;
    return v;
}

TDefinitionValue TDefinitionValue::MakeString(std::string_view value)
{
    TDefinitionValue v;
    v.Kind = vkString;
    v.Text = value;
    return v;
}

TDefinitionValue TDefinitionValue::MakeIdent(std::string_view value)
{
    TDefinitionValue v;
    v.Kind = vkIdent;
    v.Text = value;
    return v;
}

TDefinitionValue TDefinitionValue::MakeSet(std::vector<std::string> items)
{
    TDefinitionValue v;
    v.Kind = vkSet;
    v.Items = std::move(items);
    return v;
}

TDefinitionValue TDefinitionValue::MakeList(std::vector<std::string> items)
{
    TDefinitionValue v;
    v.Kind = vkList;
    v.Items = std::move(items);
    return v;
}

EFormDefinitionError::EFormDefinitionError(std::string_view fileName, int line, std::string_view what, std::string_view item)
    : Exception(std::string(fileName) + ", line " + std::to_string(line) + ": " + std::string(what) + ": "
        + std::string(item))
{
}

std::unique_ptr<TDefinitionObject> ParseFormDefinition(std::string_view text, std::string_view fileName)
{
    // The tree copies every name and value out of the text, so the text need live only for this
    // call.
    return TParser(text, fileName).ParseRoot();
}

std::string FormatDefinitionValue(const TDefinitionValue& value, int indent)
{
    switch (value.Kind) {
    case TDefinitionValue::vkInteger:
        // Integers are always written in decimal, so a "$FF" read in comes back as 255.
        return std::to_string(value.Integer);
    case TDefinitionValue::vkBoolean:
        return value.Boolean ? "True" : "False";
    case TDefinitionValue::vkString:
        return FormatString(value.Text);
    case TDefinitionValue::vkIdent:
        return value.Text;
    case TDefinitionValue::vkSet: {
        std::string out = "[";
        for (std::size_t i = 0; i < value.Items.size(); ++i)
            out += (i ? ", " : "") + value.Items[i];
        return out + "]";
    }
    case TDefinitionValue::vkList: {
        // Each list item goes on its own line, one level deeper than the property; ParseList reads
        // across lines.
        std::string out = "(";
        for (const std::string& item : value.Items) {
            out += '\n';
            Indent(out, indent + 1);
            out += FormatString(item);
        }
        return out + ")";
    }
    }
    return {};
}

std::string FormatFormDefinition(const TDefinitionObject& root)
{
    std::string out;
    FormatObject(out, root, 0);
    return out;
}
